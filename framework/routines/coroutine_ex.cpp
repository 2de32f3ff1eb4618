/*
 * Drives a routine by stepping it in place past finished elements and parking it at the first
 * unfinished one. Null and engine waits park it on a HostRoutine run by the host's scheduler;
 * awaitables park it on a state-change subscription. Both ways lead back into the same stepping
 * code, which checks before going on that the host is still active. A runner ends once, through
 * stop (Done) or fail (Error), and both detach it from host and awaitable before telling its
 * waiters. It owns itself through self_ until then, so callers need not keep the pointer.
 */
#include "framework/routines/coroutine_ex.h"

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "utils/string_helper.h"

namespace Vt::Essentials {

// Carries null and engine wait instructions on the host's engine routine; a run of them in a
// row keeps one engine routine.
class CoroutineEx::HostRoutine final : public engine::IEnumerator {
 public:
  explicit HostRoutine(CoroutineEx::Ptr co) : co_(std::move(co)) {}

  // The engine drops a routine without stepping it once more when its host is destroyed, its
  // routines are stopped or cleared, or it never starts (dead or inactive host). A runner still
  // riding on it can never be resumed again: it ends here like a runner whose host went
  // inactive, which also lets go of its self-reference.
  ~HostRoutine() override {
    // After a hand-on the runner may be waiting on an awaitable, and dropping this routine must
    // not end it.
    if (handedOn_ || !co_ || co_->finished()) return;
    // stop calls the waiters, and an exception leaving a destructor would terminate the process.
    try {
      co_->stop();
    } catch (...) {
      engine::Log::exception(std::current_exception(), co_->behaviour());
    }
  }

  bool moveNext() override {
    CoroutineEx& c = *co_;
    // The first call must not advance: the runner already stands on the null or wait that brought
    // it here, and that value is reported first. Later calls mean the wait is over, so they pass
    // true to force a step.
    const bool initial = !first_;
    first_ = false;
    c.stepToNextUnfinishedElement(initial);
    if (!c.isActive()) {
      handedOn_ = true;
      c.stop();
      return false;
    }
    engine::Yielded& y = c.routine_->current();
    if (std::holds_alternative<std::monostate>(y)) {
      cur_ = std::monostate{};
      return true;
    }
    if (auto* w = std::get_if<engine::WaitInstruction>(&y)) {
      cur_ = *w;
      return true;
    }
    // From here the runner leaves this routine: it waits on an awaitable (or ends).
    handedOn_ = true;
    // The destructor could otherwise stop the runner while it waits elsewhere. Passing false keeps
    // the current element, which is unfinished, and only subscribes to it.
    if (auto* r = std::get_if<engine::YieldRef>(&y); r && asYield(*r)) {
      c.recurseIntoCoroutines(false);
      return false;
    }
    c.failUnsupported(y);
    return false;
  }
  engine::Yielded& current() override { return cur_; }
  void reset() { throw engine::NotSupportedError("Resetting the host routine handler is not supported."); }

