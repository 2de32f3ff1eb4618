// A pooled list of routine elements that is its own enumerator; the routine runner returns it
// to the pool once it has walked it to the end (the argument lists of `waitAll`).
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/async/yielded.h"

namespace Vt::Essentials {

class ReuseableEnumerable final : public engine::IEnumerable,
                                  public engine::IEnumerator,
                                  public std::enable_shared_from_this<ReuseableEnumerable> {
 public:
  // From the pool, or a new one when the pool is empty.
  static std::shared_ptr<ReuseableEnumerable> getInstance();
  static std::size_t poolSize();
  static void clearPool();

  // Only before enumeration started; else InvalidOperationError "Already started to enumerate.".
  void add(engine::Yielded element);
  std::size_t count() const { return elements_.size(); }
  int index() const { return index_; }

  // The engine's scheduler walks it through a forwarding enumerator; the framework's runner
  // walks the instance itself.
  std::unique_ptr<engine::IEnumerator> enumerator() override;
  bool moveNext() override;
  // InvalidOperationError outside the elements.
  engine::Yielded& current() override;
  // Empties it, index -1, back to the pool.
  void reset();

  ReuseableEnumerable();  // use getInstance()
  ReuseableEnumerable(const ReuseableEnumerable&) = delete;
  ReuseableEnumerable& operator=(const ReuseableEnumerable&) = delete;

 private:
  std::vector<engine::Yielded> elements_;
  int index_ = -1;
};

}  // namespace Vt::Essentials
