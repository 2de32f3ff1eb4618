// Marked views of a level (an index and a distance at its object's plane point), the
// singleton that pans to them, and where to pan so a world point lies inside a viewport border.
#pragma once
#include <string>
#include <vector>

#include "engine/base/math/rect.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "input/camera/camera_mover.h"
#include "input/camera/smooth_camera_pan.h"

class CameraPosition final : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(CameraPosition, "CameraPosition", Vt::Essentials::InitializationBehaviour<>)

 public:
  float aspectRatioThreshold = 7.0f / 3.0f;
  std::int32_t _idx = 0;
  float _cameraDistance = 20.0f;
  std::string _cameraMoverName;

  [[nodiscard]] std::int32_t Idx() const { return _idx; }
  [[nodiscard]] Vt::GameSDK::CameraMovement2D::CameraMover* getCameraMover() const { return _cameraMover.get(); }
  // Screens wider than the threshold look from farther away so the view keeps its width.
  [[nodiscard]] float CameraDistance() const;
  [[nodiscard]] static float distanceForAspect(float distance, float aspect, float threshold);

  static void reflect(engine::TypeBuilder<CameraPosition>& t);

 protected:
  engine::Routine awakeEx() override;

 private:
  engine::Ref<Vt::GameSDK::CameraMovement2D::CameraMover> _cameraMover;
};

class MoveCameraToCameraPosition final
    : public Vt::Essentials::SingletonInitializationBehaviour<MoveCameraToCameraPosition> {
  ENGINE_TYPE(MoveCameraToCameraPosition, "MoveCameraToCameraPosition",
              Vt::Essentials::SingletonInitializationBehaviour<MoveCameraToCameraPosition>)

 public:
  float smoothTime = 0.2f;

  // Pans (with smoothTime) to the first recorded position of that index; nothing without one.
  void PanToPosition(std::int32_t idx);
  // Collects the active camera positions of the loaded scenes and jumps to index 0.
  void SceneDeserialized();
  [[nodiscard]] const std::vector<engine::Ref<CameraPosition>>& cameraPositions() const { return cameraPositions_; }

  static void reflect(engine::TypeBuilder<MoveCameraToCameraPosition>& t);

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;

 private:
  void apply(CameraPosition& p, float time);
  std::vector<engine::Ref<CameraPosition>> cameraPositions_;
  engine::Ref<SmoothCameraPan> smoothCameraPan_;
};

class CameraUtils {
 public:
  // Whether the view must move so that (x, y, 0) lies inside `borderViewport` (viewport
  // units); when true, `clampedScreenPosition` is where the view centre must move to.
  static bool GetMovePositionPSToFitWorldPositionWithinViewportBorder(const engine::Camera& camera,
                                                                      engine::Vec3 worldPosition,
                                                                      engine::Rect borderViewport,
                                                                      engine::Vec3& clampedScreenPosition);
};
