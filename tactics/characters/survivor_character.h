// The character a survivor plays: placed on the survivor's object, it finds the authored
// character by id and lists the pair in the level's character registry while enabled.
#pragma once
#include <string>

#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"

namespace Morn::Entities::Humanoid {
class PhysicsEntity_Protagonist;
}

namespace Morn::Tactics {

class Character;

class SurvivorCharacter : public engine::HostBehaviour {
  ENGINE_TYPE(SurvivorCharacter, "Morn.Tactics.SurvivorCharacter", engine::HostBehaviour)

 public:
  SurvivorCharacter() = default;
  SurvivorCharacter(const SurvivorCharacter& o) : engine::HostBehaviour(o), characterId(o.characterId) {}

  std::string characterId;

  // The registered character, or none (unknown id, no survivor, no registry).
  [[nodiscard]] const Character* character() const { return registered_; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  const Character* registered_ = nullptr;
};

}  // namespace Morn::Tactics
