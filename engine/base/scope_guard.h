// Runs a callable when a scope ends, however it ends: a return, an exception, or a
// coroutine frame destroyed while suspended. For one-off undo steps such as restoring a
// flag or giving a pooled list back.
//   engine::ScopeGuard restore([&, previous = flag] { flag = previous; });
#pragma once
#include <type_traits>
#include <utility>

namespace engine {

template <class F>
class [[nodiscard]] ScopeGuard {
 public:
  explicit ScopeGuard(F undo) noexcept(std::is_nothrow_move_constructible_v<F>) : undo_(std::move(undo)) {}
  // The undo step runs inside a destructor, so it must not throw (a throw terminates).
  ~ScopeGuard() {
    if (armed_) undo_();
  }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  ScopeGuard(ScopeGuard&&) = delete;
  ScopeGuard& operator=(ScopeGuard&&) = delete;

  // The scope ended the way it should: nothing to undo.
  void dismiss() noexcept { armed_ = false; }

 private:
  F undo_;
  bool armed_ = true;
};

}  // namespace engine
