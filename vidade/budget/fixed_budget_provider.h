// A level's fixed construction budget, authored on the level scene.
#pragma once
#include <cstdint>

#include "framework/lifecycle/initialization_behaviour.h"
#include "vidade/budget/construction_costs.h"

namespace Vt::VavaveReriRIZ {

// Answers with the stored field on every call, so a budget changed at run time shows in the next
// query, though nothing is announced from here. The value is 10000 until something sets it.
class FixedBudgetProvider : public Essentials::InitializationBehaviour<>, public IBudgetProvider {
  ENGINE_TYPE(FixedBudgetProvider, "Vt.VavaveReriRIZ.FixedBudgetProvider", Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<FixedBudgetProvider>& t) { t.field("budget", &FixedBudgetProvider::budget); }
  std::int32_t budget = 10000;
  [[nodiscard]] std::int32_t totalAvailableBudget() const override { return budget; }
};

}  // namespace Vt::VavaveReriRIZ
