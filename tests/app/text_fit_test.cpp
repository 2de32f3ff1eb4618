// Every text of every localisation table laid out in the widget that shows it, with that
// widget's font, font size and box as the game builds them (the menus with the options open, a
// level with its tactic and finish screens). A text that needs more room than its box (more
// lines than fit, or a word wider than the box) fails with its key, language and widget.
#include <gtest/gtest.h>

#include "tests/app/support/level_scene_test.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/localisation/table_reader.h"
#include "core/ui_texts/localized_format.h"
#include "core/ui_texts/text_tokens.h"
#include "core/ui_texts/ui_text_localized.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/ui/texts/ui_text.h"
#include "utils/string_helper.h"

namespace {

namespace fs = std::filesystem;

// One language's table: key to text, and the keys in the order of the file.
struct Table {
  std::string language;
  std::vector<std::string> keys;
  std::map<std::string, std::string> texts;
  // The text as a widget shows it (unescaped like the localized texts do), "{0}" ... filled.
  [[nodiscard]] std::string shown(const std::string& key, std::initializer_list<std::string_view> values = {"8888", "8888",
                                                                                                         "8888"}) const {
    auto it = texts.find(key);
    const std::string raw = it != texts.end() ? it->second : key;
    return Vt::Essentials::formatTokens(Vt::Essentials::unescapeForUi(Vt::Essentials::StringHelper::unescape(raw)),
                                        values);
  }
};

Table readTable(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Table t;
  t.language = file.stem().string();
  Vt::Essentials::TabDelimitedTableReader reader(text);
  for (int i = 0; i < reader.rowCount(); ++i) {
    const std::vector<std::string> row = reader.getRow(i);
    if (row.size() < 2 || row[0].empty()) continue;
    t.keys.push_back(row[0]);
    t.texts[row[0]] = row[1];
  }
  return t;
}

// What a widget shows for a key in a language: the key's text, or a text made around it.
using Compose = std::function<std::string(const Table&, const std::string& key)>;

// Where a key shows when no localized text component names it: keys (a trailing "*" matches
// a prefix) and the path ending of the widget, with what the widget makes of the text.
struct ShownIn {
  const char* keys;
  const char* widget;
  Compose compose{};
};

// The longest survivor name of a language: the waiting lines and the prompt name survivors.
std::string longestName(const Table& t) {
  std::string longest;
  for (const auto& [key, text] : t.texts)
    if (key.rfind("LC_SURVIVOR_", 0) == 0 && t.shown(key).size() > longest.size()) longest = t.shown(key);
  return longest;
}

std::string episodeCaption(const Table& t, const std::string& key) {
  return "<uppercase>" + t.shown("LC_EPISODE_TITLE", {"8"}) + "</uppercase> - " + t.shown(key);
}

// A waiting slot's line: the survivor, the slot's number and why it waits.
std::string slotLine(const Table& t, const std::string& key) {
  std::string why = t.shown(key);
  if (key == "LC_TACTIC_SLOT_STATE")
    for (const char* k : {"LC_TACTIC_SLOT_CHOOSE", "LC_TACTIC_SLOT_DECIDED", "LC_TACTIC_SLOT_NO_AMMUNITION",
                          "LC_TACTIC_SLOT_NO_USES", "LC_TACTIC_SLOT_BUSY"})
      if (t.shown(k).size() > why.size() || why == t.shown(key)) why = t.shown(k);
  return t.shown("LC_TACTIC_SLOT_STATE", {longestName(t), "8", why});
}

const std::vector<ShownIn>& shownIn() {
  static const std::vector<ShownIn> table = {
      // Menus.
      {"LC_MENU_PLAY", "MainMenu/Canvas/Play/Caption"},
      {"LC_MENU_QUIT", "QuitConfirmScreen/QuitConfirm/Caption"},
      {"LC_MENU_BACK", "QuitConfirmScreen/QuitBack/Caption"},
      {"LC_QUIT_CONFIRM_TITLE", "QuitConfirmScreen/Title"},
      {"LC_QUIT_CONFIRM_PATTERN", "QuitConfirmScreen/Hint"},
      {"LC_SAVE_HELD_BACK", "MainMenu/Canvas/SaveNotice"},
      // Episodes and levels.
      {"LC_LevelPack0*", "EpisodesScreen/Episode1/Caption", episodeCaption},
      {"LC_EPISODE_TITLE", "LevelsScreen/Title", [](const Table& t, const std::string&) { return episodeCaption(t, "LC_LevelPack01"); }},
      {"LC_LEVEL_0*_NAME", "LevelsScreen/Templates/LevelItem/Name"},
      {"LC_LEVEL_0*_NAME", "LevelsScreen/LevelHeading", [](const Table& t, const std::string& k) { return "8-8  " + t.shown(k); }},
      {"LC_LEVEL_0*_DESCRIPTION", "LevelsScreen/LevelDescription"},
      {"LC_LEVEL_NOT_FINISHED", "LevelsScreen/LevelBest"},
      {"LC_LEVEL_BEST_BRIDGE", "LevelsScreen/LevelBest"},
      {"LC_LEVEL_BEST_BRIDGE_KILLS", "LevelsScreen/LevelBest"},
      {"LC_LEVEL_DONE_NO_BEST", "LevelsScreen/LevelBest"},
      // The level: the top bar, the play controls, the run's notices, the objectives, the
      // tutorial, the finish screen and the rating window over it.
      {"LC_HUD_READING_LEVEL", "Level/Canvas/TopBar/LevelStatus"},
      {"LC_LEVEL_0*_NAME", "Level/Canvas/TopBar/LevelStatus", [](const Table& t, const std::string& k) { return "8-8 " + t.shown(k); }},
      {"LC_HUD_BUDGET", "Level/Canvas/TopBar/BudgetLeft", [](const Table& t, const std::string& k) { return t.shown(k, {"8888", "8888"}); }},
      {"LC_HUD_MENU", "Level/Canvas/TopBar/Back/Caption"},
      {"LC_HUD_SIMULATE", "Level/Canvas/Mode/Caption"},
      {"LC_HUD_BUILD", "Level/Canvas/Mode/Caption"},
      {"LC_HUD_UNDO", "Level/Canvas/BuildControls/Content/Undo/Caption"},
      {"LC_HUD_REDO", "Level/Canvas/BuildControls/Content/Redo/Caption"},
      {"LC_HUD_PAUSE", "Level/Canvas/RunControls/Content/Pause/Caption"},
      {"LC_HUD_RESTART", "Level/Canvas/RunControls/Content/Reset/Caption"},
      {"LC_HUD_NEXT", "Level/Canvas/RunControls/Content/Next/Caption"},
      {"LC_INGAME_RESUME", "TacticScreen/TacticResume/Caption"},
      {"LC_HUD_PAUSED", "PausedNotice/Panel/Title"},
      {"LC_HUD_PAUSED_HINT", "PausedNotice/Panel/Hint"},
      {"LC_HUD_RUN_FAILED", "RunFailed/Content/Panel/Title"},
      {"LC_HUD_RUN_FAILED_LOST", "RunFailed/Content/Panel/Reason",
       [](const Table& t, const std::string& k) { return t.shown(k, {longestName(t) + ", " + longestName(t)}); }},
      {"LC_HUD_RUN_FAILED_ENEMIES", "RunFailed/Content/Panel/Reason"},
      {"LC_HUD_RUN_FAILED_OTHER", "RunFailed/Content/Panel/Reason"},
      {"LC_HUD_OBJECTIVE_FINISH", "Objectives/Templates/Objective/What"},
      {"LC_HUD_OBJECTIVE_DONE", "Objectives/Templates/Objective/Done/Label"},
      {"LC_HUD_FINISH_LEVEL", "FinishButtonVisibility/FinishLevel/Caption"},
      {"LC_TUTORIAL_FIRSTPLANKS_*", "Level/Canvas/TutorialText"},
      {"LC_HUD_LEVEL_COMPLETE", "FinishScreen/Panel/Title"},
      {"LC_HUD_FINISH_*", "FinishScreen/Panel/Summary",
       [](const Table& t, const std::string&) {
         return t.shown("LC_HUD_FINISH_COST", {"8888"}) + "   " + t.shown("LC_HUD_FINISH_BEST", {"8888"}) + "\n" +
                t.shown("LC_HUD_FINISH_KILLS", {"88"});
       }},
      {"LC_HUD_BADGE_*", "FinishScreen/Panel/Badge/Text", [](const Table& t, const std::string& k) { return t.shown(k, {"8888"}); }},
      {"LC_SAVE_WIN_NOT_SAVED", "FinishScreen/Panel/SaveProblem"},
      {"LC_HUD_NEXT_LEVEL", "FinishScreen/NextLevel/Caption"},
      {"LC_HUD_BUILD_AGAIN", "FinishScreen/BuildAgain/Caption"},
      {"LC_HUD_MAIN_MENU", "FinishScreen/ToMenu/Caption"},
      {"LC_HUD_RATING_TITLE", "RatingWindow/Panel/Title"},
      {"LC_HUD_RATING_TEXT", "RatingWindow/Panel/Text"},
      {"LC_HUD_RATING_DONE", "RatingWindow/RatingDone/Caption"},
      {"LC_HUD_RATING_LATER", "RatingWindow/RatingLater/Caption"},
      {"LC_HUD_HINTS", "MainMenu/Canvas/Hints/Caption"},
      // The options' values, all in dropdowns of one size.
      {"LC_OPTIONS_OFF", "OptionRow_Shadows/Control/Dropdown/Caption"},
      {"LC_OPTIONS_LOW", "OptionRow_Shadows/Control/Dropdown/Caption"},
      {"LC_OPTIONS_MEDIUM", "OptionRow_Shadows/Control/Dropdown/Caption"},
      {"LC_OPTIONS_HIGH", "OptionRow_Shadows/Control/Dropdown/Caption"},
      {"LC_OPTIONS_AA_*", "OptionRow_AntiAliasing/Control/Dropdown/Caption"},
      {"LC_OPTIONS_FPS_*", "OptionRow_FrameRate/Control/Dropdown/Caption"},
      {"LC_OPTIONS_UNLIMITED", "OptionRow_FrameRate/Control/Dropdown/Caption"},
      {"LC_OPTIONS_WINDOWED", "OptionRow_ScreenMode/Control/Dropdown/Caption"},
      {"LC_OPTIONS_FULLSCREEN*", "OptionRow_ScreenMode/Control/Dropdown/Caption"},
      // The tactic screen.
      {"LC_SURVIVOR_*", "TacticTemplates/SurvivorEntry/Name"},
      {"LC_TACTIC_ACTION_*", "TacticTemplates/SlotWidget/Caption"},
      {"LC_TACTIC_ACTION_*", "TacticTemplates/MoveOption/Caption"},
      {"LC_TACTIC_ACTION_*", "TacticTemplates/InteractionOption/Caption"},
      {"LC_TACTIC_AMMO_*", "TacticTemplates/InteractionOption/Ammunition",
       [](const Table& t, const std::string& k) { return t.shown(k, {"88"}); }},
      {"LC_TACTIC_SLOT_*", "TacticTemplates/WaitingEntry/Text", slotLine},
      {"LC_TACTIC_ALL_DECIDED", "TacticScreen/TacticPrompt"},
      {"LC_TACTIC_AIM_*", "TacticScreen/TacticPrompt"},
      {"LC_TACTIC_WAITS_FOR", "TacticScreen/TacticPrompt",
       [](const Table& t, const std::string& k) { return t.shown(k, {longestName(t)}); }},
      {"LC_MATERIAL_*", "BuildMenuTemplates/MaterialEntry/Name"},
      {"LC_BUILD_MENU_PRICE", "BuildMenuTemplates/MaterialEntry/Price",
       [](const Table& t, const std::string& k) { return t.shown(k, {"8888"}); }},
      {"LC_BUILD_MENU_SLOT", "Slot3/Caption",
       [](const Table& t, const std::string& k) { return t.shown(k, {"3"}) + "\n2026/12/28 23:59:59"; }},
      // The games service's own screens and the cloud conflict dialog lay out their rows themselves.
      {"LC_GAMESSERVICE_*", nullptr},
      {"LC_ACHIEVEMENT_*", nullptr},
      {"LC_LEADERBOARD_*", nullptr},
      {"LC_CLOUD_CONFLICT_*", nullptr},
      // Menus, hints and loading screens
      {"LC_MENU_NEXT_LEVEL_INFO", "MainMenu/Canvas/LevelInfo",
       [](const Table& t, const std::string& k) {
         std::string longest;
         for (const auto& [key, text] : t.texts)
           if (key.rfind("LC_LEVEL_0", 0) == 0 && key.ends_with("_NAME") && t.shown(key).size() > longest.size()) longest = t.shown(key);
         return t.shown(k, {"8-8 " + longest, "8888"});
       }},
      {"LC_MENU_NEXT_LEVEL_BADGE", "MainMenu/Canvas/LevelInfo",
       [](const Table& t, const std::string& k) {
         std::string longest;
         for (const auto& [key, text] : t.texts)
           if (key.rfind("LC_LEVEL_0", 0) == 0 && key.ends_with("_NAME") && t.shown(key).size() > longest.size()) longest = t.shown(key);
         return t.shown(k, {"8-8 " + longest, "8888"});
       }},
      {"LC_MENU_LEVEL_FILE_MISSING", "MainMenu/Canvas/LevelInfo",
       [](const Table& t, const std::string& k) { return t.shown(k, {"8-8 Meadow_08.json"}); }},
      // The loading scenes are gone before the menu is laid out; their titles are one short line in a 600 wide box.
      {"LC_LOADING", nullptr},
      {"LC_LOADING_NEXT_LEVEL", nullptr},
  };
  return table;
}

// Keys no screen shows yet.
const std::set<std::string>& notShown() {
  static const std::set<std::string> keys = {
      "LC_MENU_CONTINUE",       "LC_MENU_CREDITS",      "LC_MENU_RATE",
      "LC_INGAME_TACTIC",       "LC_INGAME_LEVEL_FAILED", "LC_OPTIONS_SENSITIVITY",
      "LC_OPTIONS_ON",          "LC_OPTIONS_DELETE_SAVEGAME", "LC_OPTIONS_DELETE_SAVEGAME_CONFIRM",
      "LC_HINT_TITLE",          "LC_TUTORIAL_BUILD",    "LC_TUTORIAL_SIMULATE",
      // The level's interface shows its LC_HUD_ keys in their place.
      "LC_INGAME_BUILD",        "LC_INGAME_SIMULATE",   "LC_INGAME_UNDO",
      "LC_INGAME_REDO",         "LC_INGAME_PAUSE",      "LC_INGAME_RESTART",
      "LC_INGAME_BUDGET",       "LC_INGAME_LEVEL_DONE", "LC_INGAME_NEXT_LEVEL",
      "LC_INGAME_MAIN_MENU",
  };
  return keys;
}

bool matches(const char* pattern, const std::string& key) {
  const std::string p = pattern;
  const size_t star = p.find('*');
  if (star == std::string::npos) return p == key;
  return key.size() >= p.size() - 1 && key.compare(0, star, p, 0, star) == 0 &&
         key.compare(key.size() - (p.size() - star - 1), std::string::npos, p, star + 1) == 0;
}

std::string pathOf(const engine::SceneObject& o) {
  std::string p = o.name();
  for (const engine::Transform* t = o.transform().parent(); t != nullptr; t = t->parent())
    p = t->sceneObject().name() + "/" + p;
  return p;
}

bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A widget as the game built it.
struct Widget {
  std::string path;
  engine::ui::Text* text = nullptr;
};

class TextFitTest : public app::testing::LevelSceneTest {
 protected:
  void SetUp() override {
    LevelSceneTest::SetUp();
    for (const auto& entry : fs::directory_iterator(sourceDir() + "/content/Resources/Localisation"))
      if (entry.path().extension() == ".txt") tables.push_back(readTable(entry.path()));
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) {
      return (a.language != "English") < (b.language != "English") ||
             ((a.language != "English") == (b.language != "English") && a.language < b.language);
    });
  }

  // Lays every key out in the widgets of the loaded scenes that show it.
  void layOutInTheLoadedScenes() {
    std::vector<Widget> widgets;
    std::map<std::string, std::vector<size_t>> byKey;
    for (engine::ui::Text* t : engine::findObjectsOfType<engine::ui::Text>(true)) {
      widgets.push_back({pathOf(t->sceneObject()), t});
      // A localized text that shows its key's text as it stands (not one that builds a text around it).
      if (auto* l = t->sceneObject().getComponent<Vt::Essentials::UIText_Localized<>>();
          l != nullptr && !Vt::Essentials::UITextTokens::isBlank(l->key) &&
          l->getText() == Vt::Essentials::StringHelper::unescape(Vt::Essentials::Localizer::text(l->key)))
        byKey[l->key].push_back(widgets.size() - 1);
    }
    for (const std::string& key : tables.front().keys) {
      struct Use {
        size_t widget;
        Compose compose;
      };
      std::vector<Use> uses;
      for (size_t w : byKey[key]) uses.push_back({w, {}});
      if (!uses.empty()) discovered.insert(key);
      for (size_t i = 0; i < shownIn().size(); ++i) {
        const ShownIn& s = shownIn()[i];
        if (s.widget == nullptr || !matches(s.keys, key)) continue;
        for (size_t w = 0; w < widgets.size(); ++w)
          if (endsWith(widgets[w].path, s.widget)) {
            uses.push_back({w, s.compose});
            found.insert({key, i});
          }
      }
      for (const Use& use : uses)
        for (const Table& t : tables) {
          const std::string text = use.compose ? use.compose(t, key) : t.shown(key);
          const std::string wrong = overflow(*widgets[use.widget].text, text);
          EXPECT_EQ(wrong, "") << key << " in " << t.language << " does not fit " << widgets[use.widget].path << ": \""
                               << text << "\"";
          ++laidOut[key];
        }
    }
  }

  // "" when the text fits the widget, else what is wrong.
  static std::string overflow(engine::ui::Text& t, const std::string& text) {
    const engine::RectTransform* rt = t.sceneObject().rectTransform();
    if (rt == nullptr) return "no box";
    const engine::Rect box = rt->rect();
    const std::string before = t.text();
    t.setText(text);
    const engine::TextLayout layout = t.layout(1.0f);
    t.setText(before);
    constexpr float kSlack = 0.5f;
    float widest = 0;
    for (const engine::TextLine& line : layout.lines) widest = std::max(widest, line.width);
    if (widest > box.width + kSlack || layout.size.y > box.height + kSlack)
      return "needs " + std::to_string(int(std::ceil(widest))) + "x" + std::to_string(int(std::ceil(layout.size.y))) +
             ", has " + std::to_string(int(box.width)) + "x" + std::to_string(int(box.height)) + " at font size " +
             std::to_string(t.fontSize);
    return "";
  }

  std::vector<Table> tables;  // English first
  std::set<std::string> discovered;                 // keys a localized text component showed
  std::set<std::pair<std::string, size_t>> found;   // keys and the table rows whose widget was there
  std::map<std::string, int> laidOut;
};

