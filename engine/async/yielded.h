// What a routine step hands to its runner: nothing (wait one frame), an engine wait
// instruction, a framework awaitable, a nested routine, or an object nobody understands.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace engine {

class AsyncOperation;
struct IEnumerator;
struct IEnumerable;

// The engine's wait instructions; the scheduler decides in which phase each one ends.
// The yielded types have constructors on purpose: g++ 12 destroys an aggregate temporary
// built inside a co_yield or co_await expression twice.
struct WaitInstruction {
  enum class Kind { Seconds, RealSeconds, EndOfFrame, FixedStep, Async, Until, While };
  WaitInstruction() = default;
  Kind kind = Kind::EndOfFrame;
  double seconds = 0.0;                     // Seconds, RealSeconds
  std::shared_ptr<AsyncOperation> op;       // Async
  std::function<bool()> predicate;          // Until, While
};

WaitInstruction waitSeconds(float seconds);       // scaled game time
WaitInstruction waitRealSeconds(float seconds);   // unscaled real time
WaitInstruction waitEndOfFrame();
WaitInstruction waitFixedStep();
WaitInstruction waitAsync(std::shared_ptr<AsyncOperation> op);
WaitInstruction waitUntil(std::function<bool()> condition);
WaitInstruction waitWhile(std::function<bool()> condition);

// Marker base of the framework's awaitables; the engine only passes them through.
struct IYieldBase {
  virtual ~IYieldBase();
};

// An awaitable plus whatever keeps it alive while it is being waited on.
struct YieldRef {
  YieldRef() = default;
  YieldRef(std::shared_ptr<void> keep, IYieldBase* awaitable) : keepAlive(std::move(keep)), ptr(awaitable) {}
  std::shared_ptr<void> keepAlive;
  IYieldBase* ptr = nullptr;
};

template <class T>
YieldRef yieldRef(const std::shared_ptr<T>& awaitable) {
  return YieldRef{awaitable, awaitable.get()};
}

// Any other yielded object; the text is used in the error message.
struct Unsupported {
  Unsupported() = default;
  explicit Unsupported(std::string t) : text(std::move(t)) {}
  std::string text;
};

inline Unsupported unsupported(std::string text) { return Unsupported(std::move(text)); }

using Yielded = std::variant<std::monostate, WaitInstruction, YieldRef, std::shared_ptr<IEnumerable>,
                             std::unique_ptr<IEnumerator>, Unsupported>;

// C#-style iterator: advance with moveNext, read the produced element with current.
struct IEnumerator {
  virtual ~IEnumerator();
  virtual bool moveNext() = 0;
  // Valid until the next moveNext.
  virtual Yielded& current() = 0;
};

struct IEnumerable {
  virtual ~IEnumerable();
  virtual std::unique_ptr<IEnumerator> enumerator() = 0;
};

}  // namespace engine
