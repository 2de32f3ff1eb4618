// Light component: its settings are kept for whoever reads them (the environment turns its
// directional light with the scene). The renderer's own lights are the point lights of
// point_lights.h.
#pragma once
#include "engine/base/enum.h"
#include "engine/base/math/color.h"
#include "engine/core/host_behaviour.h"

namespace engine {

ENGINE_ENUM(LightType, (Spot, 0), (Directional, 1), (Point, 2))

class Light : public HostBehaviour {
  ENGINE_TYPE(Light, "Engine.Light", HostBehaviour)

 public:
  static void reflect(TypeBuilder<Light>& t) {
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("range", &Light::range);
  }

  LightType lightType = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;
  bool shadows = false;
};

}  // namespace engine
