#include "framework/routines/response.h"

#include <atomic>
#include <exception>
#include <thread>

#include "engine/async/main_thread_queue.h"
#include "engine/base/log.h"

namespace Vt::Essentials {

CallResult Response::result() const {
  std::lock_guard lock(mutex_);
  return result_;
}

void Response::setResult(CallResult value) {
  std::vector<Handler> toCall;
  {
    std::lock_guard lock(mutex_);
    if (value == result_) return;
    result_ = value;
    if (value == CallResult::Working) {
      resultChanged_.clear();  // reused: nobody is told
      return;
    }
    toCall.reserve(resultChanged_.size());
    for (auto& e : resultChanged_) toCall.push_back(e.fn);
  }
  // One failing subscriber must not keep the others (awaiting code among them) from hearing.
  for (auto& fn : toCall) {
    try {
      fn(value);
    } catch (const std::exception& e) {
      engine::Log::error(std::string("[Response] A ResultChanged subscriber failed.\n") + e.what());
    } catch (...) {
      engine::Log::error("[Response] A ResultChanged subscriber failed.");
    }
  }
}

Response::Token Response::subscribeResultChanged(Handler handler) {
  std::lock_guard lock(mutex_);
  Token t{++nextId_};
  resultChanged_.push_back(Entry{t.id, std::move(handler)});
  return t;
}

bool Response::unsubscribeResultChanged(Token token) {
  std::lock_guard lock(mutex_);
  for (auto it = resultChanged_.begin(); it != resultChanged_.end(); ++it) {
    if (it->id == token.id) {
      resultChanged_.erase(it);
      return true;
    }
  }
  return false;
}

std::size_t Response::subscriberCount() const {
  std::lock_guard lock(mutex_);
  return resultChanged_.size();
}

void Response::cancel() {
  {
    std::lock_guard lock(mutex_);
    if (result_ != CallResult::Working) return;
  }
  setResult(CallResult::Error);
}

void Response::Awaiter::onCompleted(std::function<void()> continuation) {
  if (isCompleted()) {
    continuation();
    return;
  }
  // The waiting thread stands for its synchronisation context: main-thread waiters resume on
  // the main thread, any other runs inline in the setter.
  struct Once {
    std::atomic<bool> ran{false};
    std::function<void()> fn;
  };
  const bool mainWaiter = engine::Log::isMainThread();
  auto once = std::make_shared<Once>();
  once->fn = std::move(continuation);
  response_->subscribeResultChanged([once, mainWaiter](CallResult) {
    if (once->ran.exchange(true)) return;
    auto fn = std::move(once->fn);
    if (mainWaiter && !engine::Log::isMainThread())
      engine::MainThreadQueue::main().post(std::move(fn));
    else
      fn();
  });
  // A result set between the first test and the subscription would otherwise be missed.
  if (isCompleted() && !once->ran.exchange(true)) {
    auto fn = std::move(once->fn);
    fn();
  }
}

}  // namespace Vt::Essentials
