// A portal carries a survivor along a path from one place to another in a fixed number of steps,
// from the entry directions it allows and as often as its usage count lets; named events along
// the path are handed to the traveller as it passes them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "entities/directions/direction.h"
#include "entities/base/physics_entity_interfaces.h"
#include "entities/portals/spline_path.h"
#include "simulation/snapshots/snapshot_component.h"

namespace Morn::Entities::Portals {

struct PortalEvent {
  std::string eventName;
  float normalizedPosition = 0.0f;  // fraction of the path, 0..1
};

class Portal : public Vt::Snapshots::ASnapshotComponent {
  ENGINE_TYPE(Portal, "Portal", Vt::Snapshots::ASnapshotComponent)

 public:
  static void reflect(engine::TypeBuilder<Portal>& t);
  static void registerSceneMembers();

  Portal() = default;
  Portal(const Portal& o);

  [[nodiscard]] int32_t portalDurationSteps() const { return _portalDurationSteps; }
  [[nodiscard]] const std::vector<Directions::Direction>& useableDirections() const { return _useableDirections; }
  [[nodiscard]] int32_t usageCount() const { return _usageCount; }
  [[nodiscard]] Directions::Direction splineDirection() const { return _splineDirection; }
  [[nodiscard]] SplinePath* spline() const { return _spline.get(); }
  [[nodiscard]] int32_t usedCount() const { return usedCnt; }
  void setUsedCount(int32_t value) { usedCnt = value; }

  [[nodiscard]] bool canBeUsed(Directions::Direction direction) const;
  // Refused with a logged error when the portal cannot be used from that direction.
  void usePortal(IPortalUseableEntity& entity, Directions::Direction entryDirection);
  void exitPortal(IPortalUseableEntity& entity);
  // Hands over the events passed between the two path values.
  void triggerEvents(IPortalUseableEntity& entity, float oldValue, float newValue) const;

  std::vector<PortalEvent> portalEvents;
  int32_t _portalDurationSteps = 0;
  std::vector<Directions::Direction> _useableDirections;
  int32_t _usageCount = -1;  // -1: unlimited
  int32_t usedCnt = 0;
  Directions::Direction _splineDirection = Directions::Direction::Up;
  int32_t RefID = 0;
  engine::Ref<SplinePath> _spline;
};

}  // namespace Morn::Entities::Portals
