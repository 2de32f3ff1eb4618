// A live, allocation-free view of the registered entities whose run-time type is T (or derives
// from or implements T): evaluated anew on every walk, so it always shows the current
// registrations.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/core/component_cast.h"

namespace Morn::Entities {

class PhysicsEntity_Base;

namespace detail {
// The entity as a T, as dynamic_cast answers, through the engine's remembered component casts
// (entities are components; the views are walked several times every step).
template <class T, class E>
T* entityAs(E* e) {
  return e ? engine::componentCast<T>(static_cast<engine::Component*>(e)) : nullptr;
}
}  // namespace detail

template <class T>
class EntitiesOfType {
 public:
  using List = std::vector<PhysicsEntity_Base*>;

  class iterator {
   public:
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::forward_iterator_tag;

    iterator() = default;
    iterator(const List* list, std::size_t index) : list_(list), index_(index) { skip(); }
    T* operator*() const { return detail::entityAs<T>((*list_)[index_]); }
    iterator& operator++() {
      ++index_;
      skip();
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const iterator& o) const { return index_ == o.index_; }

   private:
    void skip() {
      while (list_ && index_ < list_->size() && detail::entityAs<T>((*list_)[index_]) == nullptr) ++index_;
    }
    const List* list_ = nullptr;
    std::size_t index_ = 0;
  };

  EntitiesOfType() = default;
  explicit EntitiesOfType(const List* list) : list_(list) {}

  [[nodiscard]] iterator begin() const { return iterator(list_, 0); }
  [[nodiscard]] iterator end() const { return iterator(list_, list_ ? list_->size() : 0); }
  [[nodiscard]] bool empty() const { return begin() == end(); }
  [[nodiscard]] int32_t count() const {
    int32_t n = 0;
    for (auto it = begin(); it != end(); ++it) ++n;
    return n;
  }

 private:
  const List* list_ = nullptr;
};

}  // namespace Morn::Entities
