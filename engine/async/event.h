// A multicast callback list with C# delegate rules: a call walks the list as it was when
// the call began, member handlers compare by (object, method), remove drops the last match.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/exceptions.h"

namespace engine {

// Identifies a handler added without an object (a lambda or free function).
struct EventToken {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const EventToken&) const = default;
};

namespace detail {
inline std::uint64_t nextEventTokenId() {
  static std::atomic<std::uint64_t> next{0};
  return ++next;
}
}  // namespace detail

// Main thread only (like the handlers it holds).
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  EventToken add(Handler fn) {
    if (!fn) return {};
    Entry e;
    e.token = detail::nextEventTokenId();
    e.fn = std::move(fn);
    const EventToken token{e.token};
    append(std::move(e));
    return token;
  }

  template <class T, class M>
    requires std::is_member_function_pointer_v<M>
  void add(T* obj, M method) {
    if (obj == nullptr) throw ArgumentNullError("obj");
    Entry e;
    e.obj = static_cast<const void*>(obj);
    storeMethod(e, method);
    e.fn = [obj, method](Args... args) { std::invoke(method, obj, std::forward<Args>(args)...); };
    append(std::move(e));
  }

  // Removes the last entry equal to (obj, method); false when there is none.
  template <class T, class M>
    requires std::is_member_function_pointer_v<M>
  bool remove(T* obj, M method) {
    Entry key;
    key.obj = static_cast<const void*>(obj);
    storeMethod(key, method);
    return removeLastWhere([&](const Entry& e) {
      return e.token == 0 && e.obj == key.obj && e.methodSize == key.methodSize &&
             std::memcmp(e.method.data(), key.method.data(), key.methodSize) == 0;
    });
  }

  bool remove(EventToken token) {
    if (!token) return false;
    return removeLastWhere([&](const Entry& e) { return e.token == token.id; });
  }

  bool contains(EventToken token) const {
    if (!list_ || !token) return false;
    for (const auto& e : *list_)
      if (e.token == token.id) return true;
    return false;
  }

  // Calls the handlers of the list as it is now; an exception stops the walk and propagates.
  void invoke(Args... args) const {
    const auto snapshot = list_;
    if (!snapshot) return;
    for (const auto& e : *snapshot) e.fn(args...);
  }
  void operator()(Args... args) const { invoke(args...); }

  // Like invoke, but a throwing handler goes to onError and the walk goes on (fan-outs
  // where one failing listener must not starve the rest).
  template <class OnError>
  void invokeEach(OnError&& onError, Args... args) const {
    const auto snapshot = list_;
    if (!snapshot) return;
    for (const auto& e : *snapshot) {
      try {
        e.fn(args...);
      } catch (...) {
        onError(std::current_exception());
      }
    }
  }

  bool empty() const { return !list_ || list_->empty(); }
  std::size_t count() const { return list_ ? list_->size() : 0; }
  void clear() { list_.reset(); }

  Event& operator+=(Handler fn) {
    add(std::move(fn));
    return *this;
  }
  Event& operator-=(EventToken token) {
    remove(token);
    return *this;
  }

 private:
  // Large enough for a member-function pointer of any class on the supported compilers.
  using MethodBytes = std::array<unsigned char, 2 * sizeof(void*) + sizeof(std::ptrdiff_t)>;

  struct Entry {
    const void* obj = nullptr;
    MethodBytes method{};
    std::size_t methodSize = 0;
    std::uint64_t token = 0;
    Handler fn;
  };

  template <class M>
  static void storeMethod(Entry& e, M method) {
    static_assert(sizeof(M) <= sizeof(MethodBytes), "member pointer too large");
    std::memcpy(e.method.data(), &method, sizeof(M));
    e.methodSize = sizeof(M);
  }

  void append(Entry e) {
    auto next = list_ ? std::make_shared<std::vector<Entry>>(*list_) : std::make_shared<std::vector<Entry>>();
    next->push_back(std::move(e));
    list_ = std::move(next);
  }

  template <class Pred>
  bool removeLastWhere(Pred pred) {
    if (!list_) return false;
    for (std::size_t i = list_->size(); i-- > 0;) {
      if (!pred((*list_)[i])) continue;
      if (list_->size() == 1) {
        list_.reset();
        return true;
      }
      auto next = std::make_shared<std::vector<Entry>>(*list_);
      next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
      list_ = std::move(next);
      return true;
    }
    return false;
  }

  std::shared_ptr<const std::vector<Entry>> list_;
};

}  // namespace engine
