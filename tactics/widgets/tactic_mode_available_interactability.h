// Lets the player enter the tactic mode only in a level that has something to decide: once the
// level file is read, the control is interactable while a survivor is registered and the level
// holds an active waypoint.
#pragma once
#include "engine/core/ref.h"
#include "tactics/characters/character_registry.h"
#include "framework/ui/interactability/interactability.h"

namespace Morn::Tactics {



class TacticModeAvailableInteractability : public Vt::Essentials::Interactability<> {
  ENGINE_TYPE(TacticModeAvailableInteractability, "Morn.Tactics.TacticModeAvailableInteractability",
              Vt::Essentials::Interactability<>)

 public:
  // Votes now (after the level file was read).
  void Evaluate();

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onServiceChanged() override;

 private:
  engine::Ref<CharacterRegistry> characterRegistry;
  bool sceneRead_ = false;
};

}  // namespace Morn::Tactics
