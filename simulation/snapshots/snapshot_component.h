// The contracts of components that snapshots collect: a callback before recording, optional
// callbacks around a whole snapshot, and an optional replacement of the store key.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/host_behaviour.h"

namespace Vt::Snapshots {

class ISnapshotComponent {
 public:
  virtual ~ISnapshotComponent() = default;
  // Right before the component's members are recorded (never before a restore).
  virtual void beforeSnapshot() = 0;
};

// A callback taking the snapshot id; empty means "nothing to do".
using SnapshotCallback = std::function<void(int32_t)>;

class IComplexComponentSnapshot {
 public:
  virtual ~IComplexComponentSnapshot() = default;
  virtual SnapshotCallback beforeCreateSnapshot() const = 0;
  virtual SnapshotCallback afterRestoreSnapshot() const = 0;
};

// Replaces the engine's instance id as the component's key in the store.
class ICustomSnapshotInstanceId {
 public:
  virtual ~ICustomSnapshotInstanceId() = default;
  virtual int32_t instanceID() const = 0;
};

// Engine script component that takes part in snapshots.
class ASnapshotComponent : public engine::HostBehaviour, public ISnapshotComponent {
  ENGINE_TYPE(ASnapshotComponent, "Vt.Snapshots.ASnapshotComponent", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<ASnapshotComponent>& t) { t.notAddable(); }

  ASnapshotComponent() = default;
  ASnapshotComponent(const ASnapshotComponent& o) : engine::HostBehaviour(o) {}
  void beforeSnapshot() override {}
};

}  // namespace Vt::Snapshots
