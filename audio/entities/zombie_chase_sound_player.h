// While zombies chase a target, a random one of them cries "ZombieChasing" every few seconds
// of simulation time.
#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/host_behaviour.h"

#include "engine/core/ref.h"

namespace Morn::Entities::Humanoid {
class PhysicsEntity_Humanoid;
}
namespace Morn::StimulusSystem {
class StimulusAgent;
}

namespace Morn::Sound {

class ZombieChaseSoundPlayer : public engine::HostBehaviour {
  ENGINE_TYPE(ZombieChaseSoundPlayer, "Morn.Sound.ZombieChaseSoundPlayer", engine::HostBehaviour)

 public:
  enum class PlayerState { NoChasingZombies = 0, PlaybackPending = 1 };
  static constexpr const char* kChasingItem = "ZombieChasing";

  ZombieChaseSoundPlayer() = default;
  ZombieChaseSoundPlayer(const ZombieChaseSoundPlayer& o)
      : HostBehaviour(o), minimumDelay(o.minimumDelay), maximumDelay(o.maximumDelay) {}

  float minimumDelay = 3.0f;
  float maximumDelay = 12.0f;
  PlayerState State = PlayerState::NoChasingZombies;
  float NextPlayTime = std::numeric_limits<float>::max();
  [[nodiscard]] int AliveAndChasingZombiesCount() const { return static_cast<int>(aliveAndChasing_.size()); }
  // One step of the rule at simulation time `now` (called once per simulation step).
  void Handle(float now);

 protected:
  void onStart() override;
  void onFixedStep() override;

 private:
  float nextTime(float now) const;
  std::vector<Entities::Humanoid::PhysicsEntity_Humanoid*> aliveAndChasing_;
  std::vector<engine::Ref<StimulusSystem::StimulusAgent>> agents_;
  int stepsSinceLookup_ = 0;
  std::uint64_t lookupVersion_ = 0;  // the hierarchy's version at the last look-up
  int lastStep_ = -1;
};

}  // namespace Morn::Sound
