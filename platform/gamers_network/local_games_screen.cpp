/*
 * Builds a modal list of achievements or leaderboards from the local plugin's definitions and
 * store, and keeps track of the one that is open. Opening first closes any earlier screen, then
 * creates a root with a shade and a panel, fills the panel row by row, and records the root at the
 * end. The texts are worked out once while opening, so later progress does not change an open
 * screen, and the plugin is not needed after that. Closing destroys the root and clears the
 * record.
 */
#include "platform/gamers_network/local_games_screen.h"

#include "framework/ui/scaling/screen_based_ui_scaler.h"
#include "core/localisation/localizer.h"
#include "engine/core/rect_transform.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace Vt::GamersNetwork {

namespace {

using Essentials::Localizer;

constexpr engine::Color kInk{0.12f, 0.13f, 0.17f, 1};
constexpr engine::Color kPanel{0.97f, 0.95f, 0.90f, 1};
constexpr engine::Color kShade{0.05f, 0.05f, 0.07f, 0.55f};
constexpr engine::Color kDone{0.20f, 0.50f, 0.30f, 1};
constexpr engine::Color kButtonColor{0.42f, 0.62f, 0.55f, 1};

// The single record of the open screen, shared by opening, closing and the query. It is returned
// by reference so that callers can assign to it.
engine::Ref<engine::SceneObject>& screenRef() {
  static engine::Ref<engine::SceneObject> open;
  return open;
}

// Replaces the first "{0}" and the first "{1}", so a translation may put them in either order or
// leave one out: "{0} / {1}" with 3 and 10 gives "3 / 10". A text without placeholders comes back
// unchanged.
std::string withValues(std::string text, const std::string& a, const std::string& b = {}) {
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, a);
  if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, b);
  return text;
}

engine::RectTransform& place(engine::SceneObject& o, engine::Vec2 pos, engine::Vec2 size) {
  // Reuses a rect transform the object already has and adds one only when it is missing.
  engine::RectTransform& rt = o.rectTransform() ? *o.rectTransform() : o.addRectTransform();
  rt.setAnchoredPosition(pos);
  rt.setSizeDelta(size);
  return rt;
}

engine::ui::Text& text(engine::SceneObject& parent, const std::string& name, const std::string& value, engine::Vec2 pos,
                       engine::Vec2 size, int fontSize, engine::TextAnchor align, engine::Color color = kInk) {
  engine::SceneObject& o = engine::SceneObject::create(name, &parent.transform());
  place(o, pos, size);
  auto& t = o.addComponent<engine::ui::Text>();
  t.setText(value);
  t.fontSize = fontSize;
  t.alignment = align;
  t.color = color;
  // Labels do not take the pointer, so a click on the button's caption reaches the button beneath
  // it.
  t.pointerTarget = false;
  return t;
}

engine::SceneObject& stretched(engine::SceneObject& parent, const std::string& name, engine::Color color) {
  engine::SceneObject& o = engine::SceneObject::create(name, &parent.transform());
  engine::RectTransform& rt = o.addRectTransform();
  // Anchors at opposite corners with no extra size make the object fill its parent at any
  // resolution.
  rt.setAnchorMin({0, 0});
  rt.setAnchorMax({1, 1});
  rt.setSizeDelta({0, 0});
  o.addComponent<engine::ui::Image>().color = color;
  return o;
}

}  // namespace

std::string achievementProgressText(const LocalGamesServicesPlugin& plugin, const LocalAchievementDefinition& a) {
  const LocalGamesStore& s = plugin.store();
  // Unlocked is tested first, so a finished incremental achievement shows that text and not its
  // step count.
  if (s.unlocked.count(a.id)) return Localizer::text("LC_GAMESSERVICE_UNLOCKED");
  if (a.totalSteps > 0) {
    auto it = s.steps.find(a.id);
    // No entry means no step was reported yet and counts as 0, so a goal of 10 steps shows 0 and
    // 10.
    const std::int32_t done = it == s.steps.end() ? 0 : it->second;
    return withValues(Localizer::text("LC_GAMESSERVICE_PROGRESS"), std::to_string(done), std::to_string(a.totalSteps));
  }
  return Localizer::text("LC_GAMESSERVICE_LOCKED");
}

