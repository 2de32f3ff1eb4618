/*
 * Hides a list of colliders by depth on construction and restores them on disposal, skipping null
 * entries both times.
 */
#include "entities/overlap/exclude_from_overlap.h"

#include "entities/overlap/physics_helper.h"
#include "utils/veltane_profiling.h"

namespace Morn::Entities::Humanoid {

ExcludeFromOverlap::ExcludeFromOverlap(std::span<engine::Collider2D* const> colliders) : colliders_(colliders) {
  auto scope = Vt::Essentials::VeltaneProfiling::profile("OverlapExclusion");
  for (engine::Collider2D* c : colliders_)
    if (c) PhysicsHelper::setColliderDepth(*c, PhysicsHelper::noOverlapDepth);
}

void ExcludeFromOverlap::dispose() {
  if (isDisposed_) return;
  // Set before restoring, so the destructor does nothing after an explicit dispose. Colliders
  // return to overlapDepth, not to a remembered depth.
  isDisposed_ = true;
  auto scope = Vt::Essentials::VeltaneProfiling::profile("OverlapExclusion");
  for (engine::Collider2D* c : colliders_)
    if (c) PhysicsHelper::setColliderDepth(*c, PhysicsHelper::overlapDepth);
}

}  // namespace Morn::Entities::Humanoid