TEST_F(TextFitTest, EveryKeyOfEveryTableFitsTheWidgetThatShowsIt) {
  ASSERT_EQ(tables.size(), 16u);
  // The menus with the options open, then a level with its tactic and finish screens.
  bootToMainMenu();
  step(3);
  engine::SceneObject* options = engine::SceneObject::find("Options");
  ASSERT_NE(options, nullptr);
  options->getComponent<engine::ui::Button>()->press();
  step(3);
  layOutInTheLoadedScenes();
  engine::SceneObject* back = engine::SceneObject::find("OptionsBack");
  ASSERT_NE(back, nullptr);
  back->getComponent<engine::ui::Button>()->press();
  step(3);
  enterLevelFromMenu();
  ASSERT_FALSE(HasFatalFailure());
  step(3);
  layOutInTheLoadedScenes();

  // Every table holds the English keys, no more and no fewer.
  const Table& english = tables.front();
  ASSERT_EQ(english.language, "English");
  const std::set<std::string> englishKeys(english.keys.begin(), english.keys.end());
  for (const Table& t : tables)
    EXPECT_EQ(std::set<std::string>(t.keys.begin(), t.keys.end()), englishKeys) << t.language << " lists other keys than English";

  for (const std::string& key : english.keys) {
    bool listed = notShown().count(key) > 0;
    for (size_t i = 0; i < shownIn().size(); ++i) {
      const ShownIn& s = shownIn()[i];
      if (!matches(s.keys, key)) continue;
      listed = true;
      // A widget that went away is only wrong when no localized text shows the key instead.
      if (s.widget != nullptr && !found.count({key, i}) && !discovered.count(key))
        ADD_FAILURE() << key << ": no widget ends in " << s.widget;
    }
    if (!listed && laidOut[key] == 0) ADD_FAILURE() << key << ": no widget shows it; name its widget in the table of this test";
  }
}

}  // namespace
