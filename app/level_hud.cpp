/*
 * Builds the frame around a level's view and keeps the notice of an unwinnable run up to date.
 * buildLevelHud expects a canvas that already holds the level's name, back button and map: it
 * moves the first two into a new bar and hides the map. Veil and notices sit under full-screen
 * holders whose conditions name states of the ingame layer. The failure notice alone works per
 * frame, polling the finish criteria and rewriting its text when a key over the losses changes.
 */
#include "app/level_hud.h"

#include "app/level_view.h"
#include "app/play_controls.h"
#include "app/scene_ui.h"
#include "core/localisation/localizer.h"
#include "engine/core/rect_transform.h"
#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"
#include "entities/base/physics_entity_base.h"
#include "framework/ui/visibility/state_visibility.h"
#include "levels/finish/finish_criteria_area.h"
#include "levels/finish/finish_criteria_kill_count.h"
#include "levels/finish/level_finish_criteria.h"
#include "levels/finish/level_finish_handler.h"
#include "tactics/characters/all_characters_lookup.h"
#include "tactics/characters/character.h"

namespace app {

namespace {

using Vt::Essentials::Localizer;

// Puts the value in place of the first "{0}" only, 3 being the length of that mark: "Lost: {0}"
// with "Ann" gives "Lost: Ann". A text without the mark comes back unchanged.
std::string fill(std::string text, const std::string& value) {
  const std::size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, value);
  return text;
}

// Anchors at opposite corners with no extra size make the holder exactly as large as its parent,
// so what is pinned inside keeps to the screen's edges at any resolution.
engine::SceneObject& fullScreenHolder(engine::SceneBuilder& b, engine::SceneObject& parent, const char* name) {
  auto& o = b.create(name, &parent.transform());
  engine::RectTransform& rt = o.addRectTransform();
  rt.setAnchorMin({0, 0});
  rt.setAnchorMax({1, 1});
  rt.setSizeDelta({0, 0});
  return o;
}

// A survivor as the tactic screen names it: its character's name in the player's language,
// else the object's own name.
std::string survivorName(const engine::SceneObject& o) {
  namespace T = Morn::Tactics;
  const T::AllCharactersLookup* all =
      T::AllCharactersLookup::doesSingletonInstanceExist() ? T::AllCharactersLookup::instance() : nullptr;
  const T::Character* c = all != nullptr ? all->getCharacter(o.name()) : nullptr;
  return c != nullptr ? c->name() : o.name();
}

}  // namespace

std::string runningCondition() {
  const std::string in = std::string(kIngameLayer) + ":";
  return in + kSimulateMode + "|" + in + kPauseMode + "|" + in + "TacticMode";
}

void pinTopRight(engine::SceneObject& o, engine::Vec2 centre, engine::Vec2 size) { pin(o, {1, 1}, centre, size); }

