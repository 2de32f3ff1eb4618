// The start-up coordinator: decides when each framework component's start-up routine runs,
// hosts those routines on a hidden persistent object, and owns the start lock that defers
// start-ups and activations during bulk instantiation.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/host_behaviour.h"
#include "framework/lifecycle/initializing_behaviour_interface.h"

namespace engine {
class SceneObject;
}

namespace Vt::Essentials {

class Initializer;

// Releases one lock when disposed (at most once; also from its destructor).
class UnlockOnDispose {
 public:
  UnlockOnDispose() : isDisposed_(true) {}
  UnlockOnDispose(UnlockOnDispose&& o) noexcept : isDisposed_(o.isDisposed_) { o.isDisposed_ = true; }
  UnlockOnDispose& operator=(UnlockOnDispose&& o) noexcept;
  UnlockOnDispose(const UnlockOnDispose&) = delete;
  UnlockOnDispose& operator=(const UnlockOnDispose&) = delete;
  // A throwing unlock is logged here, since destructors must not throw.
  ~UnlockOnDispose();
  void dispose();
  bool isDisposed() const { return isDisposed_; }

 private:
  friend class Initializer;
  struct Fresh {};
  explicit UnlockOnDispose(Fresh) : isDisposed_(false) {}
  bool isDisposed_;
};

class Initializer final : public engine::HostBehaviour {
  ENGINE_TYPE(Initializer, "Vt.Essentials.Initializer", engine::HostBehaviour)

 public:
  static constexpr const char* kUnlockError = "Tried to unlock initialization, but it wasn't locked.";

  static Initializer* instance();
  static bool hasInstance();
  // The lock is held.
  static bool isInitializing();
  static int lockCount();

  static void notifyEnabled(IInitializingBehaviour& behaviour);
  static void notifyDisabled(IInitializingBehaviour& behaviour);
  static void startInitialization(IInitializingBehaviour* behaviour, bool forceStartWhenLock = false);
  // Hold the returned value for the scope of the bulk work.
  [[nodiscard]] static UnlockOnDispose lock();
  // InvalidOperationError kUnlockError when not locked (the counter stays 0).
  static void unlock();
  // Activates now, or after the release while locked.
  static void activateOnUnlock(engine::SceneObject& object);
  // A component that is destroyed while it waits for the release leaves the start list.
  static void forget(IInitializingBehaviour& behaviour);
  // Components and objects waiting for the release (tests, diagnostics).
  static std::size_t pendingStartCount();
  static std::size_t pendingActivationCount();

  // Static state back to the start (registered with engine::StaticReset).
  static void resetStatics();

 protected:
  void onDestroy() override;

 private:
  static void ensureInstance();
  static void initialize(IInitializingBehaviour& behaviour);
  static void finishInitialize(void*, IYield* runner);
  static bool isFinishedRunner(const IYield* y);
};

}  // namespace Vt::Essentials
