/*
 * Builds the main menu's episode and level screens and the small behaviours they run on.
 * buildLevelSelection creates the state layer first, then the button and the two screens that
 * refer to it by name; the layer's current state decides which screen shows. The selection also
 * travels by name: items and labels share the two binding names, so a label needs no pointer to
 * the item that was pressed. Level items come at run time from a hidden template, which is why
 * their grid is laid out every frame. The play button reads the selection from the levels manager.
 */
#include "app/level_select_screens.h"

#include "app/localized_ui.h"
#include "core/localisation/localizer.h"

#include <string>

#include "engine/base/log.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/bindings/root_bindings.h"
#include "framework/states/layer_definition.h"
#include "framework/states/state_manager.h"
#include "framework/ui/buttons/state_button.h"
#include "framework/ui/visibility/state_visibility.h"
#include "levels/manager/levels_manager.h"
#include "levels/screens/episode_text.h"
#include "levels/screens/level_selection_components.h"
#include "levels/screens/levels_list_creator.h"
#include "levels/widgets/level_root_binding.h"
#include "levels/widgets/level_text.h"
#include "levels/widgets/level_visibilities.h"

namespace app {
namespace {

using namespace Vt::GameSDK::Levels;
using Vt::Essentials::StateButton;

// levelItemPosition's 1.5 is half the last column's index, (4 - 1) / 2, and buildLevelsScreen
// makes the grid four steps wide, so both have to follow a change here.
constexpr int kGridColumns = 4;

// Places its children in rows of four from the top; the level list fills it at run time.
class LevelGridLayout : public engine::HostBehaviour {
  ENGINE_TYPE(LevelGridLayout, "App.LevelGridLayout", engine::HostBehaviour)

 protected:
  // The positions depend on nothing but the order of the children, so running this again each
  // frame gives the same layout and takes in items that were added or removed since.
  void onLateFrame() override {
    int index = 0;
    for (engine::Transform* child : transform().children()) {
      // levelItemPosition counts from the screen's centre, but the items hang from the grid, which
      // itself sits at kLevelGridTopY; without the subtraction that height would count twice. Item
      // 5 is at (-85, 40) on the screen and (-85, -110) in the grid.
      if (engine::RectTransform* rt = child->sceneObject().rectTransform())
        rt->setAnchoredPosition(levelItemPosition(index) - engine::Vec2{0, kLevelGridTopY});
      // A child without a rect transform still uses up its index, which leaves its cell empty.
      ++index;
    }
  }
};

// The held level's best bridge (and kills), that it is done without a best (a later level was
// won first), or that it is not finished yet.
class LevelBestText : public Vt::Essentials::UIText<Vt::Essentials::IBindingOf<Level*>, LevelsManager> {
  ENGINE_TYPE(LevelBestText, "App.LevelBestText",
              Vt::Essentials::UIText<Vt::Essentials::IBindingOf<Level*>, LevelsManager>)

 public:
  // Goes from no level, through unfinished and done without a best, to a best with or without
  // kills, so a number is read after the check that it exists.
  std::string getText() override {
    using Vt::Essentials::Localizer;
    Level* level = Source && Source->isBound() ? Source->data() : nullptr;
    if (!level || !Source2) return {};
    if (!Source2->isDone(*level)) return Localizer::text("LC_LEVEL_NOT_FINISHED");
    // A level passed over counts as done, but a best it never had is not shown.
    if (!Source2->hasLevelResourcesHighscore(*level)) return Localizer::text("LC_LEVEL_DONE_NO_BEST");
    const std::string cost = std::to_string(Source2->getLevelResourcesHighscore(*level));
    // Kills without a record are left out of the line instead of being shown as 0.
    if (!Source2->hasLevelKills(*level)) return withValues(Localizer::text("LC_LEVEL_BEST_BRIDGE"), cost, "");
    return withValues(Localizer::text("LC_LEVEL_BEST_BRIDGE_KILLS"), cost,
                      std::to_string(Source2->getLevelUniqueKills(*level)));
  }

