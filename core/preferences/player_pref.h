// A named, typed player preference with a default value and a change event, kept in the
// engine's preferences store (or in an installed back end for its value type).
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "engine/assets/prefs_store.h"
#include "engine/async/event.h"
#include "engine/base/static_reset.h"

namespace Vt::Essentials {

// An optional back end that replaces the store for one value type.
template <class T>
class IExternalPlayerPrefsHook {
 public:
  virtual ~IExternalPlayerPrefsHook() = default;
  virtual bool ready() const = 0;
  virtual bool getValue(const std::string& key, T& value) = 0;
  virtual void setValue(const std::string& key, const T& value) = 0;
  virtual bool hasKey(const std::string& key) = 0;
};

template <class T>
class APlayerPref {
 public:
  using Hook = IExternalPlayerPrefsHook<T>;

  APlayerPref(std::string key, T initial) : Key(std::move(key)), DefaultValue(std::move(initial)) {}
  virtual ~APlayerPref() = default;

  // Every preference of type T goes to this back end while it is set (not owned).
  static Hook*& hook() {
    static Hook* h = nullptr;
    static engine::StaticResetEntry reset{std::string("APlayerPref<") + typeid(T).name() + ">", [] { h = nullptr; }};
    return h;
  }
  static bool ready() { return hook() ? hook()->ready() : true; }

  // A missing key is stored with the default on first read.
  T value() {
    if (Hook* h = hook()) {
      T v{};
      if (h->getValue(Key, v)) return v;
      setValue(DefaultValue);
      return DefaultValue;
    }
    engine::PrefsStore& store = engine::PrefsStore::global();
    if (!store.has(Key)) {
      rawSet(DefaultValue);
      store.save();
    } else if (!storedKindMatches()) {
      return malformedFallback();
    }
    return rawGet();
  }

  // Always saves and always raises changed, also for an unchanged value.
  void setValue(const T& v) {
    if (Hook* h = hook()) {
      h->setValue(Key, v);
    } else {
      rawSet(v);
      engine::PrefsStore::global().save();
    }
    changed_.invoke(v);
  }

  bool hasKey() const { return hook() ? hook()->hasKey(Key) : engine::PrefsStore::global().has(Key); }

  // Subscriptions may come from any thread.
  engine::EventToken addChanged(std::function<void(T)> fn) {
    std::lock_guard lock(changedMutex_);
    return changed_.add(std::move(fn));
  }
  void removeChanged(engine::EventToken token) {
    std::lock_guard lock(changedMutex_);
    changed_.remove(token);
  }

  const std::string& key() const { return Key; }
  const T& defaultValue() const { return DefaultValue; }

 protected:
  virtual T rawGet() const = 0;
  virtual void rawSet(const T& v) = 0;
  // The store kind this preference reads.
  virtual engine::PrefKind storedKind() const = 0;

  const std::string Key;

 private:
  bool storedKindMatches() const { return engine::PrefsStore::global().kindOf(Key) == storedKind(); }
  // A value of another kind under the key is left as it is (it may belong to someone else);
  // the default answers instead.
  T malformedFallback() const;

  T DefaultValue;
  engine::Event<T> changed_;
  std::mutex changedMutex_;
};

}  // namespace Vt::Essentials

#include "engine/base/log.h"

namespace Vt::Essentials {

template <class T>
T APlayerPref<T>::malformedFallback() const {
  engine::Log::warning("[APlayerPref] The preference \"" + Key +
                       "\" holds a value of another kind; using its default value.");
  return DefaultValue;
}

}  // namespace Vt::Essentials
