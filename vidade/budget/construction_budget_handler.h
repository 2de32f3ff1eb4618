// The level's single account of the bridge budget: the total from a provider, every element
// whose cost counts, and the current and remaining amounts; announces changes once per frame.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/singletons/singleton_initialization_behaviour.h"
#include "vidade/budget/construction_costs.h"

namespace Vt::VavaveReriRIZ {

class ConstructionBudgetHandler : public Essentials::SingletonInitializationBehaviour<ConstructionBudgetHandler> {
  ENGINE_TYPE(ConstructionBudgetHandler, "Vt.VavaveReriRIZ.ConstructionBudgetHandler",
              Essentials::SingletonInitializationBehaviour<ConstructionBudgetHandler>)

 public:
  static void reflect(engine::TypeBuilder<ConstructionBudgetHandler>& t);

  std::string budgetProviderName;

  void addIConstructionCostsElement(IConstructionCosts* element);
  void removeIConstructionCostsElement(IConstructionCosts* element);
  void updateIConstructionCostsElement(IConstructionCosts* element);

  [[nodiscard]] std::int32_t totalAvailableBudget() const;
  // The bridge's cost; while a run goes, the cost as built when it started (links that break
  // during the run leave the bridge, not the bill).
  [[nodiscard]] std::int32_t currentCosts() const;
  [[nodiscard]] std::int32_t remainingBudget() const { return totalAvailableBudget() - currentCosts(); }
  [[nodiscard]] bool hasPendingChange() const { return changed_; }
  [[nodiscard]] std::size_t elementCount() const { return constructionCosts_.size(); }

  // The provider found at start-up; tests and level code may set one directly.
  void setBudgetProvider(IBudgetProvider* provider) { budgetProvider_ = provider; }

 protected:
  engine::Routine awakeEx() override;
  void onLateFrame() override;

 private:
  [[nodiscard]] std::int32_t liveCosts() const;
  // Keeps the highest cost seen during a run; forgets it once the run ends.
  void holdRunCosts() const;

  IBudgetProvider* budgetProvider_ = nullptr;
  mutable std::optional<std::int32_t> runCosts_;
  std::vector<IConstructionCosts*> constructionCosts_;  // newest first
  bool changed_ = false;
};

}  // namespace Vt::VavaveReriRIZ
