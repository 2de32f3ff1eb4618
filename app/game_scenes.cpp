/*
 * Assembles the game's scenes and service templates in code and registers both. The templates have
 * to be registered before the start scene is built, because that scene looks them up by name and
 * gives them to a persistent provider. Control then runs from the start scene's loading to the
 * main menu and on to the level scene. Screens are driven by state managers: buttons set a state
 * of a named layer, and visibilities with "layer:state" conditions switch their children on and
 * off. The menu is built in passes, where later ones find what earlier ones made by object name or
 * component, so both the names and the order of calls matter.
 */
#include "app/game_scenes.h"

#include "audio/setup/game_audio_services.h"

#include <filesystem>

#include "app/controller_navigation.h"
#include "app/level_controller_input.h"
#include "app/level_finish_view.h"
#include "app/level_hud.h"
#include "app/level_tactics_view.h"
#include "app/level_select_screens.h"
#include "app/level_view.h"
#include "app/localized_ui.h"
#include "app/menu_components.h"
#include "app/platform_menu.h"
#include "app/options_screen.h"
#include "app/play_controls.h"
#include "app/scene_ui.h"
#include "core/app/app_state_handler.h"
#include "core/app/buttons/application_quit_button.h"
#include "core/app/frame_rate_controller.h"
#include "core/app/persistent.h"
#include "core/debug/cheat_menu/cheat_gui.h"
#include "core/debug/cheat_menu/cheat_gui_hotkey.h"
#include "core/localisation/configurable_localizer.h"
#include "core/localisation/localizer.h"
#include "engine/assets/builtin_resources.h"
#include "framework/bindings/root_bindings.h"
#include "engine/core/rect_transform.h"
#include "engine/core/type_registry.h"
#include "engine/loop/engine.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/template_registry.h"
#include "engine/ui/canvas.h"
#include "entities/templates/humanoid_templates.h"
#include "entities/templates/prop_templates.h"
#include "tactics/templates/tactics_templates.h"
#include "framework/objects/prefabs_services_provider.h"
#include "input/glyphs/controller_button_sprite_manager.h"
#include "input/glyphs/controller_glyph_pictures.h"
#include "input/selectables/remap_button_confirmation_pattern.h"
#include "input/pointer/pointer_type_manager.h"
#include "input/pointer/pointer_type_setter_remap.h"
#include "framework/states/layer_definition.h"
#include "framework/states/state_manager.h"
#include "framework/ui/buttons/state_button.h"
#include "framework/ui/scaling/screen_based_ui_scaler.h"
#include "framework/ui/visibility/state_visibility.h"
#include "levels/achievements/achievement_sound_player.h"
#include "levels/achievements/achievements_manager.h"
#include "levels/hints/best_practices_manager.h"
#include "levels/hints/rating.h"
#include "levels/leaderboards/leaderboards_manager.h"
#include "levels/manager/levels_manager.h"
#include "levels/sequences/sequences_handler.h"
#include "levels/sequences/sequences_profile.h"
#include "levels/statistics/statistics_manager.h"
#include "levels/statistics/statistics_profile.h"
#include "levels/progress/levels_profile.h"
#include "persistence/filesystem/file_system.h"
#include "persistence/filesystem/cloud_conflict_scene.h"
#include "persistence/filesystem/file_system_handler_choice.h"
#include "persistence/filesystem/folder_cloud_store_poller.h"
#include "persistence/filesystem/icloud_file_system_handler.h"
#include "persistence/filesystem/quern_file_system_handler.h"
#include "persistence/profile/profiles_handler.h"
#include "persistence/profile/profiles_handler_loading_manager_sync.h"
#include "platform/setup/platform_services.h"
#include "scenes/constructions/level_constructions_profile.h"
#include "scenes/fader/scene_fader.h"
#include "scenes/fader/scene_fader_presenters.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/loading/vt_scene_meta_data_cache.h"
#include "scenes/loading_manager/loading_manager.h"
#include "scenes/loading_manager/loading_steps.h"
#include "scenes/scenes_types.h"
#include "scenes/service/cheat_gui_updater_on_level_deserialized.h"
#include "scenes/service/scene_deserializer.h"
#include "scenes/service/scene_deserializer_loading_step.h"
#include "simulation/physics_scene/consistent_physics_scene.h"

