#include "app/level_controller_input.h"

#include <string>

#include "app/controller_navigation.h"
#include "app/level_finish_view.h"
#include "app/level_tactics_view.h"
#include "app/level_view.h"
#include "app/play_controls.h"
#include "app/scene_ui.h"
#include "core/debug/cheat_menu/cheat_gui_hotkey.h"
#include "engine/base/log.h"
#include "engine/core/rect_transform.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/selectable.h"
#include "framework/ui/visibility/state_visibility.h"

namespace app {

namespace {

using Back = Vt::GameSDK::PlayerInput::Remap::AndroidBackButtonHandling::AndroidBackButtonCondition;

engine::SceneObject* child(engine::SceneObject& from, const std::string& path) {
  engine::Transform* t = from.transform().find(path);
  return t != nullptr ? &t->sceneObject() : nullptr;
}

}  // namespace

void buildLevelControllerInput(engine::SceneBuilder& b, const SceneFrame& f) {
  // Building and the run: the construction maps, with shortcuts on the HUD.
  addFocus(b, *f.root, kFocusLevel, "Construction");
  // The pause: the menu maps, and the HUD's run buttons are walked.
  auto& paused = b.create("PauseFocusVisibility", &f.root->transform());
  paused.addComponent<Vt::Essentials::StateVisibility>().visibilityCondition = std::string(kIngameLayer) + ":" + kPauseMode;
  addFocus(b, paused, kFocusPause, "Menu").setActive(false);
  if (engine::SceneObject* tactic = child(*f.canvas, "TacticScreenVisibility/TacticScreen"))
    addFocus(b, *tactic, kFocusTactic, "Tactic");
  if (engine::SceneObject* finish = child(*f.canvas, "FinishScreenVisibility/FinishScreen"))
    addFocus(b, *finish, kFocusFinish, "Menu");
  addControllerNavigation(b, f, {kFocusPause, kFocusTactic, kFocusFinish, kFocusOptions});

  struct Hud {
    const char* name;
    std::vector<std::string> focus;
    const char* shortcut;
  };
  const Hud hud[] = {
      {"Mode", {kFocusLevel, kFocusPause, kFocusTactic}, "Simulate"},
      {"BuildControls/Content/Undo", {kFocusLevel}, "Undo"},
      {"BuildControls/Content/Redo", {kFocusLevel}, "Redo"},
      {"RunControls/Content/Pause", {kFocusLevel, kFocusPause}, "Pause"},
      {"RunControls/Content/Reset", {kFocusLevel, kFocusPause}, "Restart"},
      {"RunControls/Content/Next", {kFocusPause}, ""},
      {"TopBar/Back", {kFocusPause}, ""},
  };
  for (const Hud& h : hud) {
    engine::SceneObject* o = child(*f.canvas, h.name);
    // A control moved elsewhere would silently lose its pad shortcut.
    if (o == nullptr) {
      engine::Log::error(std::string("[LevelControllerInput] No HUD control at \"") + h.name + "\"");
      continue;
    }
    navigable(b, *o, h.focus, h.shortcut);
  }
  // "Finish the level" takes the pad's A (or Return) once it shows.
  for (engine::ui::Button* button : f.canvas->getComponentsInChildren<engine::ui::Button>(true))
    if (button->sceneObject().name() == "FinishLevel") navigable(b, button->sceneObject(), {kFocusLevel}, "Submit");

  // The tactic stop: its lists' entries come from templates, the world markers from theirs.
  for (const char* holder : {"TacticScreenVisibility"})
    if (engine::SceneObject* o = child(*f.canvas, holder)) makeControlsNavigable(b, *o, {kFocusTactic});
  for (const char* holder : {"TacticTemplates", "WaypointMarkers", "MarkerTemplates"})
    if (engine::SceneObject* o = child(*f.root, holder)) makeControlsNavigable(b, *o, {kFocusTactic});
  // The finish screen and the rating window over it.
  if (engine::SceneObject* o = child(*f.canvas, "FinishScreenVisibility")) makeControlsNavigable(b, *o, {kFocusFinish});
  if (engine::SceneObject* o = child(*f.root, "RatingCanvas")) makeControlsNavigable(b, *o, {kFocusFinish});

  // The debug menu (Ctrl+F12) lists these objects' components: the stepper, the controller
  // maps, the level's reader.
  for (const char* name : {"PhysicsStepper", "BridgeInput", "SceneDeserializer"})
    if (engine::SceneObject* o = child(*f.root, name)) o->setTag(Vt::Essentials::CheatGui::CheatGuiHotkey::kCheatableTag);

  // Back in the pause resumes the run.
  addBackButton(b, f, {Back{std::string(kIngameLayer) + ":" + kPauseMode, Back::Action::SetState, "",
                            Vt::Essentials::LayerState(kIngameLayer, kSimulateMode)}});
}

void buildLevelOptionsNavigation(engine::SceneBuilder& b, const SceneFrame& f) {
  if (engine::SceneObject* open = child(*f.canvas, "OptionsWhilePaused")) makeControlsNavigable(b, *open, {kFocusPause});
  if (engine::SceneObject* screen = child(*f.canvas, "OptionsScreenVisibility/OptionsScreen")) {
    addFocus(b, *screen, kFocusOptions, "Menu");
    makeControlsNavigable(b, *screen, {kFocusOptions});
  }
}

}  // namespace app
