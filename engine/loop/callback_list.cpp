/*
 * Keeps behaviours sorted by execution order, then serial, while letting the list change during a
 * walk. A walk raises walking_; until the outermost one ends, add() parks new entries in pending_
 * and remove() only blanks pointers. settle() then drops the blanks and merges what was parked.
 */
#include "engine/loop/callback_list.h"

#include <algorithm>

namespace engine {

void CallbackList::insertSorted(const Entry& e) {
  auto it = std::upper_bound(entries_.begin(), entries_.end(), e, [](const Entry& a, const Entry& b) {
    return a.order != b.order ? a.order < b.order : a.serial < b.serial;
  });
  entries_.insert(it, e);
}

void CallbackList::add(HostBehaviour* b, int order, std::uint64_t serial) {
  if (walking_ > 0)
    pending_.push_back({b, order, serial});
  else
    insertSorted({b, order, serial});
}

void CallbackList::remove(HostBehaviour* b) {
  for (auto& e : pending_)
    if (e.b == b) e.b = nullptr;
  // Blanking keeps every index valid for a walk in progress; erasing here would shift the entries
  // and make forEach() skip one.
  for (auto& e : entries_)
    if (e.b == b) {
      e.b = nullptr;
      holes_ = true;
    }
  if (walking_ == 0) settle();
}

void CallbackList::settle() {
  if (holes_) {
    std::erase_if(entries_, [](const Entry& e) { return e.b == nullptr; });
    holes_ = false;
  }
  if (!pending_.empty()) {
    for (auto& e : pending_)
      if (e.b) insertSorted(e);
    pending_.clear();
  }
}

std::size_t CallbackList::size() const {
  std::size_t n = 0;
  for (auto& e : entries_) n += e.b != nullptr;
  for (auto& e : pending_) n += e.b != nullptr;
  return n;
}

bool CallbackList::contains(const HostBehaviour* b) const {
  for (auto& e : entries_)
    if (e.b == b) return true;
  for (auto& e : pending_)
    if (e.b == b) return true;
  return false;
}

void CallbackList::clear() {
  entries_.clear();
  pending_.clear();
  holes_ = false;
}

}  // namespace engine
