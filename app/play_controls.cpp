/*
 * Adds the pause, restart and next-level controls to a level scene that already has its frame. The
 * in-game layer is changed first, so that it accepts the pause state and a repeated simulate
 * state; then the stepper learns which state pauses it and which transition resets it. The buttons
 * and the un-pause component are given the same layer states and are not connected to the stepper
 * here. Both sides therefore meet only in those state values, which have to stay equal.
 */
#include "app/play_controls.h"

#include <algorithm>

#include "app/level_hud.h"
#include "app/level_view.h"
#include "app/scene_ui.h"
#include "core/localisation/localizer.h"
#include "engine/core/rect_transform.h"
#include "engine/scene/scene_registry.h"
#include "framework/ui/visibility/state_visibility.h"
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

// Without a "StateManager" object or its component this returns quietly and the rest of the
// controls are still built.
void allowPauseAndRestart(const SceneFrame& f) {
  engine::Transform* t = f.root->transform().find("StateManager");
  auto* m = t ? t->sceneObject().getComponent<Vt::Essentials::StateManager>() : nullptr;
  if (!m) return;
  for (LayerDefinition& d : m->layerDefinitions) {
    if (d.layer() != kIngameLayer) continue;
    // The definition is rebuilt from a settings object instead of being edited in place. A setting
    // that is not copied here falls back to its default, so a new one has to be added to this list
    // too.
    LayerDefinitionSettings s;
    s.layer = d.layer();
    s.state = d.state();
    s.allowedStates = d.allowedStates();
    // The check keeps the pause state from being listed twice when the definition already allows
    // it.
    if (std::find(s.allowedStates.begin(), s.allowedStates.end(), kPauseMode) == s.allowedStates.end())
      s.allowedStates.push_back(kPauseMode);
    s.clearStackOnEmptyStateSet = d.clearStackOnEmptyStateSet();
    s.cropStackLoops = d.cropStackLoops();
    // The restart goes from the simulate state to the simulate state, so the layer has to accept a
    // transition to the state it is already in.
    s.allowSameStateTransitions = true;
    s.resetOnDisable = d.resetOnDisable;
    // `d` is a reference into the manager's list, so this assignment replaces the stored
    // definition.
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

  // Only while a run goes: the holder shows its row then, behind Build.
  using Vt::Essentials::Localizer;
  auto& row = b.create("RunControls", &f.canvas->transform());
  engine::RectTransform& full = row.addRectTransform();
  // Anchors in opposite corners and no extra size stretch the row over the whole canvas, which
  // gives the children pinned below a full-screen parent.
  full.setAnchorMin({0, 0});
  full.setAnchorMax({1, 1});
  full.setSizeDelta({0, 0});
  row.addComponent<Vt::Essentials::StateVisibility>().visibilityCondition = runningCondition();
  auto& content = b.create("Content", &row.transform());
  engine::RectTransform& inner = content.addRectTransform();
  inner.setAnchorMin({0, 0});
  inner.setAnchorMax({1, 1});
  inner.setSizeDelta({0, 0});
  // The content starts hidden. The visibility component sits on the row, which stays active, and
  // not on the object that gets switched off.
  content.setActive(false);
  auto& back = panel(b, content, "Panel", {0, 0}, {0, 0});
  // The panel runs from 8 pixels left of the pause button to x 636: with kPauseX 128 the left edge
  // is 60, the centre 348 and the width 576. The extra 16 in height leaves 8 above and 8 below the
  // buttons.
  pinTopRight(back, {(kPauseX - 68 + 636) / 2, kPlayControlsY}, {636 - (kPauseX - 68), kPlayControlsHeight + 16});

  const engine::Vec2 size{120, kPlayControlsHeight};
  auto& pauseButton = button(b, content, "Pause", Localizer::text("LC_HUD_PAUSE"), {0, 0}, kButtonQuiet);
  pinTopRight(pauseButton, {kPauseX, kPlayControlsY}, size);
  // button() makes its caption 260 by 56, and pinning does not reach that child, so the caption is
  // resized separately.
  resizeButton(pauseButton, size, kFontBody);
  auto& p = pauseButton.addComponent<L::PauseButton>();
  p.pauseState = pause;
  p.simulateState = simulate;
  p.tacticState = LayerState(kIngameLayer, "TacticMode");
  // Pausing from the tactic state goes back to the run only once nobody waits for a decision.
  p.allOutstandingDecisionsHandled = [] {
    // The handler is looked up at each call, not kept. No handler means that there is no decision
    // to wait for.
    Morn::Tactics::DecisionHandler* h = Morn::Tactics::DecisionHandler::existingInstance();
    return h == nullptr || h->allOutstandingDecisionsHandled();
  };

  auto& resetButton = button(b, content, "Reset", Localizer::text("LC_HUD_RESTART"), {0, 0}, kButtonQuiet);
  pinTopRight(resetButton, {kRestartX, kPlayControlsY}, size);
  resizeButton(resetButton, size, kFontBody);
  resetButton.addComponent<L::ResetButton>().simulateState = simulate;

  auto& nextButton = button(b, content, "Next", Localizer::text("LC_HUD_NEXT"), {0, 0}, kButtonQuiet);
  // At 110 wide around 383 the button spans 328 to 438, which keeps the same gap of 10 after
  // restart (198 to 318) as restart has after pause (68 to 188).
  pinTopRight(nextButton, {kNextX, kPlayControlsY}, {110, kPlayControlsHeight});
  resizeButton(nextButton, {110, kPlayControlsHeight}, kFontBody);
  nextButton.addComponent<L::NextButton>();

  // These components sit below the scene root and not in the row, so hiding the buttons does not
  // switch them off.
  auto& controls = b.create("PlayControls", &f.root->transform());
  auto& unpause = controls.addComponent<L::AutoUnpauseSimulationWhenPausedInStep0>();
  unpause.pauseState = pause;
  unpause.simulateState = simulate;
  controls.addComponent<L::Quit>();
}

}  // namespace app
