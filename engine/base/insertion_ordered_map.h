// Map that enumerates like the reference runtime's hash dictionary: insertion order while
// nothing is removed; a removal frees its slot and the next insert reuses the most recently
// freed slot, so the new entry shows up where the removed one was.
// Pointers and references into the map are invalidated by inserts (like std::vector).
#pragma once
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/exceptions.h"

namespace engine {

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class InsertionOrderedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<const K, V>;

 private:
  using Slot = std::optional<value_type>;

  template <bool Const>
  class Iter {
    using Slots = std::conditional_t<Const, const std::vector<Slot>, std::vector<Slot>>;

   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = InsertionOrderedMap::value_type;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const value_type&, value_type&>;
    using pointer = std::conditional_t<Const, const value_type*, value_type*>;

    Iter() = default;
    Iter(Slots* slots, size_t i) : slots_(slots), i_(i) { skip(); }
    operator Iter<true>() const { return Iter<true>(slots_, i_); }  // NOLINT: iterator -> const_iterator

    reference operator*() const { return *(*slots_)[i_]; }
    pointer operator->() const { return &*(*slots_)[i_]; }
    Iter& operator++() {
      ++i_;
      skip();
      return *this;
    }
    Iter operator++(int) {
      Iter t = *this;
      ++*this;
      return t;
    }
    bool operator==(const Iter& o) const { return i_ == o.i_; }
    size_t slotIndex() const { return i_; }

   private:
    void skip() {
      while (slots_ && i_ < slots_->size() && !(*slots_)[i_]) ++i_;
    }
    Slots* slots_ = nullptr;
    size_t i_ = 0;
  };

 public:
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;

  size_t size() const { return index_.size(); }
  bool empty() const { return index_.empty(); }

  iterator begin() { return iterator(&slots_, 0); }
  iterator end() { return iterator(&slots_, slots_.size()); }
  const_iterator begin() const { return const_iterator(&slots_, 0); }
  const_iterator end() const { return const_iterator(&slots_, slots_.size()); }

  bool contains(const K& key) const { return index_.find(key) != index_.end(); }

  V* find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &(*slots_[it->second]).second;
  }
  const V* find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &(*slots_[it->second]).second;
  }

  // Throws KeyNotFoundError like the indexer's getter.
  V& at(const K& key) {
    if (V* v = find(key)) return *v;
    throw KeyNotFoundError("The given key was not present in the dictionary.");
  }
  const V& at(const K& key) const {
    if (const V* v = find(key)) return *v;
    throw KeyNotFoundError("The given key was not present in the dictionary.");
  }

  // Adds when absent; returns false (and changes nothing) when the key exists.
  template <class... Args>
  bool tryAdd(const K& key, Args&&... args) {
    if (contains(key)) return false;
    place(key, std::forward<Args>(args)...);
    return true;
  }
  // Throws ArgumentError on a duplicate key.
  void add(const K& key, V value) {
    if (!tryAdd(key, std::move(value)))
      throw ArgumentError("An item with the same key has already been added.", "key");
  }
  // Indexer set: replaces the value in place (order kept) or adds.
  void set(const K& key, V value) {
    if (V* v = find(key)) {
      *v = std::move(value);
    } else {
      place(key, std::move(value));
    }
  }
  // Indexer get-or-default-insert (std::map style).
  V& operator[](const K& key) {
    if (V* v = find(key)) return *v;
    return place(key);
  }

  bool remove(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const size_t i = it->second;
    index_.erase(it);
    slots_[i].reset();
    free_.push_back(i);
    return true;
  }

  // Removes and hands out the value.
  std::optional<V> take(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    std::optional<V> out(std::move(slots_[it->second]->second));
    remove(key);
    return out;
  }

  void clear() {
    slots_.clear();
    free_.clear();
    index_.clear();
  }

  std::vector<K> keys() const {
    std::vector<K> out;
    out.reserve(size());
    for (const auto& [k, v] : *this) out.push_back(k);
    return out;
  }
  std::vector<V> values() const {
    std::vector<V> out;
    out.reserve(size());
    for (const auto& [k, v] : *this) out.push_back(v);
    return out;
  }

 private:
  template <class... Args>
  V& place(const K& key, Args&&... args) {
    size_t i;
    if (!free_.empty()) {
      i = free_.back();
      free_.pop_back();
    } else {
      i = slots_.size();
      slots_.emplace_back();
    }
    slots_[i].emplace(std::piecewise_construct, std::forward_as_tuple(key),
                      std::forward_as_tuple(std::forward<Args>(args)...));
    index_.emplace(key, i);
    return slots_[i]->second;
  }

  std::vector<Slot> slots_;
  std::vector<size_t> free_;  // most recently freed last
  std::unordered_map<K, size_t, Hash, Eq> index_;
};

}  // namespace engine