 private:
  // Fills the marks wherever the translated text has them, so a translation may reorder or repeat
  // them: "{0} / {1}" with 120 and 3 becomes "120 / 3". The search goes on behind the inserted
  // value, so a value that held its own mark could not loop for ever.
  static std::string withValues(std::string text, const std::string& first, const std::string& second) {
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{0}", first}, {"{1}", second}})
      for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
  }
};

// Returns the inner screen, so what callers add lies below the part that is switched. The holder
// stays active to keep its StateVisibility at work, while the screen starts inactive. The
// qualified app::panel call further down reaches a different function of the same name.
engine::SceneObject& panel(engine::SceneBuilder& b, engine::SceneObject& canvas, const char* name, const char* state) {
  // The visibility switches its children, so the screen itself is the child.
  auto& holder = b.create(std::string(name) + "Visibility", &canvas.transform());
  // Anchors at 0 and 1 with no size delta stretch the holder over the whole canvas at any window
  // size; the screen does the same within the holder.
  engine::RectTransform& hr = holder.addRectTransform();
  hr.setAnchorMin({0, 0});
  hr.setAnchorMax({1, 1});
  hr.setSizeDelta({0, 0});
  // The condition is written as layer and state, for example "Menu:Episodes".
  holder.addComponent<Vt::Essentials::StateVisibility>().visibilityCondition = std::string(kMenuLayer) + ":" + state;
  auto& screen = b.create(name, &holder.transform());
  engine::RectTransform& rt = screen.addRectTransform();
  rt.setAnchorMin({0, 0});
  rt.setAnchorMax({1, 1});
  rt.setSizeDelta({0, 0});
  auto& img = screen.addComponent<engine::ui::Image>();
  img.color = kPaper;  // covers the main screen and takes its clicks
  // The menu's one look: the screen's content on the same panel as the main screen's.
  app::panel(b, screen, "ScreenPanel", {0, -35}, {860, 640});
  screen.setActive(false);
  return screen;
}

// Adds the state change beside the other behaviours on the object, so one press can do both: an
// episode item selects its episode and opens the level screen.
StateButton& stateButton(engine::SceneObject& o, const char* state) {
  auto& s = o.addComponent<StateButton>();
  s.layer = kMenuLayer;
  s.state = state;
  return s;
}

// Whatever is built below stays out of sight through its parent, with its own active flag still
// set. The level item template relies on this.
engine::SceneObject& hidden(engine::SceneBuilder& b, engine::SceneObject& parent, const char* name) {
  auto& o = b.create(name, &parent.transform());
  o.addRectTransform();
  o.setActive(false);
  return o;
}

// A visibility holder with one child label, shown or hidden as a whole.
template <class V>
V& markedLabel(engine::SceneBuilder& b, engine::SceneObject& parent, const char* name, const std::string& text,
               engine::Vec2 pos, engine::Vec2 size, int fontSize, engine::Color color) {
  // V goes on the holder and the text on a child, since a visibility switches its children and has
  // to stay active itself. The text starts inactive, so it does not show before V has decided.
  auto& holder = b.create(name, &parent.transform());
  place(holder, pos, size);
  auto& v = holder.addComponent<V>();
  auto& t = label(b, holder, "Label", text, {0, 0}, size, fontSize);
  t.color = color;
  t.sceneObject().setActive(false);
  return v;
}

void buildEpisodesScreen(engine::SceneBuilder& b, engine::SceneObject& canvas) {
  engine::SceneObject& screen = panel(b, canvas, "EpisodesScreen", kMenuEpisodes);
  localizedLabel(b, screen, "Title", "LC_MENU_CHOOSE_EPISODE", {0, 220}, {600, 60}, 34);
  const LevelsManager* levels = LevelsManager::doesSingletonInstanceExist() ? LevelsManager::instance() : nullptr;
  // The count is taken once, while the scene is built. Without a manager or any packages one
  // episode is still listed, so the screen is not left empty.
  const int episodes = levels && levels->levelPackagesCount() > 0 ? levels->levelPackagesCount() : 1;
  for (int k = 1; k <= episodes; ++k) {
    const std::string name = "Episode" + std::to_string(k);
    engine::SceneObject& item = button(b, screen, name, "", {0, kEpisodeFirstY - kEpisodeStepY * static_cast<float>(k - 1)});
    // Repeats the position because place sets position and size together; the purpose here is the
    // wider button. The third episode sits at 120 - 70 * 2 = -20.
    place(item, {0, kEpisodeFirstY - kEpisodeStepY * static_cast<float>(k - 1)}, {420, 56});
    // The item's own episode number, found first from below by its parts.
    item.addComponent<Vt::Essentials::IntRootBinding>().set(k);
    auto& select = item.addComponent<SelectLevelPackageButton>();
    // Two episode numbers are in reach: the item's own, found by searching upwards, and the run's
    // selected one, which is asked for by name.
    select.Source2Name = kSelectedEpisodeBinding;
    stateButton(item, kMenuLevels);
    // The button was made with an empty caption because EpisodeText writes it, from the number
    // bound to the item.
    if (engine::Transform* caption = item.transform().find("Caption")) {
      place(caption->sceneObject(), {0, 0}, {420, 56});
      auto& text = caption->sceneObject().addComponent<EpisodeText>();
      text.key = "LC_EPISODE_TITLE";
    }
    // Centred at x 230 and 30 wide, the marker begins at 215, just past the item's right edge at
    // 210.
    auto& marker = markedLabel<EpisodeSelectedVisibility>(b, item, "Current", "<", {230, 0}, {30, 56}, 26, kInk);
    marker.Source2Name = kSelectedEpisodeBinding;
  }
  auto& back = button(b, screen, "Back", "", {0, kScreenBackY}, kButtonQuiet);
  localizeCaption(back, "LC_MENU_BACK");
  stateButton(back, kMenuMain);
}

// Makes the object that LevelsListCreator gets as its prefab. Its texts and marks name no source
// for their own level, which leaves that to the LevelRootBinding on the item; the selected level
// is the one asked for by name. At 150 by 90 in steps of 170 and 110, items keep 20 pixels between
// them.
engine::SceneObject& levelItemTemplate(engine::SceneBuilder& b, engine::SceneObject& holder) {
  auto& item = b.create("LevelItem", &holder.transform());
  place(item, {0, 0}, {150, 90});
  auto& img = item.addComponent<engine::ui::Image>();
  img.color = kButton;
  item.addComponent<engine::ui::Button>().targetGraphic = &img;
  item.addComponent<LevelRootBinding>();
  item.addComponent<SelectLevelButton>().Source2Name = kSelectedLevelBinding;
  auto& number = label(b, item, "Number", "", {0, 18}, {150, 40}, 28);
  auto& numberText = number.sceneObject().addComponent<LevelText>();
  // The pattern holds no words to translate, so it is used as it stands and not as a localisation
  // key. {0} feeds the number, {1} the name and {2} the description.
  numberText.baseString = "{0}";
  numberText.baseStringLocalized = false;
  auto& name = label(b, item, "Name", "", {0, -20}, {146, 30}, 15);
  auto& nameText = name.sceneObject().addComponent<LevelText>();
  nameText.baseString = "{1}";
  nameText.baseStringLocalized = false;
  auto& done = markedLabel<LevelFinishedVisibility>(b, item, "Done", "", {50, 32}, {50, 20}, 13,
                                                   engine::Color{0.10f, 0.35f, 0.15f, 1});
  if (engine::Transform* mark = done.sceneObject().transform().find("Label"))
    if (auto* t = mark->sceneObject().getComponent<engine::ui::Text>()) localize(*t, "LC_LEVEL_DONE_MARK");
  // A bar under the chosen item.
  auto& selectedHolder = b.create("Selected", &item.transform());
  // The bar spans y -53 to -47, just below the item's lower edge at -45.
  place(selectedHolder, {0, -50}, {150, 6});
  selectedHolder.addComponent<LevelSelectedVisibility>().Source2Name = kSelectedLevelBinding;
  auto& bar = b.create("Bar", &selectedHolder.transform());
  place(bar, {0, 0}, {150, 6});
  auto& barImage = bar.addComponent<engine::ui::Image>();
  barImage.color = kInk;
  barImage.pointerTarget = false;
  bar.setActive(false);
  return item;
}

void buildLevelsScreen(engine::SceneBuilder& b, engine::SceneObject& canvas) {
  engine::SceneObject& screen = panel(b, canvas, "LevelsScreen", kMenuLevels);
  auto& title = label(b, screen, "Title", "", {0, 245}, {700, 50}, 30);
  auto& episodeTitle = title.sceneObject().addComponent<EpisodeText>();
  episodeTitle.key = "LC_EPISODE_TITLE";
  episodeTitle.SourceName = kSelectedEpisodeBinding;

  // The template lives beside the grid, not in it, where LevelGridLayout would count it as an item
  // and give it a cell.
  engine::SceneObject& templates = hidden(b, screen, "Templates");
  engine::SceneObject& itemTemplate = levelItemTemplate(b, templates);

  auto& grid = b.create("LevelGrid", &screen.transform());
  // Room for two rows of four. Index 8 would start a third row at y -70, where the heading stands.
  place(grid, {0, kLevelGridTopY}, {4 * kLevelGridStepX, 2 * kLevelGridStepY});
  grid.addComponent<LevelGridLayout>();
  auto& list = grid.addComponent<LevelsListCreator>();
  list.prefab = &itemTemplate;
  // Items have to be direct children of the grid, as LevelGridLayout places no deeper ones.
  list.instantiationParent = &grid.transform();
  list.selectedLevelBindingName = kSelectedLevelBinding;

  // The chosen level.
  auto& heading = label(b, screen, "LevelHeading", "", {0, -75}, {700, 36}, 24);
  // The details below the grid lie outside the items and have no level binding above them there,
  // so they name the selected one.
  auto& headingText = heading.sceneObject().addComponent<LevelText>();
  headingText.baseString = "{0}  {1}";
  headingText.baseStringLocalized = false;
  headingText.SourceName = kSelectedLevelBinding;
  auto& description = label(b, screen, "LevelDescription", "", {0, -108}, {720, 30}, 17);
  auto& descriptionText = description.sceneObject().addComponent<LevelText>();
  descriptionText.baseString = "{2}";
  descriptionText.baseStringLocalized = false;
  descriptionText.SourceName = kSelectedLevelBinding;
  auto& best = label(b, screen, "LevelBest", "", {0, -138}, {600, 26}, 16);
  best.sceneObject().addComponent<LevelBestText>().SourceName = kSelectedLevelBinding;

  auto& play = button(b, screen, "PlayLevel", "", {0, kLevelPlayY});
  localizeCaption(play, "LC_MENU_PLAY");
  play.addComponent<PlaySelectedLevelButton>();
  auto& back = button(b, screen, "Back", "", {0, kScreenBackY}, kButtonQuiet);
  localizeCaption(back, "LC_MENU_BACK");
  stateButton(back, kMenuEpisodes);
}

}  // namespace

// Taking off 1.5 centres the columns on x 0, at -255, -85, 85 and 255, and rows go down from
// kLevelGridTopY. Index 6 is column 2, row 1, so (85, 40). LevelGridLayout uses the same formula,
// which keeps scripted clicks on the drawn items.
engine::Vec2 levelItemPosition(int index) {
  const int column = index % kGridColumns, row = index / kGridColumns;
  return {(static_cast<float>(column) - 1.5f) * kLevelGridStepX,
          kLevelGridTopY - static_cast<float>(row) * kLevelGridStepY};
}

void PlaySelectedLevelButton::onClicked() {
  LevelsManager* levels = LevelsManager::doesSingletonInstanceExist() ? LevelsManager::instance() : nullptr;
  Level* level = levels ? levels->selectedLevel() : nullptr;
  if (!level) {
    engine::Log::warning("[PlaySelectedLevelButton] No level is selected.", this);
    return;
  }
  // The click does not wait for the load; detach lets it run on after this handler returns.
  engine::detach(levels->loadNewLevel(*level));
}

void buildLevelSelection(engine::SceneBuilder& b, const SceneFrame& f, float levelsButtonY) {
  auto& states = b.create("MenuStates", &f.root->transform());
  auto& m = states.addComponent<Vt::Essentials::StateManager>();
  Vt::Essentials::LayerDefinitionSettings s;
  s.layer = kMenuLayer;
  s.state = kMenuMain;
  // Main has no screen here: both screens are hidden in it, which uncovers the main menu. A
  // further screen needs its state in this list too.
  s.allowedStates = {kMenuMain, kMenuEpisodes, kMenuLevels};
  m.layerDefinitions = {Vt::Essentials::LayerDefinition(s)};

  auto& open = localizedButton(b, *f.canvas, "Levels", "LC_MENU_LEVELS", {0, levelsButtonY}, {300, 56});
  stateButton(open, kMenuEpisodes);

  buildEpisodesScreen(b, *f.canvas);
  buildLevelsScreen(b, *f.canvas);
}

void registerLevelSelectionTypes(engine::TypeRegistry& types) {
  types.add<PlaySelectedLevelButton>();
  types.add<LevelGridLayout>();
  types.add<LevelBestText>();
}

}  // namespace app
