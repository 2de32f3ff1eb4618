/*
 * Flattens nested routines into one sequence by keeping a stack of levels and advancing only the
 * innermost. moveNext() steps the current level, pushes when the element is itself an enumerable
 * or enumerator, pops through exhausted() when the level ends, and returns at the first element it
 * cannot descend into. current() refers straight to the element held by that level, so its result
 * must be used before the next moveNext().
 */
#include "framework/routines/enumerator.h"

#include "engine/base/exceptions.h"
#include "framework/routines/reuseable_enumerable.h"

namespace Vt::Essentials {

const std::shared_ptr<engine::IEnumerable>& Enumerator::enumerableDoNothing() { return engine::emptyEnumerable(); }

bool Enumerator::isDoNothing(const engine::Yielded& element) {
  if (auto* e = std::get_if<std::shared_ptr<engine::IEnumerable>>(&element)) return *e == enumerableDoNothing();
  if (auto* r = std::get_if<std::unique_ptr<engine::IEnumerator>>(&element)) {
    // A null enumerator counts as empty, so push() never receives one.
    if (!*r) return true;
    if (auto* routine = dynamic_cast<engine::Routine*>(r->get())) return routine->done();
  }
  return false;
}

std::unique_ptr<RecursiveEnumerator> Enumerator::recursive(std::unique_ptr<engine::IEnumerator> routine) {
  return std::make_unique<RecursiveEnumerator>(std::move(routine));
}

RecursiveEnumerator::RecursiveEnumerator(std::unique_ptr<engine::IEnumerator> root) {
  // Read before the move, which leaves root null.
  current_.it = root.get();
  current_.owned = std::move(root);
}

RecursiveEnumerator::RecursiveEnumerator(std::shared_ptr<engine::IEnumerable> root) {
  if (!root || root == Enumerator::enumerableDoNothing()) return;
  if (auto r = std::dynamic_pointer_cast<ReuseableEnumerable>(root)) {
    current_.it = r.get();
    current_.reusable = std::move(r);
  } else {
    current_.owned = root->enumerator();
    current_.it = current_.owned.get();
  }
}

RecursiveEnumerator::RecursiveEnumerator(engine::Routine root) : rootRoutine_(std::move(root)) {
  // A finished routine leaves `it` null, which moveNext() treats as the end.
  if (!rootRoutine_.done()) current_.it = &rootRoutine_;
}

RecursiveEnumerator::~RecursiveEnumerator() = default;

void RecursiveEnumerator::reset() { throw engine::NotSupportedError("Resetting a flattened routine is not supported."); }

engine::Yielded& RecursiveEnumerator::current() { return *element_; }

void RecursiveEnumerator::push(engine::Yielded& element) {
  Level next;
  if (auto* e = std::get_if<std::shared_ptr<engine::IEnumerable>>(&element)) {
    if (auto r = std::dynamic_pointer_cast<ReuseableEnumerable>(*e)) {
      next.it = r.get();
      next.reusable = std::move(r);
    } else {
      next.owned = (*e)->enumerator();
      next.it = next.owned.get();
    }
  } else {
    auto& u = std::get<std::unique_ptr<engine::IEnumerator>>(element);
    next.owned = std::move(u);
    next.it = next.owned.get();
  }
  // With kInline at 4, parents at depths 0 to 3 go into inline_ and the fifth goes to stack_.
  // exhausted() mirrors this: depth_ 5 drops to 4, which is not below 4, so the parent comes from
  // stack_.
  if (depth_ < kInline)
    inline_[depth_] = std::move(current_);
  else
    stack_.push_back(std::move(current_));
  ++depth_;
  current_ = std::move(next);
}

// The current level is at its end: hand a walked pooled list back, return to the parent.
bool RecursiveEnumerator::exhausted() {
  if (current_.reusable) {
    // Taken out first, so the level no longer holds the list once reset() offers it for reuse.
    auto r = std::move(current_.reusable);
    r->reset();
  }
  if (depth_ == 0) {
    // An empty level has a null `it`, so later moveNext() calls return false without touching the
    // finished root.
    current_ = Level{};
    return true;
  }
  --depth_;
  if (depth_ < kInline) {
    current_ = std::move(inline_[depth_]);
  } else {
    current_ = std::move(stack_.back());
    stack_.pop_back();
  }
  return false;
}

bool RecursiveEnumerator::moveNext() {
  // Without this, current() would still point at the previous element after the sequence ends.
  element_ = &none_;
  for (;;) {
    if (!current_.it) return false;
    if (!current_.it->moveNext()) {
      if (exhausted()) return false;
      continue;
    }
    engine::Yielded& y = current_.it->current();
    if (Enumerator::isDoNothing(y)) continue;
    if (std::holds_alternative<std::shared_ptr<engine::IEnumerable>>(y) ||
        std::holds_alternative<std::unique_ptr<engine::IEnumerator>>(y)) {
      if (std::holds_alternative<std::shared_ptr<engine::IEnumerable>>(y) &&
          !std::get<std::shared_ptr<engine::IEnumerable>>(y)) {
        element_ = &y;  // a null enumerable is unsupported; the runner reports it
        return true;
      }
      push(y);
      continue;
    }
    element_ = &y;
    return true;
  }
}

}  // namespace Vt::Essentials

