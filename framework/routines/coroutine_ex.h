// The framework's runner of resumable routines: steps a flattened routine synchronously up to
// its next unfinished awaitable, resumes inside that awaitable's notice, and hands engine wait
// instructions (null, time, end of frame, ...) to the engine's scheduler on its host.
#pragma once
#include <exception>
#include <memory>

#include "engine/async/routine.h"
#include "engine/async/routine_scheduler.h"
#include "engine/core/host_behaviour.h"
#include "framework/routines/custom_coroutine_behaviour.h"
#include "framework/routines/enumerator.h"
#include "framework/routines/yield.h"

namespace Vt::Essentials {

class CoroutineEx final : public IYield, public std::enable_shared_from_this<CoroutineEx> {
 public:
  using Ptr = std::shared_ptr<CoroutineEx>;

  // `behaviour` runs the routine (error-log context; must exist); `host` carries the engine
  // waits and decides by its enabled state whether the routine may go on (null: behaviour).
  // ArgumentNullError "behaviour" / ArgumentError "behaviour is already destroyed!".
  static Ptr start(engine::HostBehaviour* behaviour, engine::Routine routine, engine::HostBehaviour* host);
  static Ptr start(engine::HostBehaviour* behaviour, std::unique_ptr<engine::IEnumerator> routine,
                   engine::HostBehaviour* host);
  static Ptr start(engine::HostBehaviour* behaviour, const std::shared_ptr<engine::IEnumerable>& routine,
                   engine::HostBehaviour* host);
  // `co` is assigned before the first step runs.
  static void start(engine::HostBehaviour* behaviour, engine::Routine routine, Ptr& co, engine::HostBehaviour* host);
  static void start(engine::HostBehaviour* behaviour, const std::shared_ptr<engine::IEnumerable>& routine, Ptr& co,
                    engine::HostBehaviour* host);

  ~CoroutineEx() override;

  YieldState state() const override { return state_; }
  void subscribeStateChanged(YieldCallback callback) override;
  void unsubscribeStateChanged(YieldCallback callback) override;

  // Done and waiters told once; nothing when already finished.
  void stop();
  std::exception_ptr exception() const { return exception_; }
  // Null once the behaviour is destroyed.
  engine::HostBehaviour* behaviour() const { return behaviour_.get(); }
  // Not finished, host alive and enabled, host object active in its hierarchy.
  bool isActive() const;

  CoroutineEx(const CoroutineEx&) = delete;
  CoroutineEx& operator=(const CoroutineEx&) = delete;

 private:
  class HostRoutine;
  struct Token {};

 public:
  // Use start(); public only for make_shared.
  CoroutineEx(Token, engine::HostBehaviour* behaviour, std::unique_ptr<engine::IEnumerator> routine,
              engine::HostBehaviour* host);
  CoroutineEx(Token, engine::HostBehaviour* behaviour, engine::Routine routine, engine::HostBehaviour* host);

 private:
  void attachHost(engine::HostBehaviour* behaviour, engine::HostBehaviour* host);
  static void run(Ptr& co, Ptr made);
  static void checkBehaviour(engine::HostBehaviour* behaviour);
  static std::unique_ptr<engine::IEnumerator> enumeratorOf(const std::shared_ptr<engine::IEnumerable>& routine);

  static void startImpl(engine::HostBehaviour* behaviour, std::unique_ptr<engine::IEnumerator> routine, Ptr& co,
                        engine::HostBehaviour* host);
  bool finished() const { return state_ != YieldState::Yielding; }
  bool currentIsDoneYield();
  void stepToNextUnfinishedElement(bool initial);
  void recurseIntoCoroutines(bool initial);
  void onYieldStateChanged(IYield* y);
  void onHostDisabled(ICustomCoroutineBehaviour* host);
  void fail(std::exception_ptr e);
  void failUnsupported(const engine::Yielded& y);
  void detachFromHost();
  void unsubscribeAwaited();
  void notifyEnd();

  YieldCallbackList stateChanged_;
  engine::Ref<engine::HostBehaviour> host_;
  engine::Ref<engine::HostBehaviour> behaviour_;
  ICustomCoroutineBehaviour* customHost_ = nullptr;
  RecursiveEnumerator routineStore_;
  RecursiveEnumerator* routine_ = &routineStore_;
  YieldState state_ = YieldState::Yielding;
  std::exception_ptr exception_;
  AwaitedRef awaited_;
  engine::RoutineHandle hostRoutine_;
  std::shared_ptr<void> self_;  // held while Yielding
};

}  // namespace Vt::Essentials
