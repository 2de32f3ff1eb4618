// Camera: a view into the world (perspective or orthographic) with the conversions between
// world, viewport (0..1, lower-left origin) and screen pixels (bottom-left origin, y up), and
// rays through screen points. Screen z of a world point is its distance along the forward axis.
// A camera with a target texture renders into it instead (before the screen's cameras), and
// its "screen" is then the texture.
#pragma once
#include <memory>
#include <vector>

#include "engine/base/enum.h"
#include "engine/base/math/color.h"
#include "engine/base/math/ray.h"
#include "engine/base/math/rect.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/tags_layers.h"
#include "engine/render/render_texture.h"

namespace engine {

// Skybox: the sky of the global shader values (see sky_background.h).
ENGINE_ENUM(CameraClearFlags, (Skybox, 1), (SolidColor, 2), (Depth, 3), (Nothing, 4))

class Camera : public HostBehaviour {
  ENGINE_TYPE(Camera, "Engine.Camera", HostBehaviour)

 public:
  static void reflect(TypeBuilder<Camera>& t);

 public:
  bool orthographic = false;
  float fieldOfView = 60.0f;      // vertical, degrees
  float orthographicSize = 5.0f;  // half the visible height
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Rect rect{0, 0, 1, 1};          // viewport on the screen
  float depth = 0.0f;             // cameras render in ascending depth
  LayerMask cullingMask{0xFFFFFFFFu};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // Null: the camera draws to the screen.
  std::shared_ptr<RenderTexture> targetTexture;

  // Pixel area of the viewport on its target (the target texture's or the screen's size
  // times `rect`).
  [[nodiscard]] Rect pixelRect() const;
  [[nodiscard]] int pixelWidth() const;
  [[nodiscard]] int pixelHeight() const;
  [[nodiscard]] float aspect() const;

  [[nodiscard]] Vec3 worldToViewportPoint(Vec3 world) const;
  [[nodiscard]] Vec3 worldToScreenPoint(Vec3 world) const;
  [[nodiscard]] Vec3 viewportToScreenPoint(Vec3 viewport) const;
  [[nodiscard]] Vec3 screenToViewportPoint(Vec3 screen) const;
  // z is the distance along the forward axis.
  [[nodiscard]] Vec3 viewportToWorldPoint(Vec3 viewport) const;
  [[nodiscard]] Vec3 screenToWorldPoint(Vec3 screen) const;
  // Rays start on the near plane and point away from the camera.
  [[nodiscard]] Ray viewportPointToRay(Vec3 viewport) const;
  [[nodiscard]] Ray screenPointToRay(Vec3 screen) const;

  // First enabled camera tagged "MainCamera", else null.
  [[nodiscard]] static Camera* main();
  // Enabled cameras, in enable order.
  [[nodiscard]] static const std::vector<Camera*>& all();

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  // Half extents of the view at distance 1 (perspective) or in world units (orthographic).
  Vec2 halfExtents() const;
};

}  // namespace engine
