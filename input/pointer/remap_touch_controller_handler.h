// Feeds touch gestures into the input-mapping library as the custom controller
// "TouchController": button 0 is one finger down; axes 0/1 the one-finger movement, 2/3 the
// two-finger midpoint movement, 4 the change of the pinch distance (pixels per reading).
#pragma once
#include <cstdint>

#include "engine/base/math/vec2.h"
#include "engine/core/host_behaviour.h"

namespace engine::actions {
class CustomController;
}

namespace Vt::GameSDK::PlayerInput::Remap {

class RemapTouchControllerHandler : public engine::HostBehaviour {
  ENGINE_TYPE(RemapTouchControllerHandler, "Vt.GameSDK.PlayerInput.Remap.RemapTouchControllerHandler", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<RemapTouchControllerHandler>& t);
  static constexpr const char* kTag = "TouchController";

  RemapTouchControllerHandler() = default;
  RemapTouchControllerHandler(const RemapTouchControllerHandler& o)
      : HostBehaviour(o), touchButtonCallbacksOnFingersRelease(o.touchButtonCallbacksOnFingersRelease) {}

  // True: the button is down whenever exactly one finger touches; false: it stays up once two
  // or more fingers touched, until all are lifted.
  bool touchButtonCallbacksOnFingersRelease = true;

  bool GetButtonValueCallback(int buttonId);
  float GetAxisValueCallback(int axisId);
  [[nodiscard]] int maxFingersSinceReset() const { return maxFingersSinceReset_; }

 protected:
  void onCreate() override;
  void onDestroy() override;

 private:
  // A negative component: no previous reading.
  engine::Vec2 lastOneFingerPosition_{-1.0f, -1.0f};
  engine::Vec2 lastTwoFingerPosition_{-1.0f, -1.0f};
  float lastTwoFingerPinchDistance_ = -1.0f;
  int maxFingersSinceReset_ = 0;
  engine::actions::CustomController* controller_ = nullptr;
  std::uint64_t generation_ = 0;
};

// The device's back button (arriving as Escape) as button 0 of "AndroidHardwareController".
class RemapAndroidHardwareControllerHandler : public engine::HostBehaviour {
  ENGINE_TYPE(RemapAndroidHardwareControllerHandler, "Vt.GameSDK.PlayerInput.Remap.RemapAndroidHardwareControllerHandler",
              engine::HostBehaviour)

 public:
  static constexpr const char* kTag = "AndroidHardwareController";
  static bool GetButtonValueCallback(int buttonId);

 protected:
  void onCreate() override;
  void onDestroy() override;

 private:
  engine::actions::CustomController* controller_ = nullptr;
  std::uint64_t generation_ = 0;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
