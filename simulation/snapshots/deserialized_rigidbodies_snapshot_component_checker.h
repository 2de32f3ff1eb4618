// Reports every non-static 2D body of the level that lacks its snapshot adapter, once the
// level's scene file has been read. Changes nothing.
#pragma once
#include "engine/core/host_behaviour.h"

namespace Vt::Snapshots {

class DeserializedRigidbodiesSnapshotComponentChecker : public engine::HostBehaviour {
  ENGINE_TYPE(DeserializedRigidbodiesSnapshotComponentChecker,
              "Vt.Snapshots.DeserializedRigidbodiesSnapshotComponentChecker", engine::HostBehaviour)

 public:
  DeserializedRigidbodiesSnapshotComponentChecker() = default;
  DeserializedRigidbodiesSnapshotComponentChecker(const DeserializedRigidbodiesSnapshotComponentChecker& o)
      : engine::HostBehaviour(o) {}
  static void check();

 protected:
  void onCreate() override;
};

}  // namespace Vt::Snapshots
