// Which kind of device the player is using right now (finger, mouse/keyboard or game
// controller). Cursor, camera, builder and UI read it and change their behaviour with it.
#pragma once
#include <string>

#include "engine/async/event.h"
#include "engine/base/enum.h"
#include "framework/singletons/singleton_initialization_behaviour.h"

namespace Vt::GameSDK::PlayerInput {

class PointerTypeManager : public Vt::Essentials::SingletonInitializationBehaviour<PointerTypeManager> {
  ENGINE_TYPE(PointerTypeManager, "Vt.GameSDK.PlayerInput.PointerTypeManager", InitializationBehaviour<>)

 public:
  enum class PointerType : int { TOUCH = 0, MOUSE = 1, CONTROLLER = 2 };

  static void reflect(engine::TypeBuilder<PointerTypeManager>& t);

  PointerTypeManager() = default;
  PointerTypeManager(const PointerTypeManager& o) : SingletonInitializationBehaviour<PointerTypeManager>(o) {}

  // Raised after every switch.
  engine::Event<> OnInputTypeChanged;

  static PointerType LastPointerType() { return lastPointerType_; }
  // The switching rules: a MOUSE report within 0.5 s of the last TOUCH report is dropped; a
  // switch logs, shows the system cursor only for MOUSE, notifies dependants, raises the event.
  void setLastPointerType(PointerType value);
  [[nodiscard]] float lastTouchInputTime() const { return lastTouchInputTime_; }

  // Pixels: max(touch cm in screen dots, 10) with TOUCH, else max(width x fraction, 10).
  static float GetScreenOffsetTolerance(float touchOffset_CM, float cursorOffset_percentScreenWidth);
  // Hides the system cursor (once at start-up, before the first scene).
  static void HandleCursor();
  static std::string pointerTypeName(PointerType t);
  // Start-up hooks (cursor hidden, touches stop simulating the mouse) and the static reset.
  static void installStartupHooks();
  // The type a run starts with: the mouse on a platform that has one, else a finger. (The
  // detection lets keys and the mouse take over from TOUCH only after half a second of steady
  // input, so a desktop game starting on TOUCH would ignore a tapped key.)
  [[nodiscard]] static PointerType platformStartPointerType();
  static void applyPlatformStartPointerType() { lastPointerType_ = platformStartPointerType(); }
  static void resetStatics();

  static constexpr PointerType PlatformDefaultPointerType = PointerType::TOUCH;
  static constexpr float kTouchPrecedenceSeconds = 0.5f;

 private:
  static inline PointerType lastPointerType_ = PlatformDefaultPointerType;
  float lastTouchInputTime_ = -999.0f;
};

using PointerType = PointerTypeManager::PointerType;

}  // namespace Vt::GameSDK::PlayerInput
