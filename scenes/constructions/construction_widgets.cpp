/*
 * Reacts to the construction controls of the build screen and keeps their enabled state,
 * visibility and captions in step with the game. The buttons act once per click: saving takes the
 * scene's current construction and hands it to the level's stored ones, and loading goes the other
 * way, with the slot number in decimal as the shared name. The visibility and interactability
 * classes recompute their answer from the services through refresh(), on a service change and
 * again each frame. The caption instead remembers the time stamp it last showed and updates when
 * the stored one differs.
 */
#include "scenes/constructions/construction_widgets.h"

#include <chrono>
#include <cstdio>

#include "engine/base/log.h"
#include "persistence/serializer/host_serializer.h"
#include "simulation/stepper/physics_stepper.h"
#include "vidade/history/change_history.h"

namespace Vt::GameSDK::SceneConstruction {

namespace {

constexpr const char* kAuto = "auto";

// A null or unbound slot gives "0", the same name as a slot bound to 0. The caption code below
// uses the same fallback, so text and buttons refer to the same construction.
std::string slotName(const SlotBinding* slot) { return std::to_string(slot && slot->isBound() ? slot->data() : 0); }

LevelConstructionsHander* handerOf(LevelConstructionsService* s) { return s ? s->levelConstructions() : nullptr; }

// A state counts only if its lookup reports no error. A null manager or an empty list gives false,
// so a control with no states configured stays disabled.
bool anySet(Essentials::StateManager* states, const std::vector<Essentials::LayerState>& list) {
  if (!states) return false;
  for (const auto& s : list) {
    bool error = false;
    if (states->isSet(s.Layer, s.State, error) && !error) return true;
  }
  return false;
}

}  // namespace

void ClearConstructionButton::onClicked() {
  SceneConstructionsService* s = Source.get();
  if (!s) return;
  s->handler().clearConstruction(false);
  // The history's steps name elements that are gone now: an undo would bring back links the
  // player had deleted into the empty level, one by one.
  Undo::ChangeHistory::clearHistory();
}

// Refreshing here as well applies a new service at once instead of on the next frame.
void SceneConstructionDataAvailableVisibility::onServiceChanged() {
  Essentials::Visibility<SceneConstructionsService>::onServiceChanged();
  refresh();
}

void SceneConstructionDataAvailableVisibility::refresh() {
  if (SceneConstructionsService* s = Source.get()) {
    const bool data = s->handler().hasAnyDataToSave();
    // Since this runs every frame, setVisible is called only when the answer changes.
    if (isVisible() != data) setVisible(data);
  }
}

void SaveLevelConstructionButton::onClicked() {
  LevelConstructionsHander* hander = handerOf(Source2.get());
  SceneConstructionsService* scene = Source3.get();
  if (!hander || !scene) return;
  const SceneConstruction construction = scene->handler().getCurrentConstruction(slotName(Source));
  const auto result = hander->saveLevelConstruction(construction);
  // Any result other than Saved and NoLevel is logged as a failed write to the profile.
  if (result == LevelConstructionsHander::SaveResult::Saved)
    engine::Log::info("[SaveLevelConstructionButton] Saved construction \"" + construction.ConstructionName + "\" of " +
                          hander->levelIdentifier().value_or("<no level>"),
                      this);
  else
    engine::Log::error("[SaveLevelConstructionButton] Construction \"" + construction.ConstructionName +
                           (result == LevelConstructionsHander::SaveResult::NoLevel ? "\" not saved: no level selected"
                                                                                     : "\" not written to the profile"),
                       this);
}

void LoadLevelConstructionButton::onClicked() {
  LevelConstructionsHander* hander = handerOf(Source2.get());
  SceneConstructionsService* scene = Source3.get();
  if (!hander || !scene) return;
  const std::string name = slotName(Source);
  SceneConstruction construction;
  // Reading finishes before the scene is touched, so a HostSerializerError leaves through the
  // return below without reaching loadConstruction. Other exception types are not caught here.
  try {
    construction = hander->getLevelConstruction(name);
  } catch (const Serializer::HostSerializerError& e) {
    // The damaged slot stays as it is in the profile; the bridge on screen is kept.
    engine::Log::error("[LoadLevelConstructionButton] Construction \"" + name + "\" of " +
                           hander->levelIdentifier().value_or("<no level>") + " cannot be read: " + e.what(),
                       this);
    return;
  }
  scene->handler().loadConstruction(construction, true);
}

void HasLevelConstructionSavedInteractable::onServiceChanged() {
  Essentials::Interactability<SlotBinding, LevelConstructionsService>::onServiceChanged();
  refresh();
}

void HasLevelConstructionSavedInteractable::refresh() {
  const LevelConstructionsHander* hander = handerOf(Source2.get());
  setInteractable(hander && hander->hasLevelConstructionSaved(slotName(Source)));
}

void LoadConstructionInteractable::onServiceChanged() {
  Essentials::Interactability<Essentials::StateManager, LevelConstructionsService>::onServiceChanged();
  refresh();
}

void LoadConstructionInteractable::refresh() {
  // Static because refresh() runs each frame and the list never changes.
  static const std::vector<std::string> excluded{kAuto};
  const LevelConstructionsHander* hander = handerOf(Source2.get());
  Essentials::StateManager* states = Source.get();
  bool allowed = false;
  if (hander && states && hander->hasAnyConstructionSaved(excluded))
    for (const LoadLayerState& entry : loadAllowedLayerStates) {
      // Skips this entry only: a later entry for the same layer state without the flag can still
      // allow loading during a run.
      if (entry.onlyIfSimulationNotRunning && ConsistentPhysics::PhysicsStepper::simulationStarted()) continue;
      bool error = false;
      if (states->isSet(entry.layerState.Layer, entry.layerState.State, error) && !error) {
        allowed = true;
        break;
      }
    }
  setInteractable(allowed);
}

void ConstructionInLevelInteractable::onServiceChanged() {
  Essentials::Interactability<Essentials::StateManager, SceneConstructionsService>::onServiceChanged();
  refresh();
}

void ConstructionInLevelInteractable::refresh() {
  SceneConstructionsService* scene = Source2.get();
  if (onlyWhenSimulationNotStarted && ConsistentPhysics::PhysicsStepper::simulationStarted()) {
    setInteractable(false);
    return;
  }
  setInteractable(scene && scene->handler().hasAnyDataToSave() && anySet(Source.get(), allowedLayerStates));
}

std::string UIText_LevelConstruction_Token::formatTimeStamp(int64_t ticks) {
  using namespace std::chrono;
  constexpr int64_t kEpochTicks = 621355968000000000LL;  // 1970-01-01 in ticks since the year 1
  // Integer division rounds toward zero, so a negative remainder takes off one more second to
  // round down. One tick before 1970 gives 0 - 1 = -1, shown as 1969/12/31 23:59:59.
  const int64_t seconds = (ticks - kEpochTicks) / 10000000 - ((ticks - kEpochTicks) % 10000000 < 0 ? 1 : 0);
  // The ticks are already local time, so sys_seconds serves only for calendar arithmetic and no
  // time zone is applied.
  const sys_seconds at{std::chrono::seconds(seconds)};
  const sys_days day = floor<days>(at);
  const year_month_day ymd{day};
  const hh_mm_ss<std::chrono::seconds> time{at - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02u/%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

std::string UIText_LevelConstruction_Token::tokenText(const std::string& localized, int slot, int64_t timeStamp) {
  std::string text = localized;
  const std::string number = std::to_string(slot);
  // The search resumes after the inserted digits. With slot 12, "Slot {0}" matches at 5, becomes
  // "Slot 12", and the next search starts at 7.
  for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + number.size()))
    text.replace(at, 3, number);
  if (timeStamp >= 0) text += "\n" + formatTimeStamp(timeStamp);
  return text;
}

std::string UIText_LevelConstruction_Token::getText() {
  const LevelConstructionsHander* hander = handerOf(Source2.get());
  const SlotBinding* slot = Source;
  const int number = slot && slot->isBound() ? slot->data() : 0;
  // Stored for onFrame() to compare with; -1 also stands for having no level constructions to ask.
  shownStamp_ = hander ? hander->getConstructionTimeStamp(std::to_string(number)) : -1;
  const std::string localized = key.empty() ? std::string() : Essentials::unescapeForUi(Essentials::Localizer::text(key));
  return tokenText(localized, number, shownStamp_);
}

void UIText_LevelConstruction_Token::onFrame() {
  // A save changes the time stamp without a service notification.
  const LevelConstructionsHander* hander = handerOf(Source2.get());
  const SlotBinding* slot = Source;
  if (!hander || !slot) return;
  // The name must be built as in getText(), or the stamps of two different slots would be
  // compared. The initial -2 differs from the -1 of an empty slot, so a caption not yet built is
  // updated too.
  if (hander->getConstructionTimeStamp(std::to_string(slot->isBound() ? slot->data() : 0)) != shownStamp_) updateText();
}

}  // namespace Vt::GameSDK::SceneConstruction
