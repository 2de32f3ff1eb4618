// What the construction budget counts: elements that cost something, and the level's total.
#pragma once
#include <cstdint>

namespace Vt::VavaveReriRIZ {

class IConstructionCosts {
 public:
  virtual ~IConstructionCosts() = default;
  [[nodiscard]] virtual std::int32_t actualCosts() const = 0;
};

class IBudgetProvider {
 public:
  virtual ~IBudgetProvider() = default;
  [[nodiscard]] virtual std::int32_t totalAvailableBudget() const = 0;
};

}  // namespace Vt::VavaveReriRIZ