 private:
  CoroutineEx::Ptr co_;
  bool first_ = true;
  bool handedOn_ = false;  // moveNext returned false: the runner went on elsewhere or ended
  engine::Yielded cur_{};
};

// Runs before a runner is made, so on a throw the caller's co stays as it was. Only the behaviour
// is checked here; an unusable host shows up later in isActive.
void CoroutineEx::checkBehaviour(engine::HostBehaviour* behaviour) {
  if (!behaviour) throw engine::ArgumentNullError("behaviour");
  if (!behaviour->isAlive() || behaviour->isDestroying())
    throw engine::ArgumentError("behaviour is already destroyed!", "behaviour");
}

std::unique_ptr<engine::IEnumerator> CoroutineEx::enumeratorOf(const std::shared_ptr<engine::IEnumerable>& routine) {
  // The recursive walker takes enumerables itself; wrap it as a one-element sequence.
  class One final : public engine::IEnumerator {
   public:
    explicit One(std::shared_ptr<engine::IEnumerable> e) : e_(std::move(e)) {}
    bool moveNext() override {
      if (done_) return false;
      done_ = true;
      cur_ = e_;
      return true;
    }
    engine::Yielded& current() override { return cur_; }

   private:
    std::shared_ptr<engine::IEnumerable> e_;
    engine::Yielded cur_{};
    bool done_ = false;
  };
  if (!routine) return nullptr;
  return std::make_unique<One>(routine);
}

CoroutineEx::CoroutineEx(Token, engine::HostBehaviour* behaviour, std::unique_ptr<engine::IEnumerator> routine,
                         engine::HostBehaviour* host)
    : routineStore_(std::move(routine)) {
  attachHost(behaviour, host);
}

CoroutineEx::CoroutineEx(Token, engine::HostBehaviour* behaviour, engine::Routine routine, engine::HostBehaviour* host)
    : routineStore_(std::move(routine)) {
  attachHost(behaviour, host);
}

void CoroutineEx::attachHost(engine::HostBehaviour* behaviour, engine::HostBehaviour* host) {
  behaviour_ = engine::Ref<engine::HostBehaviour>(behaviour);
  engine::HostBehaviour* h = host ? host : behaviour;
  host_ = engine::Ref<engine::HostBehaviour>(h);
  // A host without this interface sends no disable notice. Its runner then learns of the inactive
  // host at its next resume, or when the engine drops the HostRoutine.
  customHost_ = dynamic_cast<ICustomCoroutineBehaviour*>(h);
  if (customHost_) customHost_->subscribeOnDisabled(CoroutineDisabled::member<&CoroutineEx::onHostDisabled>(this));
}

CoroutineEx::~CoroutineEx() {
  // customHost_ is a raw pointer to the object host_ refers to, so host_ is tested first: once the
  // host is destroyed the pointer must not be used. The subscriptions hold a bare this and have to
  // be gone before the runner is.
  if (customHost_ && host_) customHost_->unsubscribeOnDisabled(CoroutineDisabled::member<&CoroutineEx::onHostDisabled>(this));
  if (IYield* a = awaited_.get()) a->unsubscribeStateChanged(YieldCallback::member<&CoroutineEx::onYieldStateChanged>(this));
}

CoroutineEx::Ptr CoroutineEx::start(engine::HostBehaviour* behaviour, engine::Routine routine,
                                    engine::HostBehaviour* host) {
  Ptr co;
  checkBehaviour(behaviour);
  run(co, std::make_shared<CoroutineEx>(Token{}, behaviour, std::move(routine), host));
  return co;
}

CoroutineEx::Ptr CoroutineEx::start(engine::HostBehaviour* behaviour, std::unique_ptr<engine::IEnumerator> routine,
                                    engine::HostBehaviour* host) {
  Ptr co;
  checkBehaviour(behaviour);
  startImpl(behaviour, std::move(routine), co, host);
  return co;
}

CoroutineEx::Ptr CoroutineEx::start(engine::HostBehaviour* behaviour,
                                    const std::shared_ptr<engine::IEnumerable>& routine, engine::HostBehaviour* host) {
  Ptr co;
  checkBehaviour(behaviour);
  startImpl(behaviour, enumeratorOf(routine), co, host);
  return co;
}

void CoroutineEx::start(engine::HostBehaviour* behaviour, engine::Routine routine, Ptr& co,
                        engine::HostBehaviour* host) {
  checkBehaviour(behaviour);
  run(co, std::make_shared<CoroutineEx>(Token{}, behaviour, std::move(routine), host));
}

void CoroutineEx::start(engine::HostBehaviour* behaviour, const std::shared_ptr<engine::IEnumerable>& routine,
                        Ptr& co, engine::HostBehaviour* host) {
  checkBehaviour(behaviour);
  startImpl(behaviour, enumeratorOf(routine), co, host);
}

void CoroutineEx::startImpl(engine::HostBehaviour* behaviour, std::unique_ptr<engine::IEnumerator> routine, Ptr& co,
                            engine::HostBehaviour* host) {
  run(co, std::make_shared<CoroutineEx>(Token{}, behaviour, std::move(routine), host));
}

void CoroutineEx::run(Ptr& co, Ptr made) {
  // A deliberate cycle that keeps a parked runner alive; notifyEnd breaks it.
  made->self_ = made;
  co = made;  // reachable through `co` before the first step
  // The first step runs inside this call, so a routine that never has to wait is already Done when
  // start returns.
  made->recurseIntoCoroutines(true);
}

void CoroutineEx::subscribeStateChanged(YieldCallback callback) { stateChanged_.add(callback); }
void CoroutineEx::unsubscribeStateChanged(YieldCallback callback) { stateChanged_.remove(callback); }

bool CoroutineEx::isActive() const {
  if (finished()) return false;
  engine::HostBehaviour* h = host_.get();
  if (!h || h->isDestroying() || !h->enabled()) return false;
  // hasOwner comes first because sceneObject is only asked for when there is an owner.
  return h->hasOwner() && h->sceneObject().activeInHierarchy();
}

bool CoroutineEx::currentIsDoneYield() {
  auto* r = std::get_if<engine::YieldRef>(&routine_->current());
  if (!r) return false;
  IYield* y = asYield(*r);
  // An element in Error is not Done, so the stepping never moves past it.
  return y && y->state() == YieldState::Done;
}

void CoroutineEx::stepToNextUnfinishedElement(bool initial) {
  try {
    // Without initial, an unfinished current element stays where it is. With elements Done, Done,
    // null, an initial call makes three moves and returns on the null.
    if (!initial && !currentIsDoneYield()) return;
    // Checked again before each move, since the routine's own code may have stopped the runner or
    // disabled its host.
    while (!finished() && isActive() && routine_->moveNext()) {
      if (!currentIsDoneYield()) return;
    }
    // Reached when the routine has run out or the host went inactive; both end as Done. If a
    // waiter throws in here, fail logs it but leaves the state Done.
    stop();
  } catch (...) {
    fail(std::current_exception());
  }
}

void CoroutineEx::recurseIntoCoroutines(bool initial) {
  // Ending the runner gives up self_, which may be the last reference, while this method still
  // uses its members.
  Ptr keep = shared_from_this();
  stepToNextUnfinishedElement(initial);
  if (!isActive()) {
    stop();
    return;
  }
  engine::Yielded& y = routine_->current();
  if (std::holds_alternative<std::monostate>(y) || std::holds_alternative<engine::WaitInstruction>(y)) {
    // Not null here, as isActive has just checked it.
    engine::HostBehaviour* h = host_.get();
    try {
      hostRoutine_ = h->startRoutine(std::make_unique<HostRoutine>(keep));
    } catch (...) {
      fail(std::current_exception());
    }
    return;
  }
  if (auto* r = std::get_if<engine::YieldRef>(&y)) {
    if (IYield* iy = asYield(*r)) {
      // Recorded so that stop, fail or the destructor can withdraw the subscription made next.
      awaited_ = AwaitedRef(*r);
      iy->subscribeStateChanged(YieldCallback::member<&CoroutineEx::onYieldStateChanged>(this));
      return;
    }
  }
  failUnsupported(y);
}

void CoroutineEx::failUnsupported(const engine::Yielded& y) {
  std::string text;
  if (auto* u = std::get_if<engine::Unsupported>(&y))
    text = u->text;
  else if (std::holds_alternative<engine::YieldRef>(y))
    text = "YieldRef";
  else
    text = "null";
  // Thrown and caught on the spot to obtain the exception_ptr that fail takes.
  try {
    throw engine::InvalidOperationError("A CustomCoroutine returned unexpectedly " + StringHelper::quoted(text) +
                                        ". This is not supported!");
  } catch (...) {
    fail(std::current_exception());
  }
}

void CoroutineEx::onYieldStateChanged(IYield* x) {
  Ptr keep = shared_from_this();
  if (!isActive()) {
    x->unsubscribeStateChanged(YieldCallback::member<&CoroutineEx::onYieldStateChanged>(this));
    awaited_.reset();
    stop();
    return;
  }
  // An element in Error does not release the routine: the dispatch parks it again, so a start-up
  // waiting for a failed service stays Yielding (the failure was logged where it happened).
  if (isFinishedState(x->state())) {
    x->unsubscribeStateChanged(YieldCallback::member<&CoroutineEx::onYieldStateChanged>(this));
    awaited_.reset();
    // If x is Done, the step sees a finished current element and moves on. If it is in Error, the
    // step stays and the runner subscribes to the same element again.
    recurseIntoCoroutines(false);
  }
}

// Disabling the host ends the routine for good: enabling it again does not resume it, and waiters
// see Done, not Error.
void CoroutineEx::onHostDisabled(ICustomCoroutineBehaviour*) { stop(); }

void CoroutineEx::detachFromHost() {
  if (customHost_) {
    if (host_) customHost_->unsubscribeOnDisabled(CoroutineDisabled::member<&CoroutineEx::onHostDisabled>(this));
    // Cleared so that the destructor does not unsubscribe a second time.
    customHost_ = nullptr;
  }
}

void CoroutineEx::unsubscribeAwaited() {
  // Nothing waits on a finished runner: leave the awaited element now, so it never calls a
  // runner that is gone.
  if (IYield* a = awaited_.get()) a->unsubscribeStateChanged(YieldCallback::member<&CoroutineEx::onYieldStateChanged>(this));
  awaited_.reset();
}

void CoroutineEx::notifyEnd() {
  YieldKeepAlive::Scope scope;
  std::shared_ptr<void> self = std::move(self_);
  self_.reset();
  // Handed over instead of dropped, because the loop below still passes this to the waiters.
  YieldKeepAlive::release(std::move(self));
  // Moved out first, so a waiter that subscribes or unsubscribes during the notice cannot disturb
  // the loop.
  std::vector<YieldCallback> waiters = std::move(stateChanged_.items());
  stateChanged_.clear();
  for (const auto& w : waiters) w(this);
}

void CoroutineEx::stop() {
  if (state_ != YieldState::Yielding) return;
  // Set before anything is told: a stop made from inside a waiter returns at once, and waiters
  // read the final state.
  state_ = YieldState::Done;
  detachFromHost();
  unsubscribeAwaited();
  notifyEnd();
}

void CoroutineEx::fail(std::exception_ptr e) {
  // Logged before the state check, so an exception arriving after the runner has finished is still
  // reported.
  engine::Log::exception(e, behaviour_.get());
  if (state_ != YieldState::Yielding) return;
  // Stored ahead of the notice so that waiters can already read it through exception().
  exception_ = e;
  state_ = YieldState::Error;
  detachFromHost();
  unsubscribeAwaited();
  notifyEnd();
}

}  // namespace Vt::Essentials
