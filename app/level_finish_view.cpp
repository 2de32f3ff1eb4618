/*
 * Builds what the player sees on the way to a win: the objectives in the HUD, the finish screen
 * and the rating window over it. buildLevelFinish is the entry point; it first creates the
 * "LevelFinish" object with the counters and the finish handler, then the three pieces of UI. Each
 * piece hangs under a holder whose StateVisibility follows a state layer, so the state manager
 * decides what shows. The small components at the end fill in texts, the badge and the spacing of
 * the survivor marks from the level's services while it runs.
 */
#include "app/level_finish_view.h"

#include <memory>
#include <string>

#include "app/level_view.h"
#include "core/ui_texts/localized_format.h"
#include "core/localisation/localizer.h"
#include "engine/core/rect_transform.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/canvas.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/graphic.h"
#include "framework/ui/scaling/screen_based_ui_scaler.h"
#include "scenes/loading/vt_scene_meta_data_cache.h"
#include "entities/registry/physics_entities_counters.h"
#include "framework/states/layer_definition.h"
#include "framework/states/state_manager.h"
#include "framework/ui/buttons/state_button.h"
#include "tactics/events/events_manager.h"
#include "framework/ui/visibility/state_visibility.h"
#include "levels/finish/level_finish_areas_setup.h"
#include "levels/finish/level_finish_handler.h"
#include "levels/hints/rating.h"
#include "levels/manager/levels_manager.h"
#include "levels/play/entity_widgets.h"
#include "levels/play/play_buttons.h"
#include "levels/statistics/run_kills.h"
#include "levels/widgets/finish_criteria_bindings.h"
#include "levels/widgets/level_finish_criteria_list.h"
#include "levels/widgets/level_finish_criteria_widgets.h"
#include "scenes/constructions/level_constructions_service.h"
#include "scenes/constructions/scene_constructions_service.h"
#include "scenes/fader/scene_fader_presenters.h"
#include "scenes/scenes_types.h"
#include "vidade/budget/construction_budget_handler.h"

namespace app {
namespace {

namespace L = Vt::GameSDK::Levels;
namespace C = Vt::GameSDK::SceneConstruction;

// This pair must match the "Windows:Rating" state that the prompt pushes; changed here alone, the
// window would never open.
constexpr const char* kWindowsLayer = "Windows";
constexpr const char* kRatingWindow = "Rating";

// A holder whose children show while the condition over the "Ingame" layer holds.
engine::SceneObject& shownWhile(engine::SceneBuilder& b, engine::SceneObject& parent, const char* name,
                                const std::string& condition) {
  auto& holder = b.create(name, &parent.transform());
  engine::RectTransform& rt = holder.addRectTransform();
  // Anchors at opposite corners with a zero size delta stretch the rectangle over the whole
  // parent, whatever its size.
  rt.setAnchorMin({0, 0});
  rt.setAnchorMax({1, 1});
  rt.setSizeDelta({0, 0});
  holder.addComponent<Vt::Essentials::StateVisibility>().visibilityCondition = condition;
  return holder;
}

// Stretches over the parent like the holder, but starts inactive, so the screen stays hidden until
// the holder's condition turns it on. The holder is the part that must stay active.
engine::SceneObject& fullScreen(engine::SceneBuilder& b, engine::SceneObject& parent, const char* name) {
  auto& o = b.create(name, &parent.transform());
  engine::RectTransform& rt = o.addRectTransform();
  rt.setAnchorMin({0, 0});
  rt.setAnchorMax({1, 1});
  rt.setSizeDelta({0, 0});
  o.setActive(false);
  return o;
}

// A survivor's mark in the objectives: a head over shoulders.
std::shared_ptr<engine::Sprite> survivorGlyph() {
  // Pixel centres are mapped to -1..1 on both axes: column 0 gives fx = 0.5 / 24 * 2 - 1, about
  // -0.96, and row 0 gives fy of about 0.96, the top.
  constexpr int n = 24;
  auto tex = std::make_shared<engine::Texture2D>(n, n, engine::Color32{0, 0, 0, 0});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Rows run top first.
      const float fx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, fy = 1 - (static_cast<float>(y) + 0.5f) / n * 2;
      // The head is a circle of radius 0.4 around (0, 0.45). The body is the upper part of an
      // ellipse centred at the bottom, about 0.37 wide to each side at the shoulders and 0.71 at
      // the base. Rows 11 and 12 (fy about 0.04 and -0.04) fall in neither, which leaves a clear
      // gap at the neck.
      const bool head = fx * fx + (fy - 0.45f) * (fy - 0.45f) < 0.16f;
      const bool body = fy < -0.05f && fy > -0.95f && fx * fx + (fy + 0.95f) * (fy + 0.95f) * 0.45f < 0.5f;
      if (head || body) tex->setPixel(x, y, {255, 255, 255, 255});
    }
  return engine::Sprite::create(tex, engine::Rect(0, 0, n, n));
}

// Replaces the first "{0}" only, so "Cost {0}" with 120 becomes "Cost 120". A text without the
// placeholder comes back unchanged and the number is dropped.
std::string withNumber(std::string text, int value) {
  const std::size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(value));
  return text;
}

