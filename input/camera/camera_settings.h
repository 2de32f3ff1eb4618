// A level's camera set-up: the region the view may show and the distance limits, applied
// once to the named camera mover at start-up.
#pragma once
#include <string>

#include "engine/base/math/rect.h"
#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "input/camera/camera_mover.h"

class CameraSettings final : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(CameraSettings, "CameraSettings", Vt::Essentials::InitializationBehaviour<>)

 public:
  std::string optPostFix;
  float _minDistanceFromPlane = 15.0f;
  float _maxDistanceFromPlane = 100.0f;
  engine::Vec2 _cameraRectSize{100, 56};
  engine::Vec2 _cameraRectPosition{0, 0};
  std::string _cameraMoverName;

  // Size `_cameraRectSize` centred on `_cameraRectPosition`.
  [[nodiscard]] engine::Rect Region() const {
    return engine::Rect(_cameraRectPosition - _cameraRectSize * 0.5f, _cameraRectSize);
  }
  [[nodiscard]] Vt::GameSDK::CameraMovement2D::CameraMover* getCameraMover() const { return _cameraMover.get(); }

  static void reflect(engine::TypeBuilder<CameraSettings>& t);

 protected:
  engine::Routine awakeEx() override;

 private:
  engine::Ref<Vt::GameSDK::CameraMovement2D::CameraMover> _cameraMover;
};
