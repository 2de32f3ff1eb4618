/*
 * Recycles element lists through a shared pool so that their storage is reused. A list is obtained
 * with getInstance(), filled with add(), walked once with moveNext() and current(), then emptied
 * and handed back by reset().
 */
#include "framework/routines/reuseable_enumerable.h"

#include "engine/base/exceptions.h"
#include "engine/base/static_reset.h"

namespace Vt::Essentials {

namespace {
std::vector<std::shared_ptr<ReuseableEnumerable>>& pool() {
  static std::vector<std::shared_ptr<ReuseableEnumerable>> p;
  return p;
}
const engine::StaticResetEntry resetPool{"Vt.Essentials.ReuseableEnumerable", [] { pool().clear(); }};

// Lets the engine's scheduler walk a pooled list through the usual enumerator interface.
class Forwarder final : public engine::IEnumerator {
 public:
  // Shares ownership so the list outlives the walk. The position stays in the list itself, so two
  // forwarders of one list advance the same index.
  explicit Forwarder(std::shared_ptr<ReuseableEnumerable> e) : e_(std::move(e)) {}
  bool moveNext() override { return e_->moveNext(); }
  engine::Yielded& current() override { return e_->current(); }

 private:
  std::shared_ptr<ReuseableEnumerable> e_;
};
}  // namespace

ReuseableEnumerable::ReuseableEnumerable() { elements_.reserve(10); }

std::shared_ptr<ReuseableEnumerable> ReuseableEnumerable::getInstance() {
  auto& p = pool();
  if (p.empty()) return std::make_shared<ReuseableEnumerable>();
  auto e = std::move(p.back());
  p.pop_back();
  return e;
}

std::size_t ReuseableEnumerable::poolSize() { return pool().size(); }
void ReuseableEnumerable::clearPool() { pool().clear(); }

void ReuseableEnumerable::add(engine::Yielded element) {
  if (index_ != -1) throw engine::InvalidOperationError("Already started to enumerate.");
  elements_.push_back(std::move(element));
}

std::unique_ptr<engine::IEnumerator> ReuseableEnumerable::enumerator() {
  return std::make_unique<Forwarder>(shared_from_this());
}

bool ReuseableEnumerable::moveNext() {
  // Stops one past the end: with two elements index_ runs -1, 0, 1, 2 and stays at 2. The cast to
  // int matters, as -1 compared with an unsigned size would count as huge.
  if (index_ < static_cast<int>(elements_.size())) ++index_;
  return index_ < static_cast<int>(elements_.size());
}

engine::Yielded& ReuseableEnumerable::current() {
  if (index_ < 0 || index_ >= static_cast<int>(elements_.size()))
    throw engine::InvalidOperationError("Enumeration has either not started or has already finished.");
  return elements_[static_cast<std::size_t>(index_)];
}

// Call once per use: a second call would pool the same list twice, and getInstance() could hand it
// to two users.
void ReuseableEnumerable::reset() {
  elements_.clear();
  index_ = -1;
  pool().push_back(shared_from_this());
}

}  // namespace Vt::Essentials