// The badge's medal: a disc with a ring.
std::shared_ptr<engine::Sprite> medalSprite() {
  constexpr int n = 32;
  auto tex = std::make_shared<engine::Texture2D>(n, n, engine::Color32{0, 0, 0, 0});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float fx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, fy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      // This is the squared distance from the centre, so the limits 0.55 and 0.7 below mean radii
      // of about 0.74 and 0.84: a grey ring roughly 12 to 13 pixels out on a disc of radius 16.
      const float r = fx * fx + fy * fy;
      if (r < 1.0f) {
        const std::uint8_t v = (r > 0.55f && r < 0.7f) ? 170 : 255;
        tex->setPixel(x, y, {v, v, v, 255});
      }
    }
  return engine::Sprite::create(tex, engine::Rect(0, 0, n, n));
}

// Returns the two templates for the survivor marks, which buildLevelFinish passes on to
// LevelFinishAreasSetup. They are scene objects, so the pointers stay good after this function
// ends. The condition lists building, the run, the tactic stop and the pause; the finish mode is
// left out, so the objectives give way to the finish screen.
L::LevelFinishAreasSetup::InfoTemplates buildObjectives(engine::SceneBuilder& b, const SceneFrame& f) {
  engine::SceneObject& shown =
      shownWhile(b, *f.canvas, "ObjectivesVisibility", std::string(kIngameLayer) + ":" + kBuildMode + "|" +
                                                           kIngameLayer + ":" + kSimulateMode + "|" + kIngameLayer +
                                                           ":TacticMode|" + kIngameLayer + ":Pause");
  engine::SceneObject& panel = fullScreen(b, shown, "Objectives");
  // One row per criterion, below the budget line; the template stays inactive.
  auto& templates = b.create("Templates", &panel.transform());
  templates.addRectTransform();
  // Only this parent is switched off. The templates under it stay active themselves, so a copy
  // placed under an active parent shows without being switched on.
  templates.setActive(false);
  auto& row = b.create("Objective", &templates.transform());
  place(row, {0, 0}, {420, 30});
  row.addComponent<L::ILevelFinishCriteriaRootBinding>();
  auto& what = label(b, row, "What", Vt::Essentials::Localizer::text("LC_HUD_OBJECTIVE_FINISH"), {-20, 0}, {380, 30}, 18);
  what.alignment = engine::TextAnchor::MiddleLeft;
  auto& doneHolder = b.create("Done", &row.transform());
  place(doneHolder, {208, 0}, {76, 30});
  doneHolder.addComponent<L::LevelFinishCriteriaAchievedVisibility>();
  auto& done = label(b, doneHolder, "Label", Vt::Essentials::Localizer::text("LC_HUD_OBJECTIVE_DONE"), {0, 0}, {76, 30}, 18);
  done.color = kGood;
  // The visibility component sits on the holder and the label below it starts hidden, so "done"
  // does not show before the criterion is met.
  done.sceneObject().setActive(false);
  // One mark per survivor the criterion names: grey on the way, green inside, red once lost.
  auto& marks = b.create("Survivors", &row.transform());
  place(marks, {305, 0}, {0, 0});
  auto& creator = marks.addComponent<L::LevelFinishCriteriaUiTargetCreator>();
  creator.prefabType = L::LevelFinishCriteriaUiTargetCreator::PrefabType::TargetInfo;
  auto& info = b.create("SurvivorMarks", &templates.transform());
  place(info, {0, 0}, {0, 0});
  // The row has no size of its own; ObjectiveMarksRow spaces out whatever marks are put under it.
  info.addComponent<ObjectiveMarksRow>();
  auto& item = b.create("SurvivorMark", &templates.transform());
  place(item, {0, 0}, {22, 22});
  item.addComponent<L::IPhysicsEntityRootBinding>();
  const std::shared_ptr<engine::Sprite> glyph = survivorGlyph();
  // Makes one tinted copy of the glyph under the item. All three marks share the sprite and differ
  // only in colour, and none of them takes the pointer.
  auto mark = [&](const char* name, engine::Color color) -> engine::SceneObject& {
    auto& o = b.create(name, &item.transform());
    place(o, {0, 0}, {22, 22});
    auto& img = o.addComponent<engine::ui::Image>();
    img.sprite = glyph;
    img.color = color;
    img.pointerTarget = false;
    return o;
  };
  // Nothing switches the grey mark off. The green and red ones have the same shape, place and size
  // at full opacity and come later among the siblings, so they cover it.
  mark("OnTheWay", {0.45f, 0.45f, 0.45f, 0.9f});
  auto& arrived = b.create("Arrived", &item.transform());
  place(arrived, {0, 0}, {22, 22});
  arrived.addComponent<L::LevelFinishCriteriaSpecificEntityAchievedVisibility>();
  // mark() always parents to the item, so the mark is moved under its holder afterwards. Passing
  // false keeps its local placement, which leaves it centred on the holder.
  mark("Mark", {0.10f, 0.55f, 0.22f, 1}).transform().setParent(&arrived.transform(), false);
  auto& lost = b.create("Lost", &item.transform());
  place(lost, {0, 0}, {22, 22});
  lost.addComponent<L::LevelFinishCriteriaSpecificEntityFailedVisibility>();
  mark("Mark", {0.78f, 0.14f, 0.10f, 1}).transform().setParent(&lost.transform(), false);

  // In the top bar, right of the budget.
  auto& list = b.create("ObjectiveList", &panel.transform());
  // 360 - 28 is 28 units below the top edge of the 720 high reference screen, level with the back
  // button (kLevelBackY).
  pin(list, {0.5f, 1}, {kObjectiveX, 360 - 28}, {420, 30});
  list.addComponent<L::LevelFinishCriteriaUIListCreator>().objectivePrefab = &row;

  // The way to the finish screen, once every mandatory criterion is met.
  auto& finishHolder = b.create("FinishButtonVisibility", &panel.transform());
  place(finishHolder, {0, kFinishButtonY}, {320, 64});
  finishHolder.addComponent<L::LevelFinishHandlerCanGetFinishedVisibility>();
  // buildLevelControllerInput finds this button by the name "FinishLevel" to give it the pad's
  // submit shortcut; under another name the shortcut would be lost without a message.
  auto& finish = button(b, finishHolder, "FinishLevel", Vt::Essentials::Localizer::text("LC_HUD_FINISH_LEVEL"), {0, 0});
  place(finish, {0, 0}, {320, 64});
  finish.addComponent<L::FinishLevelButton>();
  finish.setActive(false);
  return {&info, &item};
}

