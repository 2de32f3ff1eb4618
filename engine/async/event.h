// A multicast callback list with C# delegate rules: a call walks the list as it was when
// the call began, member handlers compare by (object, method), remove drops the last match.
#pragma once
#include <algorithm>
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

// Main thread only (like the handlers it holds). Changes during a call edit the list in place
// instead of copying it: a removed entry is only marked until the outermost call ends, and a
// list that must grow during a call leaves its old storage to the running calls, so adding and
// removing allocate nothing once the list has reached its size (member handlers carry no
// closure of their own).
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  // Like a delegate value: a copy holds the handlers present now, later changes of one do not
  // reach the other.
  Event(const Event& o) { appendLiveOf(o); }
  Event(Event&& o) { takeFrom(o); }
  Event& operator=(const Event& o) {
    if (this != &o) {
      clear();
      appendLiveOf(o);
    }
    return *this;
  }
  Event& operator=(Event&& o) {
    if (this != &o) {
      clear();
      takeFrom(o);
    }
    return *this;
  }
  ~Event() {
    if (!frames_) return;
    // Destroyed by one of its own handlers: the running calls end without touching this object,
    // and the outermost one frees the storage the handlers still run from.
    Frame* outermost = frames_;
    for (Frame* f = frames_; f; f = f->outer) {
      f->alive = false;
      outermost = f;
    }
    retired_.push_back(std::move(entries_));
    outermost->graveyard = std::move(retired_);
  }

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
    e.member = &callMember<T, M>;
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
    if (!token) return false;
    for (const auto& e : entries_)
      if (e.removedAt == 0 && e.token == token.id) return true;
    return false;
  }

  // Calls the handlers of the list as it is now; an exception stops the walk and propagates.
  // Handlers removed meanwhile are still called by this walk, handlers added are not.
  void invoke(Args... args) const {
    walk([&](const Entry& e) { call(e, args...); });
  }
  void operator()(Args... args) const { invoke(args...); }

  // Like invoke, but a throwing handler goes to onError and the walk goes on (fan-outs
  // where one failing listener must not starve the rest).
  template <class OnError>
  void invokeEach(OnError&& onError, Args... args) const {
    walk([&](const Entry& e) {
      try {
        call(e, args...);
      } catch (...) {
        onError(std::current_exception());
      }
    });
  }

  bool empty() const { return live_ == 0; }
  std::size_t count() const { return live_; }
  void clear() {
    if (frames_) {
      const std::uint64_t v = ++version_;
      for (auto& e : entries_)
        if (e.removedAt == 0) e.removedAt = v;
    } else {
      entries_.clear();
    }
    live_ = 0;
  }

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
  struct Entry;
  using MemberCall = void (*)(const Entry&, Args...);

  struct Entry {
    const void* obj = nullptr;
    MethodBytes method{};
    std::size_t methodSize = 0;
    std::uint64_t token = 0;
    MemberCall member = nullptr;  // set for member handlers, fn for the others
    Handler fn;
    std::uint64_t removedAt = 0;  // 0 while listed; else the version of the removal
  };

  // One call in progress: it walks the first `count` entries that were listed at `version`.
  struct Frame {
    Frame* outer = nullptr;
    std::uint64_t version = 0;
    std::size_t count = 0;
    bool alive = true;
    std::vector<std::vector<Entry>> graveyard;  // storage of an event destroyed during the call
  };

  template <class M>
  static void storeMethod(Entry& e, M method) {
    static_assert(sizeof(M) <= sizeof(MethodBytes), "member pointer too large");
    std::memcpy(e.method.data(), &method, sizeof(M));
    e.methodSize = sizeof(M);
  }

  template <class T, class M>
  static void callMember(const Entry& e, Args... args) {
    M method;
    std::memcpy(&method, e.method.data(), sizeof(M));
    T* obj = static_cast<T*>(const_cast<void*>(e.obj));
    std::invoke(method, obj, std::forward<Args>(args)...);
  }

  static void call(const Entry& e, Args&... args) {
    if (e.member)
      e.member(e, args...);
    else
      e.fn(args...);
  }

  template <class F>
  void walk(F&& each) const {
    if (entries_.empty()) return;
    Frame frame;
    frame.outer = frames_;
    frame.version = version_;
    frame.count = entries_.size();
    frames_ = &frame;
    struct Leave {
      const Event& ev;
      Frame& frame;
      ~Leave() {
        if (frame.alive) ev.leave(frame);
      }
    } leave{*this, frame};
    for (std::size_t i = 0; i < frame.count; ++i) {
      // Indexed anew each time: the list may have moved to larger storage meanwhile.
      const Entry& e = entries_[i];
      if (e.removedAt != 0 && e.removedAt <= frame.version) continue;
      each(e);
      if (!frame.alive) return;
    }
  }

  void leave(Frame& frame) const {
    frames_ = frame.outer;
    if (frames_) return;
    std::erase_if(entries_, [](const Entry& e) { return e.removedAt != 0; });
    retired_.clear();
  }

  void append(Entry&& e) {
    if (frames_ && entries_.size() == entries_.capacity()) {
      // The running calls may be inside a handler of the current storage: copy into larger
      // storage and keep the old one until they have ended.
      std::vector<Entry> larger;
      larger.reserve(std::max<std::size_t>(4, 2 * entries_.capacity()));
      for (const Entry& old : entries_) larger.push_back(old);
      retired_.push_back(std::move(entries_));
      entries_ = std::move(larger);
    }
    entries_.push_back(std::move(e));
    ++live_;
  }

  template <class Pred>
  bool removeLastWhere(Pred pred) {
    for (std::size_t i = entries_.size(); i-- > 0;) {
      Entry& e = entries_[i];
      if (e.removedAt != 0 || !pred(e)) continue;
      if (frames_)
        e.removedAt = ++version_;
      else
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      --live_;
      return true;
    }
    return false;
  }

  void appendLiveOf(const Event& o) {
    for (const Entry& e : o.entries_)
      if (e.removedAt == 0) {
        Entry copy = e;
        copy.removedAt = 0;
        append(std::move(copy));
      }
  }

  void takeFrom(Event& o) {
    if (o.frames_ || frames_) {
      appendLiveOf(o);
      o.clear();
      return;
    }
    entries_ = std::move(o.entries_);
    live_ = o.live_;
    o.entries_.clear();
    o.live_ = 0;
  }

  mutable std::vector<Entry> entries_;
  mutable std::vector<std::vector<Entry>> retired_;  // outgrown during a call, freed after it
  mutable Frame* frames_ = nullptr;                  // innermost call in progress
  std::size_t live_ = 0;
  std::uint64_t version_ = 0;
};

}  // namespace engine
