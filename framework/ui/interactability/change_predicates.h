// Polls a condition or an object selector at an interval while a UI element lives and reports
// changes: the first check always reports, later checks only when the answer changed.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/async/main_thread_queue.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace Vt::Essentials {

namespace detail {

// A thread-safe list of handlers; calling it runs every handler and answers the last one's
// result (the rule of a multicast delegate).
template <class R, class... Args>
class HandlerList {
 public:
  int add(std::function<R(Args...)> fn) {
    std::lock_guard lock(mutex_);
    items_.push_back({next_, std::move(fn)});
    return next_++;
  }
  void remove(int token) {
    std::lock_guard lock(mutex_);
    std::erase_if(items_, [token](const Item& i) { return i.token == token; });
  }
  bool empty() const {
    std::lock_guard lock(mutex_);
    return items_.empty();
  }
  R operator()(Args... args) const {
    std::vector<Item> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = items_;
    }
    if constexpr (std::is_void_v<R>) {
      for (auto& i : snapshot) i.fn(args...);
    } else {
      R result{};
      for (auto& i : snapshot) result = i.fn(args...);
      return result;
    }
  }

 private:
  struct Item {
    int token;
    std::function<R(Args...)> fn;
  };
  mutable std::mutex mutex_;
  std::vector<Item> items_;
  int next_ = 1;
};

// Runs `check` at the next frame's drain and then every `intervalMs` of real time, while the
// element lives and `keepGoing` answers true.
void schedulePolling(engine::Ref<engine::SceneObject> element, int intervalMs, std::function<bool()> keepGoing,
                     std::function<void()> check);

}  // namespace detail

class ConditionChangedPredicate {
 public:
  ConditionChangedPredicate(engine::SceneObject& scheduleElement, std::function<bool()> predicate,
                            std::function<void(bool)> conditionChangedCallback, int pollIntervalMs);

  detail::HandlerList<bool> predicate;
  detail::HandlerList<void, bool> conditionChangedCallback;

  void check();
  void cancel();
  bool initialized() const { return state_->initialized; }
  bool lastValue() const { return state_->lastValue; }

 private:
  struct State {
    bool initialized = false;
    bool lastValue = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  ~ConditionChangedPredicate() { *alive_ = false; }
  ConditionChangedPredicate(const ConditionChangedPredicate&) = delete;
  ConditionChangedPredicate& operator=(const ConditionChangedPredicate&) = delete;
};

template <class T>
class ObjectRefenceChangedPredicate {
 public:
  ObjectRefenceChangedPredicate(engine::SceneObject& scheduleElement, std::function<T()> objectSelector,
                                std::function<void(T)> referenceChangedCallback, int pollIntervalMs) {
    this->objectSelector.add(std::move(objectSelector));
    this->referenceChangedCallback.add(std::move(referenceChangedCallback));
    initialized_ = true;
    std::weak_ptr<bool> alive = alive_;
    detail::schedulePolling(
        engine::Ref<engine::SceneObject>(&scheduleElement), pollIntervalMs,
        [alive, this] { return !alive.expired() && initialized_; },
        [alive, this] {
          if (!alive.expired()) check();
        });
  }
  ~ObjectRefenceChangedPredicate() { alive_.reset(); }
  ObjectRefenceChangedPredicate(const ObjectRefenceChangedPredicate&) = delete;
  ObjectRefenceChangedPredicate& operator=(const ObjectRefenceChangedPredicate&) = delete;

  detail::HandlerList<T> objectSelector;
  detail::HandlerList<void, T> referenceChangedCallback;

  // Reports the selected object when it is not the same reference as last time (the first
  // check always reports, even none).
  void check() {
    if (!initialized_) return;
    T current = objectSelector();
    if (initialChecked_ && sameReference(current, lastObjectReference_)) return;
    lastObjectReference_ = current;
    initialChecked_ = true;
    referenceChangedCallback(current);
  }
  void cancel() { initialized_ = false; }
  bool initialized() const { return initialized_; }
  bool initialChecked() const { return initialChecked_; }

 private:
  static bool sameReference(const T& a, const T& b) {
    if constexpr (requires { a.get(); }) {
      return a.get() == b.get();  // smart pointers and refs: identity, not equality
    } else {
      return a == b;  // raw pointers compare by address
    }
  }

  bool initialized_ = false;
  bool initialChecked_ = false;
  T lastObjectReference_{};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Vt::Essentials
