/*
 * Turns clicks into layer state changes or a level load; each handler does nothing without its
 * Source.
 */
#include "levels/play/play_buttons.h"

#include "engine/base/log.h"
#include "scenes/fader/scene_fader.h"

namespace Vt::GameSDK::Levels {

void PauseButton::onClicked() {
  Essentials::StateManager* m = Source.get();
  if (!m) return;
  // In any state other than these two, the click has no effect.
  if (m->isSet(simulateState)) {
    m->set(pauseState);
  } else if (m->isSet(pauseState)) {
    const bool handled = !allOutstandingDecisionsHandled || allOutstandingDecisionsHandled();
    m->set(handled ? simulateState : tacticState);
  }
}

void ResetButton::onClicked() {
  Essentials::StateManager* m = Source.get();
  if (!m) return;
  if (!m->isSet(simulateState)) m->set(simulateState);
  m->set(simulateState);
}

void NextButton::onClicked() {
  LevelsManager* m = Source.get();
  if (!m) return;
  Level* selected = m->selectedLevel();
  // Checked before nextLevel is dereferenced; without a selected level the main menu is loaded
  // too.
  if (selected && m->hasNextLevel(*selected)) {
    engine::detach(m->loadNewLevel(*m->nextLevel(*selected)), this);
    return;
  }
  SceneFader::loadSceneOrDirect(kMainMenuScene);
}

}  // namespace Vt::GameSDK::Levels
