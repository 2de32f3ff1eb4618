// How a humanoid starts: its body and intent, the pelvis rotations and velocity its body takes
// when first enabled, and its facing. Saved as 25 bytes; the intent comes last and may be
// missing in older data (it then stays Upright).
#pragma once
#include "engine/base/math/vec2.h"
#include "entities/humanoid/humanoid_state.h"
#include "persistence/serializer/host_serializer.h"

namespace Morn::Entities::Humanoid {

class PhysicsEntity_Humanoid_StartConfiguration final : public Vt::Serializer::ICustomHostSerialization {
 public:
  static constexpr std::size_t kHostMinBytes = 21;

  PhysicsEntity_Humanoid_StartConfiguration() = default;
  PhysicsEntity_Humanoid_StartConfiguration(Humanoid::PhysicsSetup setup, Humanoid::Intent intent,
                                            float topPelvisRotation, float bottomPelvisRotation,
                                            engine::Vec2 velocity, bool flipped)
      : _physicsSetup(setup), _intent(intent), _topPelvisRotation(topPelvisRotation),
        _bottomPelvisRotation(bottomPelvisRotation), _velocity(velocity), _flipped(flipped) {}

  [[nodiscard]] Humanoid::PhysicsSetup physicsSetup() const { return _physicsSetup; }
  [[nodiscard]] Humanoid::Intent intent() const { return _intent; }
  [[nodiscard]] float topPelvisRotation() const { return _topPelvisRotation; }
  [[nodiscard]] float bottomPelvisRotation() const { return _bottomPelvisRotation; }
  [[nodiscard]] engine::Vec2 velocity() const { return _velocity; }
  [[nodiscard]] bool flipped() const { return _flipped; }

  void serialize(Vt::Serializer::HostSerializer& s) const override;
  void deserialize(Vt::Serializer::HostSerializer& s) override;

 private:
  Humanoid::PhysicsSetup _physicsSetup = Humanoid::PhysicsSetup::Capsule;
  Humanoid::Intent _intent = Humanoid::Intent::Upright;
  float _topPelvisRotation = 0.0f;
  float _bottomPelvisRotation = 0.0f;
  engine::Vec2 _velocity{};
  bool _flipped = false;
};

}  // namespace Morn::Entities::Humanoid
