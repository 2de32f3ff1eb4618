/*
 * Listens to the highest won level while enabled and checks it against the configured numbers. A
 * match starts one coroutine, which looks once a frame until no instruction sequence runs and a
 * state manager fits, then sets the window state. Setting the rated flag meanwhile ends the wait
 * without a window.
 */
#include "levels/hints/rating.h"

#include <algorithm>

#include "engine/scene/instantiate.h"
#include "framework/states/state_manager.h"
#include "levels/instruction_machine/instruction_machine_handler_csv.h"
#include "levels/progress/levels_profile.h"

namespace Vt::GameSDK::Levels {

engine::Routine Rating::awakeEx() {
  co_yield WaitAll{AProfileDataHandler::awakeEx(), getService(levelsProfile, {}, false, true, false)};
}

void Rating::onEnableEx() {
  AProfileDataHandler::onEnableEx();
  // A zero id means not subscribed, so enabling twice adds one callback; onDisableEx clears the
  // token to allow the next one.
  if (!token_.id) token_ = LevelsProfile::HighestSucceededLevelChanged.add([this] { highestSucceededLevelChanged(); });
}

void Rating::onDisableEx() {
  if (token_.id) LevelsProfile::HighestSucceededLevelChanged.remove(token_);
  token_ = {};
  AProfileDataHandler::onDisableEx();
}

// Only the rated flag is stored; promptedFor_ starts at -1 again in a new object.
Serializer::HostBytes Rating::serialize() { return std::vector<std::uint8_t>{static_cast<std::uint8_t>(rated_ ? 1 : 0)}; }

bool Rating::deserialize(const Serializer::HostBytes& data) {
  // A missing section leaves the flag alone; anything but the single byte 1 reads as not rated.
  if (!data) return true;
  rated_ = data->size() == 1 && (*data)[0] == 1;
  return true;
}

void Rating::highestSucceededLevelChanged() {
  if (rated_ || !levelsProfile) return;
  const std::int32_t highest = levelsProfile->highestSucceededLevel();
  // The number must match exactly: with 3 and 6 configured, a highest level of 4 raises nothing.
  if (std::find(occurrancesOnFinishedLevels.begin(), occurrancesOnFinishedLevels.end(), highest) ==
      occurrancesOnFinishedLevels.end())
    return;
  // Once per number: raised again for it (or a lower one), it stays closed.
  if (highest <= promptedFor_ || waiting_) return;
  promptedFor_ = highest;
  startCoroutine(ShowRatingDialog());
}

engine::Routine Rating::ShowRatingDialog() {
  waiting_ = true;
  co_yield nullptr;
  // Not while a tutorial or story sequence runs, and only where the window may open.
  Essentials::StateManager* states = nullptr;
  // Each pass yields before it tests, so a continue costs a frame and cannot spin. The tests are
  // repeated because the flag, the sequence and the layers may change between frames.
  for (;;) {
    co_yield nullptr;
    if (rated_) {
      waiting_ = false;
      co_return;
    }
    if (::InstructionMachineHandler_CSV::doesSingletonInstanceExist() &&
        !::InstructionMachineHandler_CSV::instance()->idle())
      continue;
    states = openingStates();
    if (states) break;
  }
  waiting_ = false;
  if (!states->isSet(ratingWindowState)) states->set(ratingWindowState, true);
}

Essentials::StateManager* Rating::openingStates() {
  // With no states configured the registered manager is used; while there is none, the null result
  // keeps the caller waiting.
  if (openInLayerStates.empty()) return getService<Essentials::StateManager>();
  for (Essentials::StateManager* m : engine::findObjectsOfType<Essentials::StateManager>()) {
    // The window state is set on the manager returned here, so one without the window's layer is
    // passed over.
    if (std::none_of(m->layerDefinitions.begin(), m->layerDefinitions.end(),
                     [&](const Essentials::LayerDefinition& d) { return d.layer() == ratingWindowState.Layer; }))
      continue;
    for (const Essentials::LayerState& s : openInLayerStates) {
      // Starts anew for each state, so a lookup that fails on one does not rule out the next.
      bool error = false;
      if (m->isSet(s.Layer, s.State, error) && !error) return m;
    }
  }
  return nullptr;
}

}  // namespace Vt::GameSDK::Levels
