// Progress of a piece of work the engine does over several frames (scene loads, asset
// reads). Shared-owned; routines wait on it with waitAsync, tasks with co_await.
#pragma once
#include <atomic>
#include <memory>

#include "engine/async/event.h"

namespace engine {

class AsyncOperation {
 public:
  // The completion event: a handler added after completion is called at once instead.
  class CompletedEvent {
   public:
    EventToken add(std::function<void(AsyncOperation&)> fn);
    template <class T, class M>
      requires std::is_member_function_pointer_v<M>
    void add(T* obj, M method) {
      if (owner_->isDone()) {
        if (obj == nullptr) throw ArgumentNullError("obj");
        std::invoke(method, obj, *owner_);
        return;
      }
      event_.add(obj, method);
    }
    template <class T, class M>
      requires std::is_member_function_pointer_v<M>
    bool remove(T* obj, M method) {
      return event_.remove(obj, method);
    }
    bool remove(EventToken token) { return event_.remove(token); }
    std::size_t count() const { return event_.count(); }
    CompletedEvent& operator+=(std::function<void(AsyncOperation&)> fn) {
      add(std::move(fn));
      return *this;
    }

   private:
    friend class AsyncOperation;
    explicit CompletedEvent(AsyncOperation* owner) : owner_(owner) {}
    AsyncOperation* owner_;
    Event<AsyncOperation&> event_;
  };

  AsyncOperation() = default;
  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;
  virtual ~AsyncOperation() = default;

  bool isDone() const { return done_.load(std::memory_order_acquire); }
  float progress() const { return progress_.load(std::memory_order_relaxed); }

  int priority = 0;
  bool allowSceneActivation = true;
  CompletedEvent completed{this};

  // Owner side (main thread).
  void setProgress(float value);
  // Marks the operation done (progress 1) and raises completed once; later calls do nothing.
  // A throwing handler is logged and the others are still called.
  void complete();

 private:
  std::atomic<bool> done_{false};
  std::atomic<float> progress_{0.0f};
};

}  // namespace engine
