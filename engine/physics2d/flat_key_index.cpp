/*
 * Open addressing with linear probing: a key's hash picks a starting entry, and the walk goes on
 * to the key or to the first free entry. The walk ends because insertion keeps at least half the
 * entries free. Single keys cannot be removed, so no gap opens in a chain before everything is
 * cleared.
 */
#include "engine/physics2d/flat_key_index.h"

namespace engine::physics2d {

std::size_t FlatKeyIndex::home(std::uint64_t key) const {
  // splitmix64 finaliser: pointers and packed id pairs both spread well.
  key ^= key >> 30;
  key *= 0xbf58476d1ce4e5b9ull;
  key ^= key >> 27;
  key *= 0x94d049bb133111ebull;
  key ^= key >> 31;
  // The mask replaces a modulo, so the table must be non-empty and its size a power of two.
  return static_cast<std::size_t>(key) & (entries_.size() - 1);
}

std::int32_t FlatKeyIndex::find(std::uint64_t key) const {
  if (entries_.empty()) return kAbsent;
  const std::size_t mask = entries_.size() - 1;
  for (std::size_t i = home(key);; i = (i + 1) & mask) {
    const Entry& e = entries_[i];
    if (e.value == kAbsent) return kAbsent;
    if (e.key == key) return e.value;
  }
}

std::int32_t FlatKeyIndex::insert(std::uint64_t key, std::int32_t value) {
  // With 64 entries the 33rd key gives 66 > 64, and the table doubles first.
  if ((used_.size() + 1) * 2 > entries_.size()) grow();
  const std::size_t mask = entries_.size() - 1;
  for (std::size_t i = home(key);; i = (i + 1) & mask) {
    Entry& e = entries_[i];
    // kAbsent marks a free entry, so it must not be stored as a value.
    if (e.value == kAbsent) {
      e.key = key;
      e.value = value;
      used_.push_back(static_cast<std::uint32_t>(i));
      return value;
    }
    if (e.key == key) return e.value;
  }
}

void FlatKeyIndex::clear() {
  for (std::uint32_t i : used_) entries_[i] = Entry{};
  used_.clear();
}

void FlatKeyIndex::reserve(std::size_t count) {
  std::size_t want = entries_.empty() ? 64 : entries_.size();
  while (want < count * 2) want *= 2;
  if (want != entries_.size()) rehash(want);
}

void FlatKeyIndex::grow() { rehash(entries_.empty() ? 64 : entries_.size() * 2); }

void FlatKeyIndex::rehash(std::size_t entryCount) {
  std::vector<Entry> old;
  // Swapped out first, so that insert below fills the new table and rebuilds used_.
  old.swap(entries_);
  entries_.assign(entryCount, Entry{});
  std::vector<std::uint32_t> oldUsed;
  oldUsed.swap(used_);
  used_.reserve(entries_.size() / 2);
  for (std::uint32_t i : oldUsed) insert(old[i].key, old[i].value);
}

}  // namespace engine::physics2d