void buildFinishScreen(engine::SceneBuilder& b, const SceneFrame& f) {
  engine::SceneObject& shown =
      shownWhile(b, *f.canvas, "FinishScreenVisibility", std::string(kIngameLayer) + ":" + kFinishMode);
  // buildLevelControllerInput looks up "FinishScreenVisibility/FinishScreen" under the canvas and
  // skips it silently when it is absent. Keep both names, and build this screen before the
  // controller input.
  engine::SceneObject& screen = fullScreen(b, shown, "FinishScreen");
  // The level stays faintly visible behind; the run's buttons below cannot be clicked.
  auto& backdrop = b.create("Backdrop", &screen.transform());
  engine::RectTransform& full = backdrop.addRectTransform();
  full.setAnchorMin({0, 0});
  full.setAnchorMax({1, 1});
  full.setSizeDelta({0, 0});
  // The backdrop is created before the panel and the buttons so that it lies beneath them; as a
  // later sibling it would cover them and take their clicks.
  backdrop.addComponent<engine::ui::Image>().color = engine::Color{0.12f, 0.14f, 0.18f, 0.55f};
  using Vt::Essentials::Localizer;
  auto& shade = panel(b, screen, "Panel", {0, 40}, {560, 500});
  label(b, shade, "Title", Localizer::text("LC_HUD_LEVEL_COMPLETE"), {0, 200}, {520, 60}, kFontTitle);
  auto& summary = label(b, shade, "Summary", "", {0, 140}, {520, 60}, kFontBody);
  // The component writes to the Text on its own object, so it has to sit on the label itself. The
  // save notice below works the same way.
  summary.sceneObject().addComponent<LevelFinishSummaryText>();
  // The badge: a gold medal with its line when this bridge earned it, the line alone otherwise.
  auto& badge = b.create("Badge", &shade.transform());
  place(badge, {0, 80}, {520, 44});
  // LevelFinishBadge::show finds its children by the names "Medal" and "Text", so those names must
  // not change on one side only.
  badge.addComponent<LevelFinishBadge>();
  auto& medal = b.create("Medal", &badge.transform());
  place(medal, {-228, 0}, {36, 36});
  auto& medalImage = medal.addComponent<engine::ui::Image>();
  medalImage.sprite = medalSprite();
  medalImage.color = kBadge;
  medalImage.pointerTarget = false;
  medal.setActive(false);
  // The medal spans -246 to -210 and the text -180 to 240, so the line starts clear of the medal.
  // The text keeps its place when the medal is hidden.
  auto& badgeText = label(b, badge, "Text", "", {30, 0}, {420, 44}, kFontBody - 2);
  badgeText.alignment = engine::TextAnchor::MiddleLeft;
  auto& notSaved = label(b, shade, "SaveProblem", "", {0, 35}, {520, 40}, 15);
  notSaved.color = kAlert;
  notSaved.sceneObject().addComponent<LevelFinishSaveText>();
  auto& next = button(b, screen, "NextLevel", Localizer::text("LC_HUD_NEXT_LEVEL"), {0, kFinishNextY});
  next.addComponent<L::NextButton>();
  auto& retry = button(b, screen, "BuildAgain", Localizer::text("LC_HUD_BUILD_AGAIN"), {0, kFinishRetryY}, kButtonQuiet);
  auto& toBuild = retry.addComponent<Vt::Essentials::StateButton>();
  toBuild.layer = kIngameLayer;
  toBuild.state = kBuildMode;
  auto& menu = button(b, screen, "ToMenu", Localizer::text("LC_HUD_MAIN_MENU"), {0, kFinishMenuY}, kButtonQuiet);
  // The name has to equal kMainMenuSceneName, under which the menu scene goes.
  menu.addComponent<Vt::GameSDK::SceneFader_LoadSceneButton>().sceneName = "MainMenu";
}