namespace app {
namespace {

using namespace Vt::GameSDK;
using Vt::Essentials::LayerState;

// Names to look up in the template registry. Each must match the name given to the registry
// exactly, because the start scene passes over a name without a template and reports nothing. The
// provider receives its items in this order.
const char* const kServiceTemplates[] = {
    "AppStateHandler",     "UserContext",       "FileSystem",        "GamersNetwork",     "Tracker",
    "ProfilesHandler",   "SceneFader",       "Localizer",
    "VtSceneMetaDataCache", "PointerType",      "LevelsProfile",     "LevelsManager",    "LevelConstructionsProfile",
    "StatisticsProfile",   "StatisticsManager", "SequencesProfile",  "SequencesHandler", "AchievementsManager",
    "LeaderboardsManager", "Rating",           "Audio",             "LanguageSelector",  "ControllerGlyphs",
    "CheatMenu",           "ScreenBasedUIScaler"};

// A full-canvas screen of the menu, shown over the main one while the menu layer is in
// `state` ("<name>Visibility" holds it).
engine::SceneObject& menuOverlayScreen(engine::SceneBuilder& b, engine::SceneObject& canvas, const std::string& name,
                                       const char* state) {
  // Anchors in opposite corners with a zero size delta stretch the rect over its parent, so the
  // screen follows the size of the canvas.
  auto fill = [](engine::RectTransform& r) {
    r.setAnchorMin({0, 0});
    r.setAnchorMax({1, 1});
    r.setSizeDelta({0, 0});
  };
  // Two objects are needed. The holder stays active and carries the visibility, which switches the
  // screen below it; a visibility on the screen itself would be switched off along with it.
  auto& holder = b.create(name + "Visibility", &canvas.transform());
  fill(holder.addRectTransform());
  holder.addComponent<Vt::Essentials::StateVisibility>().visibilityCondition = std::string(kMenuLayer) + ":" + state;
  auto& screen = b.create(name, &holder.transform());
  fill(screen.addRectTransform());
  screen.addComponent<engine::ui::Image>().color = kPaper;
  panel(b, screen, "ScreenPanel", {0, -35}, {860, 640});
  // Starts off, so that the screen doesn't show before the visibility has checked its condition.
  // Callers get the screen rather than the holder, so what they add is hidden with it.
  screen.setActive(false);
  return screen;
}

// The object's name is part of the contract: the level scene later finds its manager below the
// root as "StateManager" to add the options layer. `initial` should also be in `allowed`, as
// nothing here checks it.
Vt::Essentials::StateManager& stateManager(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& layer,
                                           const std::string& initial, std::vector<std::string> allowed) {
  auto& o = b.create("StateManager", &parent.transform());
  auto& m = o.addComponent<Vt::Essentials::StateManager>();
  Vt::Essentials::LayerDefinitionSettings s;
  s.layer = layer;
  s.state = initial;
  s.allowedStates = std::move(allowed);
  // Replaces the whole list, so the manager starts with exactly this one layer. More layers are
  // appended afterwards.
  m.layerDefinitions = {Vt::Essentials::LayerDefinition(s)};
  return m;
}

// Ties loading to a state layer: one state is set while loading runs, the other when it is
// complete. Both must be states that the scene's state manager allows. The manager is returned so
// that a caller can still change its timing.
LoadingManager& loadingManager(engine::SceneBuilder& b, engine::SceneObject& parent, LayerState whileLoading,
                               LayerState complete) {
  auto& o = b.create("LoadingManager", &parent.transform());
  auto& m = o.addComponent<LoadingManager>();
  auto& h = o.addComponent<LoadingManagerLayerStateHandler>();
  h.setWhileLoading = {std::move(whileLoading)};
  h.setWhenLoadingComplete = {std::move(complete)};
  return m;
}

void buildStartScene(engine::SceneBuilder& b) {
  SceneFrame f = makeFrame(b, "StartScene");
  localizedLabel(b, *f.canvas, "Title", "LC_LOADING", {0, 0}, {600, 60}, 30);

  // The services live for the whole run: instantiated once under a persistent provider.
  auto& services = b.create("Services");
  services.addComponent<Vt::Essentials::Persistent>();
  // Kept with the services, so every scene after this one idles at the low frame rate.
  services.addComponent<Vt::Essentials::FrameRateController>();
  auto& provider = services.addComponent<Vt::Essentials::PrefabsServicesProvider>();
  engine::TemplateRegistry& templates = engine::Engine::instance().templates();
  // A null template is left out, so the game can start without a service whose template was not
  // registered. The templates must therefore be in the registry before this scene is built.
  for (const char* name : kServiceTemplates)
    if (engine::SceneObject* t = templates.get(name))
      provider.providerItems.push_back(std::make_shared<Vt::Essentials::PrefabsServicesProviderItem>(t));
  // The option services come from a list of their own and join the same provider, after the game's
  // services.
  for (const char* name : kOptionServiceTemplates)
    if (engine::SceneObject* t = templates.get(name))
      provider.providerItems.push_back(std::make_shared<Vt::Essentials::PrefabsServicesProviderItem>(t));

  // These names are repeated as plain strings in the loading manager's states and in the
  // "StartUp:Done" condition below, so they have to be changed together.
  stateManager(b, *f.root, "StartUp", "Loading", {"Loading", "Done"});
  // Nothing here fades in or needs a moment to show: the menu follows as soon as the services
  // and the profile are ready.
  loadingManager(b, *f.root, LayerState("StartUp", "Loading"), LayerState("StartUp", "Done")).delayAfterSceneChange = 0.0f;
  auto& steps = b.create("StartupLoading", &f.root->transform());
  steps.addComponent<Startup_Loading>();
  auto& profileStep = b.create("ProfileLoading", &f.root->transform());
  profileStep.addComponent<Profiles::ProfilesHandlerLoadingManagerSync>();
  profileStep.addComponent<LoadingManagerStepRegistrar>();

  // When loading is done the visibility switches its child on, which moves to the menu.
  auto& next = b.create("ToMainMenu", &f.root->transform());
  auto& visible = next.addComponent<Vt::Essentials::StateVisibility>();
  visible.visibilityCondition = "StartUp:Done";
  auto& go = b.create("LoadMainMenu", &next.transform());
  // LoadSceneOnEnable acts when its object is enabled. Were the object active from the start, the
  // menu would load before the services and the profile are ready.
  go.setActive(false);
  auto& load = go.addComponent<LoadSceneOnEnable>();
  load.sceneName = kMainMenuSceneName;
  load.loadDelay = 0.0f;
}

// The hint pages: one state of the "BestPractices" layer per page; pages for later levels are
// offered once such a level is selected.
struct HintPage {
  // Used three times: as the manager's page entry, in the page's object name and in its visibility
  // condition. It must be unique, or two pages would show on top of each other.
  const char* name;
  int levelThreshold;
  // Localisation keys, not texts. They stay with the page objects; the manager is given only the
  // name and the threshold.
  const char* titleKey;
  const char* bodyKey;
};
constexpr HintPage kHintPages[] = {
    {"Triangles", -1, "LC_HINT_TRIANGLES_TITLE", "LC_HINT_TRIANGLES_TEXT"},
    {"Anchors", -1, "LC_HINT_ANCHORS_TITLE", "LC_HINT_ANCHORS_TEXT"},
    {"Budget", -1, "LC_HINT_BUDGET_TITLE", "LC_HINT_BUDGET_TEXT"},
    {"Testing", 2, "LC_HINT_TESTING_TITLE", "LC_HINT_TESTING_TEXT"},
    {"Waypoints", 5, "LC_HINT_WAYPOINTS_TITLE", "LC_HINT_WAYPOINTS_TEXT"},
};
constexpr const char* kHintsLayer = "BestPractices";
// This state and the one for quitting are added to the menu layer through allowMenuState, by the
// function that builds the matching screen.
constexpr const char* kMenuHints = "Hints";
constexpr const char* kMenuQuit = "QuitConfirm";

// The menu's state manager (built by the level selection), with `state` added to what its menu
// layer allows; null when there is none. A layer that allows every state is left as it is.
Vt::Essentials::StateManager* allowMenuState(const SceneFrame& f, const char* state) {
  // Finds the manager by its object name below the root, so this works only after the level
  // selection has been built.
  engine::Transform* statesAt = f.root->transform().find("MenuStates");
  auto* states = statesAt ? statesAt->sceneObject().getComponent<Vt::Essentials::StateManager>() : nullptr;
  if (!states) return nullptr;
  for (Vt::Essentials::LayerDefinition& d : states->layerDefinitions) {
    // An empty list means that every state is allowed. Adding one state to it would turn "all"
    // into "only this one" and shut out the rest of the menu's states.
    if (d.layer() != kMenuLayer || d.allowedStates().empty()) continue;
    // A changed definition is made anew from settings, so every property is carried over by hand.
    // A setting added to LayerDefinitionSettings later must be copied here too, or it falls back
    // to its default for the menu layer.
    Vt::Essentials::LayerDefinitionSettings s;
    s.layer = d.layer();
    s.state = d.state();
    s.allowedStates = d.allowedStates();
    // There is no test for duplicates, so call this once per state. The hints and the quit
    // confirmation each add their own, one after the other.
    s.allowedStates.push_back(state);
    s.clearStackOnEmptyStateSet = d.clearStackOnEmptyStateSet();
    s.cropStackLoops = d.cropStackLoops();
    s.allowSameStateTransitions = d.allowSameStateTransitions();
    s.resetOnDisable = d.resetOnDisable;
    // `d` is a reference into the manager's list, so this replaces the definition in place and
    // keeps the order of the layers.
    d = Vt::Essentials::LayerDefinition(s);
  }
  // A result that isn't null says that the manager exists, not that a layer was changed.
  return states;
}

void buildHintPages(engine::SceneBuilder& b, const SceneFrame& f) {
  // The menu's state manager also carries the page layer, and a menu state for the screen.
  Vt::Essentials::StateManager* states = allowMenuState(f, kMenuHints);
  // Leaves before anything is created, so a menu without the state manager has no hints button
  // that leads nowhere.
  if (!states) return;
  // No allowed states are set, which leaves the layer open to every state, so the page names
  // needn't be repeated here.
  Vt::Essentials::LayerDefinitionSettings pages;
  pages.layer = kHintsLayer;
  pages.state = "";
  // Appending can move the definitions in memory, so no reference to one of them may be kept
  // across this line.
  states->layerDefinitions.push_back(Vt::Essentials::LayerDefinition(pages));

  auto& manager = b.create("BestPractices", &f.root->transform()).addComponent<Levels::BestPracticesManager>();
  // The manager is joined to its layer and to the selected level by name. The level binding of
  // that name is made in the "LevelsManager" template.
  manager.layerName = kHintsLayer;
  manager.selectedLevelBindingName = kSelectedLevelBinding;
  for (const HintPage& p : kHintPages) manager.bestPractices.push_back({p.name, p.levelThreshold});

  auto& open = button(b, *f.canvas, "Hints", Vt::Essentials::Localizer::text("LC_HUD_HINTS"), {kMenuHintsX, kMenuRowY},
                      kButtonQuiet);
  resizeButton(open, {kMenuRowButtonWidth, 52});
  // The button only sets the menu state. The screen made below opens because its holder's
  // condition names the same state.
  auto& toHints = open.addComponent<Vt::Essentials::StateButton>();
  toHints.layer = kMenuLayer;
  toHints.state = kMenuHints;

  // The screen lies over the main one while the menu shows the hints.
  auto& screen = menuOverlayScreen(b, *f.canvas, "HintsScreen", kMenuHints);
  localizedLabel(b, screen, "Title", "LC_HUD_HINTS", {0, 220}, {600, 60}, 34);
  for (const HintPage& p : kHintPages) {
    auto& page = b.create(std::string("HintPage_") + p.name, &screen.transform());
    place(page, {0, 40}, {720, 240});
    // Gives "BestPractices:Triangles" for the first page. All pages share one spot, and as the
    // layer is in one state at a time, at most one of them shows.
    page.addComponent<Vt::Essentials::StateVisibility>().visibilityCondition = std::string(kHintsLayer) + ":" + p.name;
    // The page object keeps the visibility and stays active, while this child holds what is
    // switched on and off.
    auto& content = b.create("Content", &page.transform());
    place(content, {0, 0}, {720, 240});
    content.setActive(false);
    localizedLabel(b, content, "PageTitle", p.titleKey, {0, 70}, {700, 50}, 28);
    localizedLabel(b, content, "PageText", p.bodyKey, {0, -10}, {720, 110}, 20);
  }
  // The two arrows carry no state name. They pass a direction, and which page comes next is left
  // to the hint manager's side, so a new page needs no change here.
  auto& previous = localizedButton(b, screen, "HintPrevious", "LC_HINTS_PREVIOUS", {-220, -140}, {180, 52}, kButtonQuiet);
  previous.addComponent<Levels::BestPracticesNavigationButton>().direction =
      Levels::BestPracticesNavigationButton::Direction::Prev;
  auto& next = localizedButton(b, screen, "HintNext", "LC_HUD_NEXT", {220, -140}, {180, 52});
  next.addComponent<Levels::BestPracticesNavigationButton>().direction =
      Levels::BestPracticesNavigationButton::Direction::Next;
  // Created without text, as the component added to it writes the page count.
  label(b, screen, "HintPageCount", "", {0, -140}, {200, 52}, 22)
      .sceneObject()
      .addComponent<Levels::BestPracticesPageText>();
  auto& back = button(b, screen, "HintsBack", "", {0, kScreenBackY}, kButtonQuiet);
  localizeCaption(back, "LC_MENU_BACK");
  auto& toMain = back.addComponent<Vt::Essentials::StateButton>();
  toMain.layer = kMenuLayer;
  toMain.state = kMenuMain;
}

// Quitting asks first. A pointer clicks "Quit" again; the pad or the keys press the pad
// directions shown, three in a row, while A goes back, as "Back" is the only control to walk.
void buildQuitConfirmation(engine::SceneBuilder& b, const SceneFrame& f) {
  using Vt::Essentials::Localizer;
  // Only the null test matters here: without the state manager the confirmation could never be
  // shown, so nothing is built.
  if (!allowMenuState(f, kMenuQuit)) return;
  auto& screen = menuOverlayScreen(b, *f.canvas, "QuitConfirmScreen", kMenuQuit);
  label(b, screen, "Title", Localizer::text("LC_QUIT_CONFIRM_TITLE"), {0, 140}, {600, 60}, 34);
  auto& confirm = button(b, screen, "QuitConfirm", Localizer::text("LC_MENU_QUIT"), {0, 0});
  // This serves the pointer's click. The pattern component added next to it on the same button
  // serves the pad and the keys.
  confirm.addComponent<Vt::Essentials::ApplicationQuitButton>();
  auto& pattern = confirm.addComponent<PlayerInput::Remap::RemapButton_ConfirmationPattern>();
  // The glyph and the press counters below refer to the pattern by this name, so all three places
  // must agree.
  pattern.setInjectName("QuitPattern");
  pattern.useInjectedInputFocusStack = false;
  // Must equal the screen's object name, because buildMenuNavigation names each overlay's focus
  // after its screen. If the screen is renamed and this isn't, the pattern listens to a focus that
  // doesn't exist.
  pattern.inputFocusStacksNames = {"QuitConfirmScreen"};
  pattern.allowedButtonActions = {"Up", "Down", "Left", "Right"};
  // The glyph of the direction expected next, and the presses counted so far.
  auto& glyph = b.create("PatternGlyph", &screen.transform());
  place(glyph, {0, 70}, {48, 48});
  auto& glyphImage = glyph.addComponent<engine::ui::Image>();
  glyphImage.pointerTarget = false;
  // Clear until a pad's glyph arrives: with a mouse there is no pattern to show, only a blank square.
  glyphImage.color = engine::Color{1, 1, 1, 0};
  glyph.addComponent<PlayerInput::Remap::RemapButton_ConfirmationPatternButtonSprite>().buttonName = "QuitPattern";
  // One group of dots for each unfinished count. With a pattern of three presses this makes groups
  // for 1 and 2; the third press completes the pattern, so it needs no group.
  for (int32_t count = 1; count < pattern.controllerPatternLength; ++count) {
    auto& shown = b.create("PatternCount" + std::to_string(count), &screen.transform());
    // A holder without size at the screen's centre, so the dots' offsets count from that centre.
    place(shown, {0, 0}, {0, 0});
    auto& v = shown.addComponent<PlayerInput::Remap::RemapButton_ConfirmationPatternPatternStateVisibility>();
    v.buttonName = "QuitPattern";
    v.onPerformedCount = count;
    for (int32_t k = 0; k < count; ++k) {
      auto& dot = b.create("Dot", &shown.transform());
      // The first dot is at x = -20 and the second at 0. The place at 20 stays free for the last
      // press, so three places would be centred on the screen.
      place(dot, {-20.0f + 20.0f * static_cast<float>(k), 45}, {12, 12});
      auto& img = dot.addComponent<engine::ui::Image>();
      img.color = kButton;
      img.pointerTarget = false;
      // The group's visibility switches its children, so they start off, as with the overlay
      // screens.
      dot.setActive(false);
    }
  }
  label(b, screen, "Hint", Localizer::text("LC_QUIT_CONFIRM_PATTERN"), {0, -50}, {600, 30}, 18);
  auto& back = button(b, screen, "QuitBack", Localizer::text("LC_MENU_BACK"), {0, kScreenBackY}, kButtonQuiet);
  auto& toMain = back.addComponent<Vt::Essentials::StateButton>();
  toMain.layer = kMenuLayer;
  toMain.state = kMenuMain;
}

// Every screen of the menu is walked with the pad or the keys; back returns one screen.
void buildMenuNavigation(engine::SceneBuilder& b, const SceneFrame& f) {
  using Back = Vt::GameSDK::PlayerInput::Remap::AndroidBackButtonHandling::AndroidBackButtonCondition;
  addFocus(b, *f.root, kFocusMenu, "Menu");
  // A screen shown over the main one (its state's visibility switches it on) takes the focus
  // while it shows, so only its own buttons are walked.
  std::vector<std::string> focusNames{kFocusMenu};
  // Overlays are recognised by their shape, not by a list: a direct child of the canvas with a
  // StateVisibility, whose first child is the screen. A screen built like menuOverlayScreen does
  // is picked up here without further work.
  for (engine::Transform* holder : f.canvas->transform().children()) {
    if (holder->sceneObject().getComponent<Vt::Essentials::StateVisibility>() == nullptr || holder->childCount() == 0) continue;
    engine::SceneObject& screen = holder->child(0).sceneObject();
    // The focus takes the screen's object name, so the names of the overlay screens have to differ
    // from each other and from the menu's own focus.
    addFocus(b, screen, screen.name(), "Menu");
    // Ties the screen's controls to its own focus, ahead of the pass over the whole canvas below,
    // which uses the menu's focus name.
    makeControlsNavigable(b, screen, {screen.name()});
    focusNames.push_back(screen.name());
  }
  // Gets the names gathered above, so it must come after the loop or the overlays' focuses would
  // be missing.
  addControllerNavigation(b, f, focusNames);
  makeControlsNavigable(b, *f.canvas, {kFocusMenu});
  // The pad starts on "Play".
  if (engine::Transform* play = f.canvas->transform().find("Play"))
    if (auto* remap = play->sceneObject().getComponent<PlayerInput::Remap::RemapSelectable>()) remap->_autoSelectPriority = 1;
  const auto menu = [](const char* state) { return std::string(kMenuLayer) + ":" + state; };
  // One entry per state, each going up one step: from the levels to the episodes, from there to
  // the main screen. The main state has no entry. Nothing is derived from the screens, so a new
  // menu state needs its own entry to be left with back.
  addBackButton(b, f,
                {Back{menu(kMenuLevels), Back::Action::SetState, "", LayerState(kMenuLayer, kMenuEpisodes)},
                 Back{menu(kMenuEpisodes), Back::Action::SetState, "", LayerState(kMenuLayer, kMenuMain)},
                 Back{menu(kMenuHints), Back::Action::SetState, "", LayerState(kMenuLayer, kMenuMain)},
                 Back{menu(kMenuQuit), Back::Action::SetState, "", LayerState(kMenuLayer, kMenuMain)}});
}

void buildMainMenu(engine::SceneBuilder& b) {
  SceneFrame f = makeFrame(b, "MainMenu");
  // The menu's column on one panel; every screen of the menu uses the same look.
  panel(b, *f.canvas, "MenuPanel", {0, -35}, {860, 640});
  localizedLabel(b, *f.canvas, "Title", "LC_MENU_TITLE", {0, 200}, {600, 70}, 40);
  localizedLabel(b, *f.canvas, "Subtitle", "LC_MENU_SUBTITLE", {0, 140}, {640, 40}, 20);
  // Play goes on with the next level to play; the episode and level screens choose any.
  auto& play = button(b, *f.canvas, "Play", "", {0, kMenuPlayY});
  localizeCaption(play, "LC_MENU_PLAY");
  play.addComponent<LevelPlayButton>();
  auto& info = label(b, *f.canvas, "LevelInfo", "", {0, kMenuPlayY - 45}, {600, 30}, 16);
  info.sceneObject().addComponent<LevelMetaText>();
  auto& sandbox = button(b, *f.canvas, "Sandbox", "", {0, kMenuSandboxY}, kButtonQuiet);
  localizeCaption(sandbox, "LC_MENU_SANDBOX");
  // Naming a file binds this button to one fixed level, while the play button above leaves it
  // unset.
  sandbox.addComponent<LevelPlayButton>().levelSceneFile = kPlaygroundLevel;
  // Doesn't quit by itself: it opens the confirmation screen by setting its state. Note that
  // `quit` is the StateButton component, not the button.
  auto& quit = button(b, *f.canvas, "Quit", Vt::Essentials::Localizer::text("LC_MENU_QUIT"), {0, kMenuQuitY}, kButtonQuiet)
                   .addComponent<Vt::Essentials::StateButton>();
  quit.layer = kMenuLayer;
  quit.state = kMenuQuit;
  auto& notice = label(b, *f.canvas, "SaveNotice", "", {0, 95}, {700, 30}, 16);
  notice.sceneObject().addComponent<SaveHeldBackNotice>();
  // Last, so its screens lie over the main one.
  buildLevelSelection(b, f, kMenuLevelsY);
  // Needs the "MenuStates" object that buildLevelSelection makes. Called before it, this would
  // find no manager and return without building any hints.
  buildHintPages(b, f);
  buildPlatformMenu(b, f);
  if (engine::Transform* statesAt = f.root->transform().find("MenuStates"))
    if (auto* menuStates = statesAt->sceneObject().getComponent<Vt::Essentials::StateManager>()) {
      // The options add a layer of their own to the menu's manager. Without a manager the layer,
      // the button and the screen are all left out together.
      addOptionsLayer(*menuStates);
      buildOptionsButton(b, *f.canvas, {kMenuOptionsX, kMenuRowY}, {kMenuRowButtonWidth, 52});
      buildOptionsScreen(b, *f.canvas);
    }
  buildQuitConfirmation(b, f);
  // The full-canvas screens lie over every control of the main screen, whichever part of the
  // menu made them.
  std::vector<engine::Transform*> screens;
  // The screens are gathered into a list first, because moving a child while walking the children
  // would change the sequence being walked.
  for (engine::Transform* child : f.canvas->transform().children())
    if (child->sceneObject().getComponent<Vt::Essentials::StateVisibility>() != nullptr) screens.push_back(child);
  // Moving them one by one keeps their order among themselves. Children A, S1, B, S2 become A, B,
  // S2, S1 after the first move and A, B, S1, S2 after the second.
  for (engine::Transform* screen : screens) screen->setAsLastSibling();
  // Comes last because it searches the canvas for screens and controls; one added after this call
  // would get no focus and couldn't be walked.
  buildMenuNavigation(b, f);
}

void buildNextLevelLoadingScene(engine::SceneBuilder& b) {
  SceneFrame f = makeFrame(b, "NextLevelLoading");
  // The levels manager moves on to the level scene once this scene is shown.
  localizedLabel(b, *f.canvas, "Title", "LC_LOADING_NEXT_LEVEL", {0, 0}, {600, 60}, 28);
}

void buildLevelScene(engine::SceneBuilder& b) {
  SceneFrame f = makeFrame(b, "Level");
  // The name and the states are plain strings here, while code further down uses kIngameLayer and
  // kPauseMode, so those constants have to match this layer.
  stateManager(b, *f.root, "Ingame", "Loading", {"Loading", "BuildMode", "SimulateMode", "TacticMode", "Finish"});
  // The end of loading puts the layer into build mode, so the player starts there and not in a
  // run.
  loadingManager(b, *f.root, LayerState("Ingame", "Loading"), LayerState("Ingame", "BuildMode"));
  auto& reader = b.create("SceneDeserializer", &f.root->transform());
  reader.addComponent<SceneDeserializer_Morn>();
  reader.addComponent<SceneDeserializer_Morn_LoadingManagerSync>();
  reader.addComponent<CheatGUIUpdaterOnLevelDeserialized>();
  b.create("ConsistentPhysicsScene", &f.root->transform())
      .addComponent<ConsistentPhysics::ConsistentPhysicsScene>();
  auto& status = label(b, *f.canvas, "LevelStatus", Vt::Essentials::Localizer::text("LC_HUD_READING_LEVEL"), {0, 200},
                       {700, 60}, 26);
  status.sceneObject().addComponent<LevelStatusText>();
  auto& map = b.create("LevelMap", &f.canvas->transform());
  place(map, {0, 0}, {760, 300});
  map.addComponent<LevelMapView>();
  auto& back = button(b, *f.canvas, "Back", Vt::Essentials::Localizer::text("LC_HUD_MENU"), {0, 0}, kButtonQuiet);
  // Leaves through the scene fader and not by a direct load, so the change to the menu is covered.
  back.addComponent<SceneFader_LoadSceneButton>().sceneName = kMainMenuSceneName;
  buildLevelView(b, f);
  Vt::GameSDK::Audio::buildLevelAudio(b, *f.root);
  // While the run is paused the options open over the level.
  if (engine::Transform* statesAt = f.root->transform().find("StateManager"))
    if (auto* levelStates = statesAt->sceneObject().getComponent<Vt::Essentials::StateManager>()) {
      addOptionsLayer(*levelStates);
      // In the paused notice, at its right end.
      auto& whilePaused = b.create("OptionsWhilePaused", &f.canvas->transform());
      // Has the size of the options button, which sits at offset zero and so fills it exactly.
      // Change both sizes together.
      pin(whilePaused, {0.5f, 0}, {150, kPausedY}, {120, 44});
      whilePaused.addComponent<Vt::Essentials::StateVisibility>().visibilityCondition =
          std::string(kIngameLayer) + ":" + kPauseMode;
      auto& open = buildOptionsButton(b, whilePaused, {0, 0}, {120, 44});
      // The holder's visibility switches the button on while paused, so the button starts off.
      open.setActive(false);
      buildOptionsScreen(b, *f.canvas);
      buildLevelOptionsNavigation(b, f);
    }
}

// Fills a template, not a scene: the children are created in the template registry's space,
// because there is no scene builder here to create them.
void faderTemplate(engine::SceneObject& root) {
  root.addComponent<SceneFader>();
  auto& overlay = engine::SceneObject::createIn(engine::Engine::instance().templates().space(), "FaderOverlay",
                                                &root.transform());
  overlay.addRectTransform();
  auto& canvas = overlay.addComponent<engine::ui::Canvas>();
  // Draws the overlay above every canvas with a lower sorting order, so a new canvas that the fade
  // should cover must stay below 1000.
  canvas.sortingOrder = 1000;
  Vt::Essentials::addScreenBasedScaling(overlay, kReferenceSize);
  auto& group = overlay.addComponent<engine::ui::CanvasGroup>();
  // Starts fully clear. The alpha setter on the same object changes this group's alpha, and
  // through the group the cover below it.
  group.alpha = 0.0f;
  // The cover spans the screen even while it is clear, so it must not take the pointer, or the
  // controls under it couldn't be clicked.
  group.blocksPointer = false;
  overlay.addComponent<SceneFaderAlphaSetter>();
  auto& cover = engine::SceneObject::createIn(engine::Engine::instance().templates().space(), "Cover",
                                              &overlay.transform());
  engine::RectTransform& rt = cover.addRectTransform();
  rt.setAnchorMin({0, 0});
  rt.setAnchorMax({1, 1});
  rt.setSizeDelta({0, 0});
  auto& img = cover.addComponent<engine::ui::Image>();
  img.color = engine::Color{0.05f, 0.05f, 0.07f, 1};
  img.pointerTarget = false;
}

}  // namespace

// Enters component types in the registry and creates no objects. Five are added directly, the
// others by the register function of the part they belong to.
void registerAppTypes(engine::TypeRegistry& types) {
  registerControllerNavigationTypes(types);
  types.add<LevelPlayButton>();
  types.add<LevelMetaText>();
  types.add<LevelStatusText>();
  types.add<SaveHeldBackNotice>();
  types.add<LevelMapView>();
  registerLevelViewTypes(types);
  registerLevelSelectionTypes(types);
  registerLevelFinishTypes(types);
  registerLevelHudTypes(types);
  registerLevelTacticsTypes(types);
  registerPlatformMenuTypes(types);
  registerOptionsAppTypes(types);
}

// Registers what the start scene later looks up. A service added here must also be listed in
// kServiceTemplates or in the option services' list, or the start scene won't hand it to its
// provider.
void registerGameTemplates(engine::TemplateRegistry& templates) {
  templates.add("AppStateHandler",
                [](engine::SceneObject& root) { root.addComponent<Vt::Essentials::AppStateHandler>(); });
  templates.add("FileSystem", [](engine::SceneObject& root) {
    auto& fs = root.addComponent<Vt::FileSystem::FileSystem>();
    fs.implementation = Vt::FileSystem::makeConfiguredFileSystemHandler();
    // The cast gives null for another kind of handler, so the conflict dialog and the cloud store
    // poller are added only when files go through iCloud. The handler must be set first, and
    // `implementation` keeps owning it.
    if (dynamic_cast<Vt::FileSystem::iCloudFileSystemHandler*>(fs.implementation.get())) {
      root.addComponent<Vt::FileSystem::iCloudDialogEventHandler_ConfirmScene>();
      root.addComponent<Vt::FileSystem::FolderCloudStorePoller>();
    }
  });
  templates.add("ProfilesHandler", [](engine::SceneObject& root) { root.addComponent<Profiles::ProfilesHandler>(); });
  templates.add("SceneFader", faderTemplate);
  // The device kind in use, detected every frame; the system cursor shows only for the mouse.
  templates.add("PointerType", [](engine::SceneObject& root) {
    root.addComponent<PlayerInput::PointerTypeManager>();
    root.addComponent<PlayerInput::Remap::PointerTypeSetter_Remap>();
    // Makes the object show up in the cheat menu, whose template below asks for this same tag.
    root.setTag(Vt::Essentials::CheatGui::CheatGuiHotkey::kCheatableTag);
  });
  templates.add("VtSceneMetaDataCache", [](engine::SceneObject& root) {
    root.addComponent<Vt::Serializer::VtSceneMetaDataCache>().vtSceneLoader = Vt::Serializer::VtSceneLoader::makeDefault();
  });
  templates.add("LevelsProfile",
                [](engine::SceneObject& root) { root.addComponent<Vt::GameSDK::Levels::LevelsProfile>(); });
  templates.add("Localizer", [](engine::SceneObject& root) {
    using Vt::Essentials::ConfigurableLocalizer;
    // Every table; German, French and Spanish are translated, the others show the English texts.
    root.addComponent<ConfigurableLocalizer>().localisations = ConfigurableLocalizer::builtinLocalisations();
  });
  // Progress services of the whole run; the rules report to the games service once one exists.
  templates.add("StatisticsProfile",
                [](engine::SceneObject& root) { root.addComponent<Vt::GameSDK::Levels::StatisticsProfile>(); });
  templates.add("StatisticsManager",
                [](engine::SceneObject& root) { root.addComponent<Vt::GameSDK::Levels::StatisticsManager>(); });
  templates.add("SequencesProfile",
                [](engine::SceneObject& root) { root.addComponent<Vt::GameSDK::Levels::SequencesProfile>(); });
  templates.add("SequencesHandler",
                [](engine::SceneObject& root) {
                  // The first level's tutorial, while that level is the next one to win.
                  using Sequences = Vt::GameSDK::Levels::SequencesHandler;
                  // The key is followed by a list of context and sequence name pairs, so another
                  // sequence for the same key goes into the inner list.
                  root.addComponent<Sequences>().configs = {
                      {1, {{Sequences::SequenceContext::EnteredLevel, "Tutorial_FirstPlanks"}}}};
                });
  templates.add("AchievementsManager", [](engine::SceneObject& root) {
    root.addComponent<Vt::GameSDK::Levels::AchievementsManager>();
    root.addComponent<Vt::GameSDK::Levels::AchievementSoundPlayer>();
  });
  // The rating prompt opens after the third won level and again after the first episode, in
  // the next level's build mode (never over the finish screen).
  templates.add("Rating", [](engine::SceneObject& root) {
    auto& rating = root.addComponent<Vt::GameSDK::Levels::Rating>();
    rating.occurrancesOnFinishedLevels = {3, 8};
    rating.openInLayerStates = {LayerState(kIngameLayer, kBuildMode)};
  });
  // The screen-based UI factors every canvas's scaler applies.
  templates.add("ScreenBasedUIScaler",
                [](engine::SceneObject& root) { root.addComponent<Vt::Essentials::ScreenBasedUIScaler>(); });
  templates.add("LeaderboardsManager",
                [](engine::SceneObject& root) { root.addComponent<Vt::GameSDK::Levels::LeaderboardsManager>(); });
  templates.add("LevelsManager", [](engine::SceneObject& root) {
    auto& manager = root.addComponent<Vt::GameSDK::Levels::LevelsManager>();
    root.setTag(Vt::Essentials::CheatGui::CheatGuiHotkey::kCheatableTag);
    // The run's selection, shared with the level screens by these names.
    auto& space = engine::Engine::instance().templates().space();
    // The two bindings are children of the manager's template, so they come into being with it and
    // last as long as it does. Each uses one constant for both its object name and its inject
    // name.
    engine::SceneObject::createIn(space, kSelectedEpisodeBinding, &root.transform())
        .addComponent<Vt::Essentials::IntRootBinding>()
        .setInjectName(kSelectedEpisodeBinding);
    engine::SceneObject::createIn(space, kSelectedLevelBinding, &root.transform())
        .addComponent<Vt::GameSDK::Levels::LevelRootBinding>()
        .setInjectName(kSelectedLevelBinding);
    // The manager knows the bindings by name, not by pointer, so these must be the inject names
    // set just above. The hint pages use the same level name.
    manager.selectedLevelPackageBindingName = kSelectedEpisodeBinding;
    manager.selectedLevelBindingName = kSelectedLevelBinding;
  });
  // The player's stored constructions per level ("auto" and the slots).
  templates.add("LevelConstructionsProfile", [](engine::SceneObject& root) {
    root.addComponent<SceneConstruction::LevelConstructionsProfile>();
  });
  Vt::GamersNetwork::registerPlatformTemplates(templates);
  registerOptionsTemplates(templates);
  // Works on option rows, so it follows the call that registers the option templates.
  makeOptionRowsNavigable(templates);
  registerScenesTemplates(templates);
  Morn::Entities::Templates::registerHumanoidTemplates(templates);
  Morn::Entities::Templates::registerPropTemplates(templates);
  Morn::Tactics::registerTacticsTemplates(templates);
  templates.add("Audio", Vt::GameSDK::Audio::buildAudioServiceTemplate);
  // The debug menu, closed until Ctrl+F12; it lists the components of objects tagged for it.
  templates.add("CheatMenu", [](engine::SceneObject& root) {
    using namespace Vt::Essentials::CheatGui;
    // Lists the tag that the pointer and levels manager templates put on their roots; an object
    // without it is not listed.
    root.addComponent<CheatGui>().cheatableSceneObjectTags = {CheatGuiHotkey::kCheatableTag};
    root.addComponent<CheatGuiHotkey>();
  });
  // The controller glyphs of the run, drawn once; the back button changes scenes through the fader.
  templates.add("ControllerGlyphs", [](engine::SceneObject& root) {
    root.addComponent<PlayerInput::Remap::ControllerButtonSpriteManager>().platforms =
        PlayerInput::Remap::drawnControllerGlyphTables();
  });
  // Sets a hook shared by all back buttons, not part of a template. It is in place as soon as the
  // templates are registered.
  PlayerInput::Remap::AndroidBackButtonHandling::changeScene = [](const std::string& scene) {
    // The fader is a service that exists only once the start scene has made it. Until then a
    // request to change scenes is dropped, not loaded directly.
    if (SceneFader::doesSingletonInstanceExist()) SceneFader::instance()->loadScene(scene, true);
  };
  // Comes last, so that every template registered above is there to be extended.
  Vt::GameSDK::Audio::extendTemplates(templates);
}

void registerGameScenes(engine::SceneRegistry& scenes) {
  // The start scene takes build index 0. The game's other scenes are added without an index and
  // are loaded by name.
  scenes.add(kStartSceneName, 0, buildStartScene);
  scenes.add(kMainMenuSceneName, buildMainMenu);
  scenes.add(kNextLevelLoadingSceneName, buildNextLevelLoadingScene);
  scenes.add(kLevelSceneName, buildLevelScene);
  // The physics scene that the level's ConsistentPhysicsScene component works with is registered
  // by that class itself, so its name and builder stay in one place.
  ConsistentPhysics::ConsistentPhysicsScene::registerPhysicScene(scenes);
  scenes.add(Vt::FileSystem::kCloudConflictSceneName, Vt::FileSystem::buildCloudConflictScene);
}

}  // namespace app
