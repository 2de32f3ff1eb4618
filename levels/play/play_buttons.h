// The controls of a run in the level scene: pause (or back to the open decisions), restart
// from the first step, and on to the next level of the table (or the main menu after the
// last). Every state is set without pushing the old one on the layer's stack.
#pragma once
#include <functional>

#include "framework/states/layer_state.h"
#include "framework/states/state_manager.h"
#include "framework/ui/buttons/vt_button.h"
#include "levels/manager/levels_manager.h"

namespace Vt::GameSDK::Levels {

class PauseButton : public Essentials::VtButton<Essentials::StateManager> {
  ENGINE_TYPE(PauseButton, "Vt.GameSDK.Levels.PauseButton", Essentials::VtButton<>)

 public:
  Essentials::LayerState pauseState;
  Essentials::LayerState simulateState;
  Essentials::LayerState tacticState;
  // Whether every waiting survivor's next decision slot is filled; unset: nothing is open.
  std::function<bool()> allOutstandingDecisionsHandled;

  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

class ResetButton : public Essentials::VtButton<Essentials::StateManager> {
  ENGINE_TYPE(ResetButton, "Vt.GameSDK.Levels.ResetButton", Essentials::VtButton<>)

 public:
  // Set once to enter it, then again: the same-state transition restarts the run.
  Essentials::LayerState simulateState;

  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

class NextButton : public Essentials::VtButton<LevelsManager> {
  ENGINE_TYPE(NextButton, "Vt.GameSDK.Levels.NextButton", Essentials::VtButton<>)

 public:
  static constexpr const char* kMainMenuScene = "MainMenu";
  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

}  // namespace Vt::GameSDK::Levels
