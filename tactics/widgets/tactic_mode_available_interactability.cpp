/*
 * Makes a control interactable only when the level has both a registered survivor and an active
 * waypoint. Enabling waits for the scene to be read and then votes; later service changes vote
 * again.
 */
#include "tactics/widgets/tactic_mode_available_interactability.h"

#include "scenes/serialization/vt_scene_serialization.h"
#include "scenes/service/scene_deserializer.h"
#include "tactics/areas/waypoint.h"
#include "tactics/characters/character_registry.h"

namespace Morn::Tactics {

engine::Routine TacticModeAvailableInteractability::awakeEx() {
  co_yield WaitAll{Interactability<>::awakeEx(), getService(characterRegistry, {}, false, true, true)};
}

void TacticModeAvailableInteractability::onEnableEx() {
  Interactability<>::onEnableEx();
  // Reset on each enabling, so service changes cast no vote until the callback has run.
  sceneRead_ = false;
  Vt::GameSDK::SceneDeserializer::callOnSceneDeserialized(
      [this] {
        sceneRead_ = true;
        Evaluate();
      },
      this);
}

// Survivors register after the file is read, so registry changes vote again.
void TacticModeAvailableInteractability::onServiceChanged() {
  Interactability<>::onServiceChanged();
  if (sceneRead_) Evaluate();
}

void TacticModeAvailableInteractability::Evaluate() {
  bool waypoint = false;
  // Without a root object no waypoint is found and the vote is false.
  if (engine::SceneObject* root = Vt::Serializer::VtSceneSerialization::deserializationRootObject())
    for (Waypoint* w : root->getComponentsInChildren<Waypoint>(false))
      if (w->isActiveAndEnabled()) {
        waypoint = true;
        break;
      }
  const bool survivor = characterRegistry && !characterRegistry->levelCharacters().empty();
  // Votes false as well as true, so losing the last survivor disables the control again.
  setInteractable(survivor && waypoint);
}

}  // namespace Morn::Tactics