void LevelRunFailedNotice::onFrame() {
  namespace L = Vt::GameSDK::Levels;
  bool failed = false;
  // Who was lost, as a key that changes whenever the text would.
  std::uint64_t key = 0;
  const L::LevelFinishHandler* handler =
      L::LevelFinishHandler::doesSingletonInstanceExist() ? L::LevelFinishHandler::instance() : nullptr;
  bool enemies = false;
  // A survivor an objective names counts as lost at once (as its red mark shows), before the
  // objective itself is evaluated as impossible.
  if (handler)
    for (L::ILevelFinishCriteria* c : handler->finishCriterias()) {
      // Optional or already achieved criteria cannot fail the run, whatever happens to their
      // entities afterwards.
      if (!c || !c->mandatory() || c->achieved()) continue;
      if (auto* specific = dynamic_cast<L::FinishCriteria_Area_SpecificEntities*>(c)) {
        for (const auto& e : specific->entities())
          if (e && specific->entityFailed(*e)) {
            failed = true;
            // Each loss is folded in by order: one survivor with instance id 7 gives 0 * 31 + 7 +
            // 1 = 8. The added 1 lets an id of 0 count too.
            key = key * 31 + static_cast<std::uint64_t>(e->sceneObject().instanceId()) + 1;
          }
      }
      if (!c->impossible()) continue;
      failed = true;
      if (dynamic_cast<L::FinishCriteria_KillCount_Enemies*>(c) || dynamic_cast<L::FinishCriteria_KillCount_Zombies*>(c))
        enemies = true;
    }
  // The lowest bit holds the enemies flag, so 8 becomes 16 or 17. A run that can still be won gets
  // the value just below the field's initial one, so its first frame still passes the check below
  // and hides the content.
  key = failed ? (key * 2 + (enemies ? 1 : 0)) : ~std::uint64_t{0} - 1;
  if (key == shownKey_) return;
  shownKey_ = key;
  failed_ = failed;
  reason_.clear();
  if (failed) {
    std::string names;
    // The handler needs no second null check, as failed is set only where it exists. A null
    // criterion drops out because the cast then gives null.
    for (L::ILevelFinishCriteria* c : handler->finishCriterias()) {
      auto* specific = dynamic_cast<L::FinishCriteria_Area_SpecificEntities*>(c);
      if (!specific || !c->mandatory() || c->achieved()) continue;
      for (const auto& e : specific->entities())
        if (e && specific->entityFailed(*e)) names += (names.empty() ? "" : ", ") + survivorName(e->sceneObject());
    }
    // Named losses come first, then too few enemies, then the general text, so a run failed in
    // several ways shows one reason.
    if (!names.empty())
      reason_ = fill(Localizer::text("LC_HUD_RUN_FAILED_LOST"), names);
    else if (enemies)
      reason_ = Localizer::text("LC_HUD_RUN_FAILED_ENEMIES");
    else
      reason_ = Localizer::text("LC_HUD_RUN_FAILED_OTHER");
  }
  if (engine::Transform* content = transform().find("Content")) {
    content->sceneObject().setActive(failed);
    if (engine::Transform* why = content->find("Panel/Reason"))
      if (auto* t = why->sceneObject().getComponent<engine::ui::Text>()) t->setText(reason_);
  }
}

