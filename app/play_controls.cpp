#include "app/play_controls.h"

#include <algorithm>

#include "app/level_view.h"
#include "app/scene_ui.h"
#include "engine/scene/scene_registry.h"
#include "framework/states/layer_definition.h"
#include "framework/states/state_manager.h"
#include "levels/play/auto_unpause_simulation_when_paused_in_step0.h"
#include "levels/play/play_buttons.h"
#include "levels/play/quit_on_escape.h"
#include "tactics/decisions/decision_handler.h"

namespace app {

namespace {

using Vt::Essentials::LayerDefinition;
using Vt::Essentials::LayerDefinitionSettings;
using Vt::Essentials::LayerState;
using Vt::Essentials::LayerStateTransition;

void allowPauseAndRestart(const SceneFrame& f) {
  engine::Transform* t = f.root->transform().find("StateManager");
  auto* m = t ? t->sceneObject().getComponent<Vt::Essentials::StateManager>() : nullptr;
  if (!m) return;
  for (LayerDefinition& d : m->layerDefinitions) {
    if (d.layer() != kIngameLayer) continue;
    LayerDefinitionSettings s;
    s.layer = d.layer();
    s.state = d.state();
    s.allowedStates = d.allowedStates();
    if (std::find(s.allowedStates.begin(), s.allowedStates.end(), kPauseMode) == s.allowedStates.end())
      s.allowedStates.push_back(kPauseMode);
    s.clearStackOnEmptyStateSet = d.clearStackOnEmptyStateSet();
    s.cropStackLoops = d.cropStackLoops();
    s.allowSameStateTransitions = true;
    s.resetOnDisable = d.resetOnDisable;
    d = LayerDefinition(s);
  }
}

}  // namespace

void buildPlayControls(engine::SceneBuilder& b, const SceneFrame& f,
                       Vt::GameSDK::ConsistentPhysics::PhysicsStepper& stepper) {
  namespace L = Vt::GameSDK::Levels;
  allowPauseAndRestart(f);
  const LayerState pause(kIngameLayer, kPauseMode);
  const LayerState simulate(kIngameLayer, kSimulateMode);
  stepper.pauseLayerStates.push_back(pause);
  stepper.resetLayerStateTransitions.push_back(LayerStateTransition(kIngameLayer, kSimulateMode, kSimulateMode));

  auto& pauseButton = button(b, *f.canvas, "Pause", "Pause", {kPlayControlsX, kNextY + 2 * kPlayControlsStep}, kButtonQuiet);
  place(pauseButton, {kPlayControlsX, kNextY + 2 * kPlayControlsStep}, {140, 56});
  auto& p = pauseButton.addComponent<L::PauseButton>();
  p.pauseState = pause;
  p.simulateState = simulate;
  p.tacticState = LayerState(kIngameLayer, "TacticMode");
  // Pausing from the tactic state goes back to the run only once nobody waits for a decision.
  p.allOutstandingDecisionsHandled = [] {
    Morn::Tactics::DecisionHandler* h = Morn::Tactics::DecisionHandler::existingInstance();
    return h == nullptr || h->allOutstandingDecisionsHandled();
  };

  auto& resetButton = button(b, *f.canvas, "Reset", "Restart", {kPlayControlsX, kNextY + kPlayControlsStep}, kButtonQuiet);
  place(resetButton, {kPlayControlsX, kNextY + kPlayControlsStep}, {140, 56});
  resetButton.addComponent<L::ResetButton>().simulateState = simulate;

  auto& nextButton = button(b, *f.canvas, "Next", "Next", {kPlayControlsX, kNextY}, kButtonQuiet);
  place(nextButton, {kPlayControlsX, kNextY}, {140, 56});
  nextButton.addComponent<L::NextButton>();

  auto& controls = b.create("PlayControls", &f.root->transform());
  auto& unpause = controls.addComponent<L::AutoUnpauseSimulationWhenPausedInStep0>();
  unpause.pauseState = pause;
  unpause.simulateState = simulate;
  controls.addComponent<L::Quit>();
}

}  // namespace app
