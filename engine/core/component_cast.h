// A checked down-cast of a component, for the per-frame component look-ups: the answer of
// dynamic_cast for each concrete class is remembered, since the run-time's cast compares type
// names along the class graph and was a large share of a level's frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/core/component.h"

namespace engine {

// What dynamic_cast<T*>(c) gives, for a non-null c.
template <class T>
T* componentCast(Component* c) {
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    // Per target type and thread: the concrete class decides the cast and its pointer offset
    // (one Component part per object), so both are kept per class.
    struct Entry {
      const std::type_info* type = nullptr;
      std::ptrdiff_t offset = 0;
      bool match = false;
    };
    constexpr std::size_t kEntries = 16;
    thread_local Entry cache[kEntries];
    const std::type_info* type = &typeid(*c);
    Entry& e = cache[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kEntries];
    if (e.type != type) {
      T* t = dynamic_cast<T*>(c);
      e.type = type;
      e.match = t != nullptr;
      e.offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0;
      return t;
    }
    return e.match ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset) : nullptr;
  }
}

template <class T>
const T* componentCast(const Component* c) {
  return componentCast<const T>(const_cast<Component*>(c));
}

}  // namespace engine
