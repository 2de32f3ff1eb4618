// The world's ordered lists of bodies, colliders and joints: kept in the order they were added
// (the order they are synced and stepped in), with removal in constant time. Each element keeps
// its own slot number (`Access::slot(item)`); a removal leaves a hole that iteration skips, and
// an addition closes the holes, in order, once they are half the list or before the list grows.
// Tearing down a large scene erased every element from an ordered vector one by one, which made
// it quadratic.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace engine::physics2d {

template <class T, class Access>
class SlotList {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T* const&;

    Iterator() = default;
    Iterator(T* const* at, T* const* end) : at_(at), end_(end) { skip(); }
    reference operator*() const { return *at_; }
    Iterator& operator++() {
      ++at_;
      skip();
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const Iterator& o) const { return at_ == o.at_; }

   private:
    void skip() {
      while (at_ != end_ && *at_ == nullptr) ++at_;
    }
    T* const* at_ = nullptr;
    T* const* end_ = nullptr;
  };

  [[nodiscard]] bool contains(const T& item) const {
    const std::int32_t s = Access::slot(const_cast<T&>(item));
    return s >= 0 && static_cast<std::size_t>(s) < items_.size() && items_[static_cast<std::size_t>(s)] == &item;
  }
  // Appends at the end unless already listed.
  void add(T& item) {
    if (contains(item)) return;
    // Holes are closed before the list would grow, so it never needs more room than the
    // most items it held at once (a warm list adds without allocating).
    if (holes_ > 0 && (holes_ * 2 >= items_.size() || items_.size() == items_.capacity())) compact();
    Access::slot(item) = static_cast<std::int32_t>(items_.size());
    items_.push_back(&item);
  }
  void remove(T& item) {
    if (!contains(item)) return;
    const auto s = static_cast<std::size_t>(Access::slot(item));
    Access::slot(item) = -1;
    if (s + 1 == items_.size()) {
      items_.pop_back();
      while (!items_.empty() && items_.back() == nullptr) {
        items_.pop_back();
        --holes_;
      }
      return;
    }
    items_[s] = nullptr;
    ++holes_;
  }
  [[nodiscard]] std::size_t size() const { return items_.size() - holes_; }
  [[nodiscard]] bool empty() const { return size() == 0; }
  [[nodiscard]] Iterator begin() const { return {items_.data(), items_.data() + items_.size()}; }
  [[nodiscard]] Iterator end() const {
    return {items_.data() + items_.size(), items_.data() + items_.size()};
  }

 private:
  void compact() {
    std::size_t out = 0;
    for (T* p : items_) {
      if (p == nullptr) continue;
      Access::slot(*p) = static_cast<std::int32_t>(out);
      items_[out++] = p;
    }
    items_.resize(out);
    holes_ = 0;
  }

  std::vector<T*> items_;
  std::size_t holes_ = 0;
};

}  // namespace engine::physics2d
