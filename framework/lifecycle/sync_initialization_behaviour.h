// Components with one restartable, observable unit of work (an animation, a delay, a wait for
// a loading screen): others start, interrupt or abort it and watch its SyncState.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/lifecycle/sync_interface.h"

namespace Vt::Essentials {

// One start request: the mode handed to the step and the component that hosts the outer
// routine (null: the sync behaviour itself).
struct SyncContainer {
  SyncMode mode = SyncMode::Auto;
  InitializationBehaviour<>* behaviour = nullptr;
};

// Multicast list of SyncState callbacks, called in subscription order.
class SyncStateChangedList {
 public:
  void add(SyncStateChanged c) { items_.push_back(c); }
  // Removes the most recent equal entry.
  void remove(SyncStateChanged c);
  void invoke(SyncState s);
  std::size_t size() const { return items_.size(); }

 private:
  std::vector<SyncStateChanged> items_;
};

class SyncInitializationBehaviour : public InitializationBehaviour<>, public ISync {
  ENGINE_TYPE(SyncInitializationBehaviour, "Vt.Essentials.SyncInitializationBehaviour", InitializationBehaviour<>)

 public:
  SyncInitializationBehaviour() = default;
  SyncInitializationBehaviour(const SyncInitializationBehaviour& other) : InitializationBehaviour<>(other) {}

  SyncState syncState() const override { return state_; }
  void subscribeStateChanged(SyncStateChanged callback) override { stateChanged_.add(callback); }
  void unsubscribeStateChanged(SyncStateChanged callback) override { stateChanged_.remove(callback); }
  using InitializationBehaviour<>::subscribeStateChanged;
  using InitializationBehaviour<>::unsubscribeStateChanged;

  void startSyncronization(SyncMode mode = SyncMode::Auto, InitializationBehaviour<>* behaviour = nullptr) {
    startSyncronization(SyncContainer{mode, behaviour});
  }
  // Starts at once when the start-up is Done ("Already syncing!" while a step runs); else the
  // request waits for the end of the start-up (a later request replaces it).
  void startSyncronization(SyncContainer container);
  // Stops a running step; SyncState Unknown.
  void interruptAndResetSyncronization();
  // Stops a running step; SyncState Error.
  void abortSyncronization();

  const CoroutineEx::Ptr& syncCoroutine() const { return syncCoroutine_; }
  const CoroutineEx::Ptr& internalWaitForSyncCoroutine() const { return internalWaitForSyncCoroutine_; }
  bool hasWaitingRequest() const { return syncOnInitialized_.has_value(); }

 protected:
  // The step itself.
  virtual engine::Routine sync(SyncMode mode) = 0;
  // A step cut off by a disable cannot finish; it is reset so it can run again.
  void onDisableEx() override;

 private:
  void setSyncState(SyncState s);
  engine::Routine synchronize(SyncMode mode);
  void onInitializedForSync(IYield* y);
  void stopRunners();

  CoroutineEx::Ptr internalWaitForSyncCoroutine_;
  CoroutineEx::Ptr syncCoroutine_;
  SyncState state_ = SyncState::Unknown;
  std::optional<SyncContainer> syncOnInitialized_;
  bool waitingForInitialized_ = false;
  SyncStateChangedList stateChanged_;
};

// The same with the step as an asynchronous task with cancellation.
class SyncInitializationBehaviour_Async : public InitializationBehaviour<>, public ISync {
  ENGINE_TYPE(SyncInitializationBehaviour_Async, "Vt.Essentials.SyncInitializationBehaviour_Async",
              InitializationBehaviour<>)

 public:
  SyncInitializationBehaviour_Async() = default;
  SyncInitializationBehaviour_Async(const SyncInitializationBehaviour_Async& other)
      : InitializationBehaviour<>(other) {}

  SyncState syncState() const override { return state_; }
  void subscribeStateChanged(SyncStateChanged callback) override { stateChanged_.add(callback); }
  void unsubscribeStateChanged(SyncStateChanged callback) override { stateChanged_.remove(callback); }
  using InitializationBehaviour<>::subscribeStateChanged;
  using InitializationBehaviour<>::unsubscribeStateChanged;

  // Fire and forget: waits frame by frame for the start-up, then runs the step unless one runs.
  void startSyncronization();
  // Cancels the running step; SyncState Unknown.
  void abortSyncronization();
  // Completes when a step has been started and none is running.
  engine::Task<void> finished();
  bool isStepRunning() const { return syncTask_ != nullptr; }

 protected:
  virtual engine::Task<void> sync(engine::CancellationToken cancellationToken) = 0;

 private:
  engine::Task<void> startSyncronizationAsync();
  void setSyncState(SyncState s);
  std::exception_ptr lastStepError_;

  SyncStateChangedList stateChanged_;
  SyncState state_ = SyncState::Unknown;
  std::shared_ptr<engine::Task<void>> syncTask_;
  bool started_ = false;
  std::shared_ptr<engine::CancellationTokenSource> cancellationTokenSource_;
};

}  // namespace Vt::Essentials