// The rating window over the finish screen: the prompt pushes "Windows:Rating" once a won
// level reaches one of its numbers; either button returns the layer to what it held before.
void buildRatingWindow(engine::SceneBuilder& b, const SceneFrame& f) {
  // The manager is looked up by name under the root, so it must exist before this runs. Without it
  // no rating window is built and the rest of the level is unaffected.
  engine::Transform* statesAt = f.root->transform().find("StateManager");
  auto* states = statesAt ? statesAt->sceneObject().getComponent<Vt::Essentials::StateManager>() : nullptr;
  if (!states) return;
  Vt::Essentials::LayerDefinitionSettings windows;
  windows.layer = kWindowsLayer;
  windows.state = "";
  // The window's condition and both of its buttons refer to this layer, so it must be among the
  // manager's definitions.
  states->layerDefinitions.push_back(Vt::Essentials::LayerDefinition(windows));

  // A canvas of its own, so the level's later labels (the tutorial's advice) stay below it.
  auto& overlay = b.create("RatingCanvas", &f.root->transform());
  overlay.addRectTransform();
  overlay.addComponent<engine::ui::Canvas>().sortingOrder = 10;
  Vt::Essentials::addScreenBasedScaling(overlay, kReferenceSize);
  engine::SceneObject& shown =
      shownWhile(b, overlay, "RatingWindowVisibility", std::string(kWindowsLayer) + ":" + kRatingWindow);
  engine::SceneObject& window = fullScreen(b, shown, "RatingWindow");
  // A veil over the finish screen takes its clicks while the window is open.
  auto& veil = window.addComponent<engine::ui::Image>();
  // The veil is an image on the window object itself, so the panel and the buttons, being its
  // children, are drawn over it and stay clickable.
  veil.color = engine::Color{0.05f, 0.05f, 0.07f, 0.45f};
  using Vt::Essentials::Localizer;
  auto& box = panel(b, window, "Panel", {0, 10}, {560, 330});
  label(b, box, "Title", Localizer::text("LC_HUD_RATING_TITLE"), {0, 115}, {520, 50}, kFontHeading + 4);
  label(b, box, "Text", Vt::Essentials::localizedText("LC_HUD_RATING_TEXT"), {0, 45}, {520, 70}, kFontBody - 1);
  // Names a layer but no target state: setFromStack makes the button go back to the layer's
  // earlier state.
  auto close = [](engine::SceneObject& o) {
    auto& back = o.addComponent<Vt::Essentials::StateButton>();
    back.layer = kWindowsLayer;
    back.setFromStack = true;
  };
  auto& rated = button(b, window, "RatingDone", Localizer::text("LC_HUD_RATING_DONE"), {0, -45});
  // One click drives two components here, this one and the StateButton from close(). The "later"
  // button gets only the second, so it closes the window without marking the game as rated.
  rated.addComponent<L::Rating_SetRatedButton>();
  close(rated);
  auto& later = button(b, window, "RatingLater", Localizer::text("LC_HUD_RATING_LATER"), {0, -110}, kButtonQuiet);
  close(later);
}

}  // namespace

