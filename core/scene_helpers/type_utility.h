// Cached member getters of one reflected type, built once per member name from the type's
// properties and fields.
#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/core/type_registry.h"

namespace Vt::Essentials {

// Holds only static state: one getter cache per T and TResult pair, and one mutex per T shared by
// its caches. The same member asked for with two result types is therefore built and cached twice.
template <class T>
class TypeUtility {
 public:
  template <class TResult>
  using MemberGetDelegate = std::function<TResult(T&)>;

  // The getter for the member, built and cached on first request. A property without a read
  // accessor or an unknown name is an InvalidOperationError with the texts below.
  template <class TResult>
  static MemberGetDelegate<TResult> getCachedMemberGetDelegate(const std::string& memberName) {
    // Taking the reference before locking is fine because initialisation of a function-local
    // static is thread-safe; the map's contents are touched only under the mutex.
    auto& cache = delegates<TResult>();
    {
      std::lock_guard lock(mutex());
      if (auto it = cache.find(memberName); it != cache.end()) return it->second;
    }
    // Built outside the lock, so two threads may both build the same getter; the later one
    // overwrites an equivalent entry. If build throws, nothing is cached and the next request
    // fails again.
    MemberGetDelegate<TResult> built = build<TResult>(memberName);
    std::lock_guard lock(mutex());
    cache[memberName] = built;
    return built;
  }

 private:
  template <class TResult>
  static MemberGetDelegate<TResult> build(const std::string& memberName) {
    const engine::TypeInfo& type = engine::typeOf<T>();
    const engine::MemberInfo* property = nullptr;
    const engine::MemberInfo* field = nullptr;
    // Keeps the most derived property and field of that name. The walk does not stop early,
    // because a property in a base class still takes precedence over a field in a derived one.
    for (const engine::TypeInfo* t = &type; t; t = t->base) {
      for (const engine::MemberInfo& m : t->members) {
        if (m.isStatic || m.name != memberName) continue;
        if (m.kind == engine::MemberKind::Property && !property) property = &m;
        if (m.kind == engine::MemberKind::Field && !field) field = &m;
      }
    }
    if (property) {
      // An unreadable property is an error even when a readable field has the same name.
      if (!property->canRead())
        throw engine::InvalidOperationError("Property: '" + memberName + "' of Type: '" + type.fullName +
                                            "' does not have a Public Get accessor");
      return makeGetter<TResult>(property);
    }
    if (field) {
      // Logged when the getter is built, not on each read.
      engine::Log::info("[TypeUtility] Reading the field '" + memberName + "' of '" + type.fullName +
                        "' through its getter copies the value on every call.");
      return makeGetter<TResult>(field);
    }
    throw engine::InvalidOperationError("Member: '" + memberName + "' is not a Public Property or Field of Type: '" +
                                        type.fullName + "'");
  }
  template <class TResult>
  static MemberGetDelegate<TResult> makeGetter(const engine::MemberInfo* m) {
    auto get = m->get;
    // The closure holds its own copy of the accessor, not the member record. The cast needs the
    // exact stored type: asking for long where an int is held throws std::bad_any_cast when the
    // getter is called, not when it is built.
    return [get](T& self) { return std::any_cast<TResult>(get(&self)); };
  }
  template <class TResult>
  static std::map<std::string, MemberGetDelegate<TResult>, std::less<>>& delegates() {
    static std::map<std::string, MemberGetDelegate<TResult>, std::less<>> d;
    return d;
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
};

}  // namespace Vt::Essentials
