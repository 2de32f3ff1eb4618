// What a humanoid is doing (`Intent`) paired with the body that carries it (`PhysicsSetup`),
// and the events that move it from one state to the next.
#pragma once
#include <cstdint>
#include <string>

#include "engine/base/enum.h"
#include "persistence/serializer/host_serializer.h"

namespace Morn::Entities::Humanoid {

ENGINE_ENUM_TYPED(Intent, int32_t, (Upright, 0), (HuddlingRagdoll, 1), (Ragdoll, 2), (Jumping, 3), (Crouching, 4),
                  (Climbing, 5), (MeleeAttacking, 6), (Teleporting, 7), (Falling, 8), (Severed, 9), (Gibbed, 10),
                  (Interacting, 11), (RidingPickup, 12))

ENGINE_ENUM_TYPED(PhysicsSetup, int32_t, (Capsule, 0), (Ragdoll, 1), (Gibbed, 2))

ENGINE_ENUM_TYPED(TransitionEvent, int32_t, (BecameAirborne, 0), (Landed, 1), (RestingAndGrounded, 2),
                  (TriangleShapeReached, 3), (Jumped, 4), (Crouched, 5), (Climbed, 6), (MeleeAttacked, 7),
                  (Teleported, 8), (Interacted, 9), (Done, 10), (Hit, 11), (BodyPartDestroyed, 12),
                  (TorsoGibbed, 13), (Stumbled, 14))

// A value; saved as the intent then the setup, two little-endian int32 (8 bytes, no tag).
class HumanoidState final : public Vt::Serializer::ICustomHostSerialization {
 public:
  static constexpr std::size_t kHostMinBytes = 8;

  constexpr HumanoidState() = default;
  constexpr HumanoidState(Humanoid::Intent intent, Humanoid::PhysicsSetup physicsSetup)
      : intent_(intent), physicsSetup_(physicsSetup) {}

  [[nodiscard]] constexpr Humanoid::Intent intent() const { return intent_; }
  [[nodiscard]] constexpr Humanoid::PhysicsSetup physicsSetup() const { return physicsSetup_; }

  constexpr bool operator==(const HumanoidState& o) const {
    return intent_ == o.intent_ && physicsSetup_ == o.physicsSetup_;
  }

  // "Upright [Capsule]".
  [[nodiscard]] std::string toString() const;

  void serialize(Vt::Serializer::HostSerializer& s) const override;
  void deserialize(Vt::Serializer::HostSerializer& s) override;

 private:
  Humanoid::Intent intent_ = Humanoid::Intent::Upright;
  Humanoid::PhysicsSetup physicsSetup_ = Humanoid::PhysicsSetup::Capsule;
};

}  // namespace Morn::Entities::Humanoid
