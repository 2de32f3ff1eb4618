/*
 * Computes the box in which a source can be seen, by merging the bounds of its active colliders,
 * and moves the source's position to the centre of that box.
 */
#include "tactics/stimulus/visual_stimulus_source.h"

#include <algorithm>

namespace Morn::StimulusSystem {

void VisualStimulus_Source::updateUndrivenProperties() {
  // Expects position_ to hold the object's position on entry, since the offset is added to it and
  // the result is stored back.
  if (fixed_) {
    bounds_ = {position_ + fixedOffset_, fixedExtents_};
    position_ = bounds_.center;
    return;
  }
  if (currentColliders_.capacity() < colliders.size()) currentColliders_.reserve(colliders.size());
  currentColliders_.clear();
  for (const auto& ref : colliders) {
    engine::Collider2D* c = ref.get();
    if (c && c->isActiveAndEnabled()) currentColliders_.push_back(c);
  }
  // With no active collider the box shrinks to a point, which the sight test rejects.
  if (currentColliders_.empty()) {
    bounds_ = {position_, {0.0f, 0.0f}};
    return;
  }
  engine::Vec2 lo = currentColliders_.front()->boundsMin();
  engine::Vec2 hi = currentColliders_.front()->boundsMax();
  for (std::size_t i = 1; i < currentColliders_.size(); ++i) {
    const engine::Vec2 a = currentColliders_[i]->boundsMin();
    const engine::Vec2 b = currentColliders_[i]->boundsMax();
    lo = {std::min(lo.x, a.x), std::min(lo.y, a.y)};
    hi = {std::max(hi.x, b.x), std::max(hi.y, b.y)};
  }
  bounds_.center = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
  bounds_.extents = {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f};
  position_ = bounds_.center;
}

}  // namespace Morn::StimulusSystem
