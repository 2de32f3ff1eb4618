// Scratch vectors for a pass that may run again inside itself (an activation started by an
// enable handler of another one): each nesting depth leases its own vector, which keeps its
// capacity, so a pass allocates nothing once each depth has grown to its largest batch.
// One pool per pass and thread; a lease must end before the lease taken just before it.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

template <class T>
class NestedScratch {
 public:
  class [[nodiscard]] Lease {
   public:
    explicit Lease(NestedScratch& pool) : pool_(pool), items_(pool.take()) {}
    ~Lease() {
      items_.clear();
      --pool_.depth_;
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    std::vector<T>& operator*() const { return items_; }
    std::vector<T>* operator->() const { return &items_; }

   private:
    NestedScratch& pool_;
    std::vector<T>& items_;
  };

  [[nodiscard]] Lease lease() { return Lease(*this); }
  [[nodiscard]] std::size_t depth() const { return depth_; }

 private:
  std::vector<T>& take() {
    // Held by pointer: a new depth must not move the vectors leased by the outer passes.
    if (depth_ == levels_.size()) levels_.push_back(std::make_unique<std::vector<T>>());
    return *levels_[depth_++];
  }

  std::vector<std::unique_ptr<std::vector<T>>> levels_;
  std::size_t depth_ = 0;
};

}  // namespace engine
