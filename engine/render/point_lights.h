// Point lights of the world: the global shader values "<slot>Position" (world position),
// "<slot>Range" (radius in world units) and "<slot>Color" (rgb, alpha the strength) of the
// slots "PointLight1" .. "PointLight4". After a camera's renderers it adds each lit slot's light
// onto the picture: full strength at the light, falling off smoothly to nothing at its range.
#pragma once
#include <array>
#include <cstddef>

#include "engine/base/math/color.h"
#include "engine/base/math/vec3.h"

namespace engine {

class Camera;
class RenderDevice;
struct WorldDrawBuffers;

struct PointLightValue {
  Vec3 position;
  float range = 0.0f;
  Color color;
};

class PointLights {
 public:
  static constexpr std::size_t kSlots = 4;
  // "PointLight1" .. "PointLight4".
  [[nodiscard]] static const char* slotName(std::size_t slot);
  // The slots that give light now (a position, a range above 0 and some colour), in slot order;
  // returns how many were written to `out`.
  static std::size_t lit(std::array<PointLightValue, kSlots>& out);
  // Adds the lit slots' light to what the camera drew.
  static void draw(RenderDevice& device, const Camera& camera, WorldDrawBuffers& buffers);
};

}  // namespace engine
