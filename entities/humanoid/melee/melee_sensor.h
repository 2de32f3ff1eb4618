// Looks for the nearest attackable humanoid in a box in front of the attacker, not hidden
// behind a blocker, preferring an upper body as the point of impact.
#pragma once
#include "engine/core/host_behaviour.h"
#include "entities/humanoid/melee/melee_sensor_io.h"

namespace Morn::Entities::Humanoid {

class MeleeSensor : public engine::HostBehaviour {
  ENGINE_TYPE(MeleeSensor, "Morn.Entities.Humanoid.MeleeSensor", engine::HostBehaviour)

 public:
  // Names of the upper bodies of the capsule and the ragdoll.
  static constexpr const char* kCapsuleTopBodyName = "RB_CP_Top";
  static constexpr const char* kRagdollTopBodyName = "RB_RD_Top";

  MeleeSensor() = default;
  MeleeSensor(const MeleeSensor& o) = default;

  [[nodiscard]] MeleeSensorOutput updateSensor(const MeleeSensorInput& input);
};

}  // namespace Morn::Entities::Humanoid
