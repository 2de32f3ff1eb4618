/*
 * Builds the wait values a routine can yield and drives the coroutine behind Routine. moveNext
 * resumes the frame, yield_value parks the yielded element in the promise, and current() hands out
 * a reference to that slot. A Routine is the single owner of its coroutine frame: a move empties
 * the source, and destruction or assignment frees the frame held.
 */
#include "engine/async/routine.h"

#include "engine/async/async_operation.h"
#include "engine/base/exceptions.h"

namespace engine {

IYieldBase::~IYieldBase() = default;
IEnumerator::~IEnumerator() = default;
IEnumerable::~IEnumerable() = default;

WaitInstruction waitSeconds(float seconds) {
  WaitInstruction w;
  w.kind = WaitInstruction::Kind::Seconds;
  w.seconds = seconds;
  return w;
}

WaitInstruction waitRealSeconds(float seconds) {
  WaitInstruction w;
  w.kind = WaitInstruction::Kind::RealSeconds;
  w.seconds = seconds;
  return w;
}

WaitInstruction waitEndOfFrame() {
  WaitInstruction w;
  w.kind = WaitInstruction::Kind::EndOfFrame;
  return w;
}

WaitInstruction waitFixedStep() {
  WaitInstruction w;
  w.kind = WaitInstruction::Kind::FixedStep;
  return w;
}

WaitInstruction waitAsync(std::shared_ptr<AsyncOperation> op) {
  WaitInstruction w;
  w.kind = WaitInstruction::Kind::Async;
  w.op = std::move(op);
  return w;
}

WaitInstruction waitUntil(std::function<bool()> condition) {
  WaitInstruction w;
  w.kind = WaitInstruction::Kind::Until;
  w.predicate = std::move(condition);
  return w;
}

WaitInstruction waitWhile(std::function<bool()> condition) {
  WaitInstruction w;
  w.kind = WaitInstruction::Kind::While;
  w.predicate = std::move(condition);
  return w;
}

// Goes to the heap as a plain IEnumerator, so the runner treats a co_yielded Routine like a
// yielded unique_ptr.
std::suspend_always Routine::promise_type::yield_value(Routine&& nested) {
  cur = std::unique_ptr<IEnumerator>(new Routine(std::move(nested)));
  return {};
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
    none_ = std::monostate{};
    running_ = false;
  }
  return *this;
}

Routine::~Routine() {
  // A suspended frame can be destroyed at any point; its locals unwind normally.
  if (handle_) handle_.destroy();
}

bool Routine::moveNext() {
  if (!handle_ || handle_.done()) return false;
  if (running_) throw InvalidOperationError("A routine cannot advance itself from inside its own step.");
  running_ = true;
  handle_.resume();
  // A plain reset is enough: unhandled_exception stores what the body throws, so resume() does not
  // throw past this line.
  running_ = false;
  auto& promise = handle_.promise();
  if (promise.ex) {
    auto ex = std::exchange(promise.ex, nullptr);
    promise.cur = std::monostate{};
    // The frame sits at its final suspend point; moveNext stays false from now on.
    std::rethrow_exception(ex);
  }
  if (handle_.done()) {
    promise.cur = std::monostate{};
    return false;
  }
  return true;
}

// The reference holds until the next moveNext, which may overwrite the slot, or until the routine
// is destroyed. RoutineScheduler relies on this when it keeps a pointer to a yielded condition.
Yielded& Routine::current() { return handle_ ? handle_.promise().cur : none_; }

std::unique_ptr<IEnumerator> RoutineEnumerable::enumerator() {
  // Calling an empty std::function would throw, so without a factory the result is a routine with
  // no frame, whose first moveNext is false.
  if (!factory_) return std::make_unique<Routine>();
  return std::make_unique<Routine>(factory_());
}

const std::shared_ptr<IEnumerable>& emptyEnumerable() {
  static const std::shared_ptr<IEnumerable> instance =
      std::make_shared<RoutineEnumerable>(std::function<Routine()>{});
  return instance;
}

}  // namespace engine
