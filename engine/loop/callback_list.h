// An ordered list of behaviours receiving one per-frame hook, sorted by (execution order, time
// enabled). Safe against changes during a walk: removals blank the entry, additions wait until
// the walk ends (so a component enabled during a phase is called from the next phase on).
#pragma once
#include <cstdint>
#include <vector>

namespace engine {

class HostBehaviour;

class CallbackList {
 public:
  void add(HostBehaviour* b, int order, std::uint64_t serial);
  void remove(HostBehaviour* b);
  template <class F>
  void forEach(F&& fn) {
    ++walking_;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
      HostBehaviour* b = entries_[i].b;
      if (b) fn(*b);
    }
    if (--walking_ == 0) settle();
  }
  std::size_t size() const;
  bool contains(const HostBehaviour* b) const;
  void clear();

 private:
  struct Entry {
    HostBehaviour* b;
    int order;
    std::uint64_t serial;
  };
  void insertSorted(const Entry& e);
  void settle();

  std::vector<Entry> entries_;
  std::vector<Entry> pending_;
  int walking_ = 0;
  bool holes_ = false;
};

}  // namespace engine
