// A map from 64-bit keys to dense slot numbers with open addressing, for per-step bookkeeping:
// clearing keeps the memory, so a warm table finds and inserts without allocating. Lookup
// only; nothing iterates it, so the order of what it indexes stays the caller's.
#pragma once
#include <cstdint>
#include <vector>

namespace engine::physics2d {

class FlatKeyIndex {
 public:
  static constexpr std::int32_t kAbsent = -1;

  // Slot number stored for `key`, or kAbsent.
  [[nodiscard]] std::int32_t find(std::uint64_t key) const;
  // Stores `value` for a new key and returns it; for a known key returns the stored value.
  std::int32_t insert(std::uint64_t key, std::int32_t value);
  // Forgets every key; keeps the capacity.
  void clear();
  // Room for `count` keys without growing.
  void reserve(std::size_t count);
  [[nodiscard]] std::size_t size() const { return used_.size(); }

 private:
  struct Entry {
    std::uint64_t key = 0;
    std::int32_t value = kAbsent;
  };
  void grow();
  void rehash(std::size_t entryCount);
  [[nodiscard]] std::size_t home(std::uint64_t key) const;

  std::vector<Entry> entries_;        // size a power of two, at most half full
  std::vector<std::uint32_t> used_;   // entries to reset on clear
};

}  // namespace engine::physics2d
