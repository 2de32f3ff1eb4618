// A lazy C++20 generator used as a resumable routine: the body starts at the first
// moveNext (like a C# iterator) and each co_yield hands one element to the runner.
#pragma once
#include <coroutine>
#include <concepts>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/async/yielded.h"

namespace engine {

class Routine final : public IEnumerator {
 public:
  struct promise_type {
    Yielded cur;
    std::exception_ptr ex;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { ex = std::current_exception(); }

    std::suspend_always yield_value(std::nullptr_t) {
      cur = std::monostate{};
      return {};
    }
    std::suspend_always yield_value(std::monostate) { return yield_value(nullptr); }
    std::suspend_always yield_value(const WaitInstruction& w) {
      cur = w;
      return {};
    }
    std::suspend_always yield_value(WaitInstruction&& w) {
      cur = std::move(w);
      return {};
    }
    std::suspend_always yield_value(const YieldRef& r) {
      cur = r;
      return {};
    }
    std::suspend_always yield_value(YieldRef&& r) {
      cur = std::move(r);
      return {};
    }
    std::suspend_always yield_value(const Unsupported& u) {
      cur = u;
      return {};
    }
    std::suspend_always yield_value(Unsupported&& u) {
      cur = std::move(u);
      return {};
    }
    std::suspend_always yield_value(const std::shared_ptr<IEnumerable>& e) {
      cur = e;
      return {};
    }
    std::suspend_always yield_value(std::unique_ptr<IEnumerator>&& e) {
      cur = std::move(e);
      return {};
    }
    // A nested routine runs to its end before this one goes on.
    std::suspend_always yield_value(Routine&& nested);
    template <class Y>
      requires std::same_as<std::remove_cvref_t<Y>, Yielded>
    std::suspend_always yield_value(Y&& y) {
      cur = std::forward<Y>(y);
      return {};
    }
  };

  // A finished routine: moveNext is false at once.
  Routine() = default;
  static Routine empty() { return Routine(); }

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})), running_(false) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() override;

  // Runs the body up to its next co_yield; false once it has ended. An exception of the
  // body is rethrown here once, after which the routine counts as ended.
  bool moveNext() override;
  Yielded& current() override;
  bool done() const { return !handle_ || handle_.done(); }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}

  std::coroutine_handle<promise_type> handle_{};
  Yielded none_{};
  bool running_ = false;
};

// An enumerable over a routine factory: every enumerator() call starts a fresh routine.
class RoutineEnumerable final : public IEnumerable {
 public:
  explicit RoutineEnumerable(std::function<Routine()> factory) : factory_(std::move(factory)) {}
  std::unique_ptr<IEnumerator> enumerator() override;

 private:
  std::function<Routine()> factory_;
};

template <class F>
std::shared_ptr<IEnumerable> makeRoutine(F&& factory) {
  return std::make_shared<RoutineEnumerable>(std::function<Routine()>(std::forward<F>(factory)));
}

// One shared enumerable with nothing in it (an empty routine each time).
const std::shared_ptr<IEnumerable>& emptyEnumerable();

}  // namespace engine