std::string leaderboardScoreText(const LocalGamesServicesPlugin& plugin, const LocalLeaderboardDefinition& b) {
  auto it = plugin.store().scores.find(b.id);
  // A missing entry differs from a stored 0, which is a real score and is shown as one.
  if (it == plugin.store().scores.end()) return Localizer::text("LC_GAMESSERVICE_NO_SCORE");
  return withValues(Localizer::text("LC_GAMESSERVICE_BEST_COST"), std::to_string(it->second));
}

engine::SceneObject* openLocalGamesScreenObject() { return screenRef().get(); }

// Harmless when nothing is open, which is why opening can call it unconditionally.
void closeLocalGamesScreen() {
  if (engine::SceneObject* o = screenRef().get()) engine::destroy(*o);
  screenRef() = nullptr;
}

void openLocalGamesScreen(const LocalGamesServicesPlugin& plugin, LocalGamesServicesPlugin::Screen screen,
                          const std::string& boardId) {
  closeLocalGamesScreen();
  engine::SceneObject& root = engine::SceneObject::create(kLocalGamesScreenName);
  root.addRectTransform();
  // The high sorting order is meant to put this canvas over whatever is already shown.
  root.addComponent<engine::ui::Canvas>().sortingOrder = 100;
  Vt::Essentials::addScreenBasedScaling(root);
  // The shade takes every click meant for the screen below.
  stretched(root, "Shade", kShade);
  engine::SceneObject& panel = engine::SceneObject::create("Panel", &root.transform());
  place(panel, {0, 0}, {760, 620});
  panel.addComponent<engine::ui::Image>().color = kPanel;

  const bool achievements = screen == LocalGamesServicesPlugin::Screen::Achievements;
  text(panel, "Title", Localizer::text(achievements ? "LC_MENU_ACHIEVEMENTS" : "LC_MENU_LEADERBOARDS"), {0, 270},
       {700, 50}, 32, engine::TextAnchor::MiddleCenter);

  // Vertical position of the next row, moved down by the row lambda. With achievement rows of 34
  // the first three sit at 215, 181 and 147.
  float y = 215;
  const float rowHeight = achievements ? 34.0f : 50.0f;
  // Captures by reference because each call must advance the shared y. The id goes into the object
  // names, which keeps the rows apart, while the shown name comes from the localisation key.
  auto row = [&](const std::string& id, const std::string& nameKey, const std::string& value, bool highlight) {
    text(panel, "Name_" + id, Localizer::text(nameKey), {-140, y}, {420, rowHeight}, 18, engine::TextAnchor::MiddleLeft);
    text(panel, "Value_" + id, value, {230, y}, {260, rowHeight}, 18, engine::TextAnchor::MiddleRight,
         highlight ? kDone : kInk);
    y -= rowHeight;
  };
  if (achievements) {
    for (const auto& a : plugin.achievementDefinitions())
      row(a.id, "LC_ACHIEVEMENT_" + a.id, achievementProgressText(plugin, a), plugin.store().unlocked.count(a.id) > 0);
  } else {
    for (const auto& b : plugin.leaderboardDefinitions()) {
      // Only the single-board view filters by id; the view of all boards ignores boardId. An id
      // without a definition leaves the panel with no rows but still with its title and button.
      if (screen == LocalGamesServicesPlugin::Screen::Leaderboard && b.id != boardId) continue;
      row(b.id, "LC_LEADERBOARD_" + b.id, leaderboardScoreText(plugin, b), plugin.store().scores.count(b.id) > 0);
    }
  }

  engine::SceneObject& back = engine::SceneObject::create("Back", &panel.transform());
  place(back, {0, -270}, {220, 50});
  auto& img = back.addComponent<engine::ui::Image>();
  img.color = kButtonColor;
  auto& push = back.addComponent<engine::ui::Button>();
  push.targetGraphic = &img;
  text(back, "Caption", Localizer::text("LC_MENU_BACK"), {0, 0}, {220, 50}, 22, engine::TextAnchor::MiddleCenter);
  // Captures nothing and goes through the shared record, so the handler holds no reference to the
  // plugin or to locals of this function.
  push.clicked.add([] { closeLocalGamesScreen(); });
  screenRef() = &root;
}

}  // namespace Vt::GamersNetwork
