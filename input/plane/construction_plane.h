// The construction plane: the world plane z = 0 on which everything is built, its grid and
// the conversions between screen pixels and plane units through a camera.
#pragma once
#include <string>

#include "engine/base/math/plane.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "framework/singletons/singleton_host_behaviour.h"

namespace Vt::GameSDK::Cursor {

class ConstructionPlane final : public Vt::Essentials::SingletonHostBehaviour<ConstructionPlane> {
  ENGINE_TYPE(ConstructionPlane, "Vt.GameSDK.Cursor.ConstructionPlane",
              Vt::Essentials::SingletonHostBehaviour<ConstructionPlane>)

 public:
  // The grid shader's spacing value; the drawn grid reads it so it matches the rounding.
  static constexpr const char* kGridSizeProperty = "Vector1_74B216EF";

  float _gridSize = 1.0f;
  // Empty: the first renderer on this object or its children.
  engine::Ref<engine::Renderer> planeRenderer;

  // Normal (0, 0, -1) through the origin.
  [[nodiscard]] static const engine::Plane& Plane();
  // The instance's spacing; 1 without an instance.
  [[nodiscard]] static float GridSize();

  // The plane point under a screen point (its z unused); false and (0, 0) when the ray is
  // parallel to the plane or meets it behind its origin. A null camera throws.
  static bool ScreenToPlanePosition(const engine::Camera* viewCamera, engine::Vec3 position_SS,
                                    engine::Vec2& planePosition);
  // Screen x, y of (x, y, 0) and its distance in front of the camera. A null camera throws.
  [[nodiscard]] static engine::Vec3 PlaneToScreenPosition(const engine::Camera* viewCamera, engine::Vec2 position_PS);

  [[nodiscard]] static float CeilToGrid(float f);
  [[nodiscard]] static float FloorToGrid(float f);
  // Ties go to the even multiple (grid 1: 2.5 -> 2, 3.5 -> 4).
  [[nodiscard]] static float RoundToGrid(float f);
  [[nodiscard]] static engine::Vec2 AlignToGrid(engine::Vec2 position_PS);

  // The renderer that draws the grid (editor reference, else found), or null.
  [[nodiscard]] engine::Renderer* resolvePlaneRenderer();

  static void reflect(engine::TypeBuilder<ConstructionPlane>& t);

 protected:
  void onCreate() override;
};

}  // namespace Vt::GameSDK::Cursor