// Composes the text each time the object is enabled, so the figures are those of that moment. With
// a cost of 120, a best of 100 and 7 kills, the first line carries cost and best and the second
// the kills. Without a budget handler the cost reads 0, and without a stored highscore the best is
// left out.
void LevelFinishSummaryText::onEnable() {
  auto* text = getComponent<engine::ui::Text>();
  if (!text) return;
  const auto* budget = Vt::VavaveReriRIZ::ConstructionBudgetHandler::doesSingletonInstanceExist()
                           ? Vt::VavaveReriRIZ::ConstructionBudgetHandler::instance()
                           : nullptr;
  using Vt::Essentials::Localizer;
  std::string s = withNumber(Localizer::text("LC_HUD_FINISH_COST"), budget ? budget->currentCosts() : 0);
  const L::LevelsManager* levels = L::LevelsManager::doesSingletonInstanceExist() ? L::LevelsManager::instance() : nullptr;
  if (const L::Level* level = levels ? levels->selectedLevel() : nullptr)
    if (levels->hasLevelResourcesHighscore(*level))
      s += "   " + withNumber(Localizer::text("LC_HUD_FINISH_BEST"), levels->getLevelResourcesHighscore(*level));
  const int kills = L::runKills();
  s += "\n" + withNumber(Localizer::text("LC_HUD_FINISH_KILLS"), kills);
  text->setText(s);
}

// Works in two steps, because the threshold sits in the level file's metadata, which may arrive
// later. Cost and best are taken now, with -1 standing for "not known".
void LevelFinishBadge::onEnable() {
  const L::LevelsManager* levels = L::LevelsManager::doesSingletonInstanceExist() ? L::LevelsManager::instance() : nullptr;
  const L::Level* level = levels ? levels->selectedLevel() : nullptr;
  const auto* budget = Vt::VavaveReriRIZ::ConstructionBudgetHandler::doesSingletonInstanceExist()
                           ? Vt::VavaveReriRIZ::ConstructionBudgetHandler::instance()
                           : nullptr;
  const int cost = budget ? budget->currentCosts() : -1;
  const int best = level && levels->hasLevelResourcesHighscore(*level) ? levels->getLevelResourcesHighscore(*level) : -1;
  // Clears the medal and the line first, so nothing from an earlier showing remains while the
  // metadata is on its way, or when no level is selected.
  show(-1, cost, best);
  if (!level) return;
  // The callback may run after this object is gone; the Ref then yields null and the callback
  // returns without touching it.
  engine::Ref<LevelFinishBadge> self(this);
  auto apply = [self, cost, best](const std::string&, const std::optional<Vt::Serializer::MetaData>& meta) {
    LevelFinishBadge* b = self.get();
    if (!b) return;
    const auto value = Vt::Serializer::VtSceneMetaDataCache::valueOf(meta, "BadgeThreshold");
    int threshold = -1;
    if (value) {
      try {
        // std::stoi throws on text without a leading number and on values out of range, and both
        // land in the catch. It ignores trailing characters, so "150x" still reads as 150.
        threshold = std::stoi(*value);
      } catch (const std::exception&) {
        threshold = -1;  // a malformed header shows no badge line
      }
    }
    b->show(threshold, cost, best);
  };
  // Metadata already at hand is applied right away; otherwise the callback does it. Running apply
  // twice does no harm, since show sets the same result again.
  if (auto meta = Vt::Serializer::VtSceneMetaDataCache::getMetaData(level->sceneFileName(), apply))
    apply(level->sceneFileName(), meta);
}

