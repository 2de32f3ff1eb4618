// The awaitable protocol: anything a resumable routine can wait for (`IYield` with its
// `YieldState`), the one-shot `Yield` with the shared finished instance, and helpers to hand
// an awaitable to a routine (`co_yield yieldOf(x)`).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/async/yielded.h"
#include "engine/core/object.h"
#include "framework/contracts/delegate.h"

namespace Vt::Essentials {

enum class YieldState : std::int32_t { None = 0, Yielding = 1, Done = 2, Error = 3 };

class IYield;
using YieldCallback = Delegate<void(IYield*)>;

class IYield : public virtual engine::IYieldBase {
 public:
  virtual YieldState state() const = 0;
  virtual void subscribeStateChanged(YieldCallback callback) = 0;
  virtual void unsubscribeStateChanged(YieldCallback callback) = 0;
};

inline bool isFinishedState(YieldState s) { return s == YieldState::Done || s == YieldState::Error; }

// A held awaitable: keeps shared awaitables alive and knows when an engine object awaitable
// (a component) has been destroyed, so nobody touches it afterwards.
class AwaitedRef {
 public:
  AwaitedRef() = default;
  explicit AwaitedRef(const engine::YieldRef& ref);
  AwaitedRef(IYield* y, std::shared_ptr<void> keep);

  IYield* get() const { return alive() ? ptr_ : nullptr; }
  IYield* raw() const { return ptr_; }
  bool alive() const { return ptr_ && (!life_ || life_->alive); }
  explicit operator bool() const { return ptr_ != nullptr; }
  void reset() {
    ptr_ = nullptr;
    keep_.reset();
    life_.reset();
  }
  engine::YieldRef toYieldRef() const;

 private:
  IYield* ptr_ = nullptr;
  std::shared_ptr<void> keep_;
  std::shared_ptr<const engine::Liveness> life_;
};

// Hands an awaitable to a routine: `co_yield yieldOf(service)`.
template <class T>
engine::YieldRef yieldOf(const std::shared_ptr<T>& awaitable) {
  return engine::YieldRef{awaitable, static_cast<engine::IYieldBase*>(static_cast<IYield*>(awaitable.get()))};
}
// A component or any other awaitable that lives elsewhere; engine objects carry their
// liveness so a destroyed one is recognised.
engine::YieldRef yieldOf(IYield& awaitable);
engine::YieldRef yieldOf(IYield* awaitable);
// The awaitable behind a yielded reference (null when it is none).
IYield* asYield(const engine::YieldRef& ref);

// Waiter lists of the framework's awaitables: delivery works on a copy, so waiters may
// unsubscribe (or stop themselves) while they are called.
class YieldCallbackList {
 public:
  void add(YieldCallback c) { items_.push_back(c); }
  // Removes the first equal entry.
  bool remove(YieldCallback c);
  bool empty() const { return items_.empty(); }
  std::size_t size() const { return items_.size(); }
  void clear() { items_.clear(); }
  std::vector<YieldCallback>& items() { return items_; }
  // Calls every waiter of the list as it is now; an exception passes on and stops the walk.
  void invoke(IYield* sender);

 private:
  std::vector<YieldCallback> items_;
};

// Runners and instructions release themselves only at the end of the outermost notice, so a
// notice walking a copied waiter list never calls a freed waiter.
class YieldKeepAlive {
 public:
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };
  // Drops `p` now when no notice runs, else at the end of the outermost one.
  static void release(std::shared_ptr<void> p);
};

// A one-shot awaitable: None until SetDone.
class Yield final : public IYield {
 public:
  YieldState state() const override { return state_; }
  void subscribeStateChanged(YieldCallback callback) override;
  void unsubscribeStateChanged(YieldCallback callback) override;
  // Done and tells the waiters (they stay subscribed); nothing when already finished.
  void setDone();

  // One shared instance that is already Done.
  static const std::shared_ptr<Yield>& done();
  static engine::YieldRef doneRef() { return yieldOf(done()); }

 private:
  YieldState state_ = YieldState::None;
  YieldCallbackList stateChanged_;
};

}  // namespace Vt::Essentials
