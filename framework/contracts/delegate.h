// A non-owning callback with identity (target object + function), like a C# delegate of one
// method: copies compare equal, so subscriber lists can remove "the first equal callback",
// and making one never allocates.
#pragma once
#include <utility>

namespace Vt::Essentials {

template <class Sig>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  using Thunk = R (*)(void*, Args...);

  Delegate() = default;

  // A member function of `target`.
  template <auto Method, class T>
  static Delegate member(T* target) {
    return Delegate(static_cast<void*>(target), [](void* t, Args... a) -> R {
      return (static_cast<T*>(t)->*Method)(std::forward<Args>(a)...);
    });
  }
  // A callable object that the caller keeps alive for as long as the delegate is in use.
  template <class F>
  static Delegate callable(F* f) {
    return Delegate(static_cast<void*>(f), [](void* t, Args... a) -> R {
      return (*static_cast<F*>(t))(std::forward<Args>(a)...);
    });
  }
  // A plain function with a context pointer.
  static Delegate function(void* context, Thunk fn) { return Delegate(context, fn); }

  explicit operator bool() const { return thunk_ != nullptr; }
  R operator()(Args... a) const { return thunk_(target_, std::forward<Args>(a)...); }
  void* target() const { return target_; }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    return a.target_ == b.target_ && a.thunk_ == b.thunk_;
  }

 private:
  Delegate(void* t, Thunk fn) : target_(t), thunk_(fn) {}
  void* target_ = nullptr;
  Thunk thunk_ = nullptr;
};

}  // namespace Vt::Essentials