void LevelFinishBadge::show(int threshold, int cost, int best) {
  using Vt::Essentials::Localizer;
  // The limit is inclusive, and the stored best counts as well as this run's cost. With a
  // threshold of 150, a cost of 180 and a best of 140 earn the badge; the same cost with no best
  // (-1) misses it. A negative threshold means the level has no badge, which leaves the line empty
  // and the medal hidden.
  earned_ = threshold >= 0 && ((cost >= 0 && cost <= threshold) || (best >= 0 && best <= threshold));
  std::string line;
  if (threshold >= 0)
    line = withNumber(Localizer::text(earned_ ? "LC_HUD_BADGE_EARNED" : "LC_HUD_BADGE_MISSED"), threshold);
  if (engine::Transform* medal = transform().find("Medal")) medal->sceneObject().setActive(earned_);
  if (engine::Transform* text = transform().find("Text"))
    if (auto* t = text->sceneObject().getComponent<engine::ui::Text>()) {
      t->setText(line);
      t->color = earned_ ? kGood : kInk;
    }
}

// Shows the notice only while the handler reports NotSaved; with any other result, or no handler,
// the text is emptied. It is written only when it differs, so repeated calls do not reset an
// unchanged label.
void LevelFinishSaveText::refresh() {
  using Vt::GameSDK::Levels::LevelFinishHandler;
  auto* text = getComponent<engine::ui::Text>();
  if (!text) return;
  const bool notSaved = LevelFinishHandler::doesSingletonInstanceExist() &&
                        LevelFinishHandler::instance()->winSave() == LevelFinishHandler::WinSave::NotSaved;
  std::string want = notSaved ? Vt::Essentials::Localizer::text("LC_SAVE_WIN_NOT_SAVED") : std::string();
  if (text->text() != want) text->setText(std::move(want));
}

void buildLevelFinish(engine::SceneBuilder& b, const SceneFrame& f, C::SceneConstructionsService& scene,
                      C::LevelConstructionsService& levelConstructions) {
  // The handler and counters go on this object before the UI is built, and the rating window comes
  // last, over the finish screen.
  auto& o = b.create("LevelFinish", &f.root->transform());
  // What the criteria and the wait areas look up: the enemy counters and the event bus.
  if (!engine::findObjectOfType<Morn::EventsManager>()) o.addComponent<Morn::EventsManager>();
  o.addComponent<Morn::Entities::PhysicsEntitiesCounter_Zombies>();
  o.addComponent<Morn::Entities::PhysicsEntitiesCounter_Enemies>();
  auto& handler = o.addComponent<L::LevelFinishHandler>();
  // The winning bridge goes into its own slot of the level, in the save that records the win.
  engine::Ref<C::SceneConstructionsService> sceneRef(&scene);
  engine::Ref<C::LevelConstructionsService> levelRef(&levelConstructions);
  // The handler keeps this function beyond the build, so it holds Refs and checks them on every
  // call. It returns true only when the construction is valid and the store answers Saved; a
  // missing service, an invalid construction or any other answer gives false.
  handler.storeConstruction = [sceneRef, levelRef](const L::Level&, const std::string& slot) {
    C::SceneConstructionsService* s = sceneRef.get();
    C::LevelConstructionsService* l = levelRef.get();
    if (!s || !l || !l->levelConstructions()) return false;
    C::SceneConstruction c = s->handler().getCurrentConstruction(slot);
    if (!c.isValid()) return false;
    return l->levelConstructions()->saveLevelConstruction(c) == C::LevelConstructionsHander::SaveResult::Saved;
  };
  o.addComponent<L::LevelFinishAreasSetup>().infoTemplates = buildObjectives(b, f);
  buildFinishScreen(b, f);
  buildRatingWindow(b, f);
}

// Places the children in a row from the left, one step apart: a step of 24 would give 0, 24 and
// 48. Children without a RectTransform are not counted and leave no gap. Doing this every late
// frame takes in marks added or removed meanwhile, and a position is written only when it has
// changed.
void ObjectiveMarksRow::onLateFrame() {
  engine::Transform& t = transform();
  int n = 0;
  for (int i = 0; i < t.childCount(); ++i) {
    engine::RectTransform* rt = t.child(i).sceneObject().rectTransform();
    if (rt == nullptr) continue;
    const engine::Vec2 at{step * static_cast<float>(n++), 0};
    if (rt->anchoredPosition() != at) rt->setAnchoredPosition(at);
  }
}

// A new component class for these screens needs its entry here too.
void registerLevelFinishTypes(engine::TypeRegistry& types) {
  types.add<LevelFinishSummaryText>();
  types.add<LevelFinishSaveText>();
  types.add<LevelFinishBadge>();
  types.add<ObjectiveMarksRow>();
}

}  // namespace app
