/*
 * Keeps the list of elements that cost something and weighs their sum against the provider's
 * total. Adding, removing or updating an element only sets a flag; onLateFrame turns it into one
 * announcement. The same calls also refresh the held run cost, which currentCosts prefers to the
 * live sum while the simulation runs. The elements and the provider are plain pointers, so
 * elements must be removed before they are destroyed.
 */
#include "vidade/budget/construction_budget_handler.h"

#include <algorithm>
#include <limits>

#include "simulation/stepper/physics_stepper.h"
#include "vidade/configs/config_vavave_reri_riz.h"

namespace Vt::VavaveReriRIZ {

void ConstructionBudgetHandler::reflect(engine::TypeBuilder<ConstructionBudgetHandler>& t) {
  t.field("budgetProviderName", &ConstructionBudgetHandler::budgetProviderName);
}

engine::Routine ConstructionBudgetHandler::awakeEx() {
  // With an infinite budget or a provider set beforehand there is nothing to look up.
  if (Config_VavaveReriRIZ::infiniteBudget() || budgetProvider_ != nullptr) {
    co_yield WaitAll{SingletonInitializationBehaviour<ConstructionBudgetHandler>::awakeEx()};
    co_return;
  }
  co_yield WaitAll{SingletonInitializationBehaviour<ConstructionBudgetHandler>::awakeEx(),
                   getService(budgetProvider_, budgetProviderName, false, true, false)};
}

void ConstructionBudgetHandler::addIConstructionCostsElement(IConstructionCosts* element) {
  if (element == nullptr) return;
  if (std::find(constructionCosts_.begin(), constructionCosts_.end(), element) != constructionCosts_.end()) return;
  constructionCosts_.insert(constructionCosts_.begin(), element);
  // Runs after the insertion, so the held cost includes the new element.
  holdRunCosts();
  changed_ = true;
}

void ConstructionBudgetHandler::removeIConstructionCostsElement(IConstructionCosts* element) {
  // Runs before the erasure: with 300 held and a 100 link breaking, the live sum falls to 200 but
  // the bill stays 300.
  holdRunCosts();
  auto it = std::find(constructionCosts_.begin(), constructionCosts_.end(), element);
  if (it != constructionCosts_.end()) constructionCosts_.erase(it);
  changed_ = true;
}

void ConstructionBudgetHandler::updateIConstructionCostsElement(IConstructionCosts* element) {
  holdRunCosts();
  if (std::find(constructionCosts_.begin(), constructionCosts_.end(), element) != constructionCosts_.end())
    changed_ = true;
}

std::int32_t ConstructionBudgetHandler::totalAvailableBudget() const {
  if (Config_VavaveReriRIZ::infiniteBudget()) return std::numeric_limits<std::int32_t>::max();
  return budgetProvider_ != nullptr ? budgetProvider_->totalAvailableBudget() : 0;
}

std::int32_t ConstructionBudgetHandler::liveCosts() const {
  std::int32_t sum = 0;
  for (const IConstructionCosts* c : constructionCosts_) sum += c->actualCosts();
  return sum;
}

void ConstructionBudgetHandler::holdRunCosts() const {
  if (!GameSDK::ConsistentPhysics::PhysicsStepper::simulationStarted()) {
    runCosts_.reset();
    return;
  }
  // The most the bridge has cost in this run: its start may rebuild it from nothing, breaks
  // only take away.
  runCosts_ = std::max(runCosts_.value_or(0), liveCosts());
}

std::int32_t ConstructionBudgetHandler::currentCosts() const {
  holdRunCosts();
  return runCosts_ ? *runCosts_ : liveCosts();
}

void ConstructionBudgetHandler::onLateFrame() {
  holdRunCosts();
  if (!changed_) return;
  // Cleared before announcing, so a change made during setChanged stays marked for the next frame.
  changed_ = false;
  setChanged();
}

}  // namespace Vt::VavaveReriRIZ
