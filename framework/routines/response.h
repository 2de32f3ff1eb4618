// The awaitable result of an asynchronous operation: Working until the operation sets Ok or
// Error; subscribers hear each change, awaiting methods resume on the thread they waited on.
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Vt::Essentials {

enum class CallResult : std::int32_t { Working = 0, Ok = 1, Error = 2 };

class Response {
 public:
  using Handler = std::function<void(CallResult)>;
  struct Token {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
  };

  Response() = default;
  virtual ~Response() = default;
  Response(const Response&) = delete;
  Response& operator=(const Response&) = delete;

  CallResult result() const;
  // Equal value: nothing. Working: drops every subscriber unheard. Otherwise tells every
  // subscriber (they stay); one that throws is logged and the others are still told.
  void setResult(CallResult value);
  Token subscribeResultChanged(Handler handler);
  bool unsubscribeResultChanged(Token token);
  std::size_t subscriberCount() const;
  // Working -> Error; otherwise nothing.
  void cancel();

  class Awaiter;
  Awaiter getAwaiter();

 private:
  struct Entry {
    std::uint64_t id;
    Handler fn;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> resultChanged_;
  CallResult result_ = CallResult::Working;
  std::uint64_t nextId_ = 0;
};

// The awaiter (`co_await response` inside an engine::Task, or used by hand).
class Response::Awaiter {
 public:
  explicit Awaiter(Response& r) : response_(&r) {}
  bool isCompleted() const { return response_->result() != CallResult::Working; }
  void getResult() const {}
  // Runs at once when finished; else once at the first change: inline when that change comes
  // on the thread that waited, else posted to the main thread.
  void onCompleted(std::function<void()> continuation);

  bool await_ready() const { return isCompleted(); }
  void await_suspend(std::coroutine_handle<> h) {
    // The waiting frame may be destroyed at shutdown before the response changes.
    waiting_ = std::make_shared<bool>(true);
    onCompleted([h, alive = std::weak_ptr<bool>(waiting_)] {
      if (!alive.expired()) h.resume();
    });
  }
  void await_resume() const {}

 private:
  Response* response_;
  std::shared_ptr<bool> waiting_;  // lives as long as the waiting frame
};

inline Response::Awaiter Response::getAwaiter() { return Awaiter(*this); }
inline Response::Awaiter operator co_await(Response& r) { return r.getAwaiter(); }
inline Response::Awaiter operator co_await(const std::shared_ptr<Response>& r) { return r->getAwaiter(); }

// A response that carries the bytes of a read.
class Response_Data : public Response {
 public:
  const std::vector<std::uint8_t>* data() const { return hasData_ ? &data_ : nullptr; }
  void setData(std::vector<std::uint8_t> bytes) {
    data_ = std::move(bytes);
    hasData_ = true;
  }

 private:
  std::vector<std::uint8_t> data_;
  bool hasData_ = false;
};

}  // namespace Vt::Essentials
