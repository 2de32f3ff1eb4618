/*
 * Gathers win conditions and turns a change in one into a change of the handler, so what depends
 * on it can ask canFinishLevel again. A click and the debug cheat both end in finishStep; only the
 * click passes the criteria check. That step sets the finish state, takes kills and cost, records
 * them on the selected level and then saves once, with the construction or without it. The outcome
 * is kept in winSave_ and announced with setChanged.
 */
#include "levels/finish/level_finish_handler.h"

#include "levels/statistics/run_kills.h"

#include <algorithm>

#include "core/app/config_essentials.h"
#include "engine/base/log.h"
#include "entities/registry/physics_entities_counters.h"
#include "framework/lookup/service_access.h"
#include "framework/states/state_manager.h"
#include "levels/finish/level_finish_criteria.h"
#include "levels/manager/levels_manager.h"
#include "persistence/profile/profiles_handler.h"
#include "vidade/budget/construction_budget_handler.h"

namespace Vt::GameSDK::Levels {
namespace {

// An empty string counts as blank too, because all_of holds on an empty range. The unsigned char
// keeps bytes above 127 from turning negative in the comparison.
bool isBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

}  // namespace

engine::Routine LevelFinishHandler::awakeEx() {
  co_yield WaitAll{SingletonInitializationBehaviour<LevelFinishHandler>::awakeEx(),
                   getService(stateManager, stateManagerName, false, true, false)};
}

void LevelFinishHandler::onDestroyEx() {
  // The subscriptions carry a raw pointer to this handler, so they go before the list does; a
  // criterion that lives longer would otherwise call relay on a destroyed object.
  for (ILevelFinishCriteria* c : criterias_) c->unsubscribeChanged(Essentials::DependencyChanged::function(this, relay));
  criterias_.clear();
  SingletonInitializationBehaviour<LevelFinishHandler>::onDestroyEx();
}

void LevelFinishHandler::relay(void* handler, Essentials::IDependencyObject*) {
  static_cast<LevelFinishHandler*>(handler)->setChanged();
}

void LevelFinishHandler::registerCriteria(ILevelFinishCriteria& criteria) {
  // One entry per criterion means one subscription, which a single unregisterCriteria undoes. The
  // list does not own its criteria, so each must be unregistered before it is destroyed.
  if (std::find(criterias_.begin(), criterias_.end(), &criteria) != criterias_.end()) return;
  criterias_.push_back(&criteria);
  criteria.subscribeChanged(Essentials::DependencyChanged::function(this, relay));
}

void LevelFinishHandler::unregisterCriteria(ILevelFinishCriteria& criteria) {
  auto it = std::find(criterias_.begin(), criterias_.end(), &criteria);
  if (it == criterias_.end()) return;
  criterias_.erase(it);
  criteria.unsubscribeChanged(Essentials::DependencyChanged::function(this, relay));
}

bool LevelFinishHandler::allCriteriaMet() const {
  return std::none_of(criterias_.begin(), criterias_.end(),
                      [](const ILevelFinishCriteria* c) { return c->mandatory() && !c->achieved(); });
}

// With only optional criteria, or none registered yet, allCriteriaMet is true but this is false.
// One achieved mandatory criterion next to an open optional one gives true.
bool LevelFinishHandler::canFinishLevel() const {
  return std::any_of(criterias_.begin(), criterias_.end(), [](const ILevelFinishCriteria* c) { return c->mandatory(); }) &&
         allCriteriaMet();
}

void LevelFinishHandler::finishLevel() {
  if (canFinishLevel()) finishStep();
}

void LevelFinishHandler::finishLevelCheat() {
  if (Essentials::Config_Essentials::debugBuild()) finishStep();
}

void LevelFinishHandler::finishStep() {
  // Reset first, so the early return without a selected level leaves NotFinished and not the
  // result of an earlier finish.
  winSave_ = WinSave::NotFinished;
  if (stateManager) stateManager->set(finishLayerState, false);
  else engine::Log::error("[LevelFinishHandler] No StateManager; the finish state is not set.", this);

  const std::int32_t kills = runKills();
  auto* budget = VavaveReriRIZ::ConstructionBudgetHandler::doesSingletonInstanceExist()
                     ? VavaveReriRIZ::ConstructionBudgetHandler::instance()
                     : nullptr;
  // A scene without a budget handler records a cost of 0.
  const std::int32_t cost = budget ? budget->currentCosts() : 0;

  LevelsManager* levels = LevelsManager::instance();
  Level* level = levels ? levels->selectedLevel() : nullptr;
  if (level == nullptr) {
    engine::Log::error("[LevelFinishHandler] No selected level; the win cannot be recorded.", this);
    return;
  }
  // The progress goes first, so the one save that stores the winning bridge carries it too.
  levels->setDone(*level, cost, kills);
  bool stored = false;
  // Calling an unset std::function throws, so the callback is tested along with the slot name; if
  // either is lacking, stored stays false and the plain save below runs.
  if (!isBlank(lastSuccessfulRunSavegameName) && storeConstruction)
    stored = storeConstruction(*level, lastSuccessfulRunSavegameName);
  // A stored bridge means its save reached the file; otherwise the win is saved on its own.
  bool saved = stored;
  // This reason survives only when there is no handler to ask; otherwise the save result replaces
  // it.
  std::string why = "no ProfilesHandler";
  if (!stored) {
    if (auto* profiles = Profiles::ProfilesHandler::instance()) {
      const Profiles::ProfilesHandler::SaveResult result = profiles->save();
      saved = Profiles::ProfilesHandler::profileWritten(result);
      why = "the save was refused or failed (" + std::string(Profiles::toString(result)) + ")";
    }
  }
  // Set before setChanged, so listeners that read winSave() see the outcome of this finish.
  winSave_ = saved ? WinSave::Saved : WinSave::NotSaved;
  setChanged();
  if (!saved) engine::Log::error("[LevelFinishHandler] The win is not in the save file: " + why + ".", this);
}

void LevelFinishHandlerCanGetFinishedVisibility::onServiceChanged() {
  Essentials::Visibility<LevelFinishHandler>::onServiceChanged();
  if (!Source) return;
  setVisible(Source->canFinishLevel());
}

void FinishLevelButton::onClicked() {
  if (LevelFinishHandler* handler = Source.get()) handler->finishLevel();
}

}  // namespace Vt::GameSDK::Levels
