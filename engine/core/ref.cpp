#include "engine/core/ref.h"

#include <vector>

namespace engine {
namespace {
thread_local CloneContext* t_active = nullptr;
}

CloneContext::CloneContext() : previous_(t_active) { t_active = this; }
CloneContext::~CloneContext() { t_active = previous_; }
CloneContext* CloneContext::active() { return t_active; }

void CloneContext::remapAll(const std::unordered_map<const Object*, Object*>& map) {
  // Remapping assigns Refs (no copy construction), so the table does not change meanwhile;
  // take a copy anyway so nothing can invalidate the walk.
  std::vector<std::pair<void*, Remap>> items(refs_.begin(), refs_.end());
  CloneContext* self = t_active;
  t_active = previous_;  // assignments below must not record
  for (auto& [ref, fn] : items) fn(ref, map);
  t_active = self;
}

}  // namespace engine
