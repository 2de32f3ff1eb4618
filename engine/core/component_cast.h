// A checked down-cast of a component, for the component look-ups (getComponent and friends,
// the per-frame UI and physics paths): the answer of dynamic_cast is remembered per class,
// since the run-time's cast compares type names along the class graph and was a large share
// of a level's frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <typeinfo>

#include "engine/core/component.h"

namespace engine {

namespace detail {

// What decides a cast's answer for a component: its virtual table pointer under the Itanium
// C++ ABI (GCC, Clang). The table differs per concrete class and also while a base part is
// being built or torn down, when dynamic_cast answers for that part and its virtual bases may
// sit elsewhere, so a remembered answer never outlives the state it was taken in.
inline const void* castKey(const Component* c) {
#if defined(__GXX_ABI_VERSION)
  const void* vptr = nullptr;
  std::memcpy(&vptr, static_cast<const void*>(c), sizeof vptr);
  return vptr;
#else
  return &typeid(*c);
#endif
}

inline std::uintptr_t castHash(const void* key) {
  return (reinterpret_cast<std::uintptr_t>(key) >> 3) * std::uintptr_t{0x9E3779B97F4A7C15u};
}

// One remembered answer of the thread's shared table.
struct CastAnswer {
  const void* target;  // per target type
  const void* key;     // per class (castKey)
  std::int32_t offset;
  bool match;
};
// The slot of (target, key) in the calling thread's table: the remembered answer when its key
// matches, else a free slot to fill; null when the neighbourhood is full (then nothing is kept).
CastAnswer* castAnswer(const void* target, const void* key);

}  // namespace detail

// What dynamic_cast<T*>(c) gives, for a non-null c; any T (an engine type or an interface on
// the side of one).
template <class T>
T* componentCast(Component* c) {
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    // Per target type and thread: a small table keyed by the class, and behind it one table of
    // every (target, class) met so far (a walk over a whole scene meets more classes than the
    // small one holds), with whether it is a T and at which offset from its Component part (one
    // Component part per object).
    struct Entry {
      const void* key = nullptr;
      std::int32_t offset = 0;
      bool match = false;
    };
    constexpr unsigned kBits = 5;
    thread_local Entry cache[1u << kBits];
    static const char target = 0;
    const void* key = detail::castKey(c);
    Entry& e = cache[detail::castHash(key) >> (sizeof(std::uintptr_t) * 8 - kBits)];
    if (e.key != key) [[unlikely]] {
      detail::CastAnswer* known = detail::castAnswer(&target, key);
      if (known && known->key == key) {
        e = {key, known->offset, known->match};
      } else {
        T* t = dynamic_cast<T*>(c);
        // Parts of one object lie well within 2 GB of each other.
        const auto offset =
            t ? static_cast<std::int32_t>(reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c)) : 0;
        e = {key, offset, t != nullptr};
        if (known) *known = {&target, key, offset, t != nullptr};
        return t;
      }
    }
    return e.match ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset) : nullptr;
  }
}

template <class T>
const T* componentCast(const Component* c) {
  return componentCast<const T>(const_cast<Component*>(c));
}

}  // namespace engine
