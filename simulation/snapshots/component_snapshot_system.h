// Records and restores numbered snapshots of every snapshot component in the loaded scenes.
// The lists keep weak references: a component destroyed since its recording is skipped.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Vt::Snapshots {

class ComponentSnapshotSystem {
 public:
  static void createSnapshot(int32_t step);
  static void restoreSnapshot(int32_t step, bool logMissingWarning);
  static void clearSnapshots();
  // The ids that can be restored, in creation order.
  static const std::vector<int32_t>& createdSnapshots();
  // The components recorded under an id (empty when none).
  static const std::vector<engine::Ref<engine::Component>>& snapshotComponents(int32_t step);
  // Every snapshot component of the loaded scenes, inactive ones included, in the engine's order.
  static std::vector<engine::Component*> getSnapshotComponents();
};

}  // namespace Vt::Snapshots