void buildLevelHud(engine::SceneBuilder& b, const SceneFrame& f) {
  engine::SceneObject& canvas = *f.canvas;
  // While paused the world dims, so the held run is plain to see.
  auto& pausedVeil = fullScreenHolder(b, canvas, "PausedVeilVisibility");
  pausedVeil.addComponent<Vt::Essentials::StateVisibility>().visibilityCondition =
      std::string(kIngameLayer) + ":" + kPauseMode;
  auto& veil = fullScreenHolder(b, pausedVeil, "PausedVeil");
  auto& dim = veil.addComponent<engine::ui::Image>();
  dim.color = engine::Color{0.10f, 0.12f, 0.16f, 0.30f};
  // The veil covers the whole screen, so it must not catch clicks meant for the controls.
  dim.pointerTarget = false;
  veil.setActive(false);

  // The top bar spans the screen's width.
  auto& bar = panel(b, canvas, "TopBar", {0, 0}, {0, kTopBarHeight});
  engine::RectTransform& rt = *bar.rectTransform();
  // Stretched between the top corners with its pivot on the upper edge: a width delta of 0 means
  // the canvas's full width, and the bar hangs down 56 pixels from the top.
  rt.setAnchorMin({0, 1});
  rt.setAnchorMax({1, 1});
  rt.setPivot({0.5f, 1});
  rt.setAnchoredPosition({0, 0});
  rt.setSizeDelta({0, kTopBarHeight});

  // Left to right: the level's name, the budget (added by the level view), the objective (by
  // the finish view), the way back to the menu at the right end.
  auto barItem = [](engine::SceneObject& o, float anchorX, float x, engine::Vec2 size) {
    // Anchor and pivot share one x, so the offset runs from edge to edge: 16 at anchor 0 leaves 16
    // pixels on the left, -12 at anchor 1 leaves 12 on the right.
    engine::RectTransform& r = place(o, {x, 0}, size);
    r.setAnchorMin({anchorX, 0.5f});
    r.setAnchorMax({anchorX, 0.5f});
    r.setPivot({anchorX, 0.5f});
  };
  if (engine::Transform* status = canvas.transform().find("LevelStatus")) {
    status->setParent(&bar.transform(), false);
    barItem(status->sceneObject(), 0, 16, {250, 40});
    if (auto* t = status->sceneObject().getComponent<engine::ui::Text>()) {
      t->fontSize = kFontBody;
      t->alignment = engine::TextAnchor::MiddleLeft;
    }
  }
  if (engine::Transform* back = canvas.transform().find("Back")) {
    back->setParent(&bar.transform(), false);
    barItem(back->sceneObject(), 1, -12, {kLevelBackWidth, 40});
    resizeButton(back->sceneObject(), {kLevelBackWidth, 40}, kFontSmall + 2);
    if (engine::Transform* caption = back->find("Caption"))
      if (auto* t = caption->sceneObject().getComponent<engine::ui::Text>()) t->setText(Localizer::text("LC_HUD_MENU"));
  }
  // The minimap of the level screen is not needed over the level itself.
  if (engine::Transform* map = canvas.transform().find("LevelMap")) map->sceneObject().setActive(false);

  // The run's notices, below the controls.
  auto& failedAt = fullScreenHolder(b, canvas, "RunFailedVisibility");
  // Two switches stack here: the holder limits the notice to a run's states, and the notice shows
  // Content only for a failure.
  failedAt.addComponent<Vt::Essentials::StateVisibility>().visibilityCondition = runningCondition();
  auto& failed = fullScreenHolder(b, failedAt, "RunFailed");
  failed.setActive(false);
  failed.addComponent<LevelRunFailedNotice>();
  auto& content = b.create("Content", &failed.transform());
  pin(content, {0.5f, 1}, {0, kRunFailedY}, {720, 64});
  content.setActive(false);
  auto& box = panel(b, content, "Panel", {0, 0}, {720, 64}, engine::Color{0.99f, 0.90f, 0.87f, 0.96f});
  auto& title = label(b, box, "Title", Localizer::text("LC_HUD_RUN_FAILED"), {0, 13}, {700, 28}, kFontBody);
  title.color = kAlert;
  // Heights are fitted to the 64 pixel box: the title spans -1 to 27 and the reason -27 to -1, so
  // the lines meet without overlapping.
  label(b, box, "Reason", "", {0, -14}, {700, 26}, kFontSmall);

  auto& pausedAt = fullScreenHolder(b, canvas, "PausedVisibility");
  pausedAt.addComponent<Vt::Essentials::StateVisibility>().visibilityCondition =
      std::string(kIngameLayer) + ":" + kPauseMode;
  auto& paused = b.create("PausedNotice", &pausedAt.transform());
  pin(paused, {0.5f, 0}, {0, kPausedY}, {440, 76});
  paused.setActive(false);
  auto& pausedBox = panel(b, paused, "Panel", {0, 0}, {440, 76});
  // Shifted left by 70, the 280 wide texts span -210 to 70 and leave the box's right part free.
  label(b, pausedBox, "Title", Localizer::text("LC_HUD_PAUSED"), {-70, 18}, {280, 34}, kFontHeading);
  label(b, pausedBox, "Hint", Localizer::text("LC_HUD_PAUSED_HINT"), {-70, -17}, {280, 38}, kFontSmall);
}

engine::SceneObject* levelTopBar(const SceneFrame& f) {
  engine::Transform* t = f.canvas->transform().find("TopBar");
  return t ? &t->sceneObject() : nullptr;
}

void registerLevelHudTypes(engine::TypeRegistry& types) { types.add<LevelRunFailedNotice>(); }

}  // namespace app
