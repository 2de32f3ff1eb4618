// The element configurations buildable now: a level's override when one is set (even an empty
// one), else the default list. Dependants refresh when the override changes.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "framework/singletons/singleton_initialization_behaviour.h"
#include "vidade/configs/construction_element_config.h"

namespace Vt::VavaveReriRIZ {

class ConstructionElementsAvailabilityHandler final
    : public Essentials::SingletonInitializationBehaviour<ConstructionElementsAvailabilityHandler> {
  ENGINE_TYPE(ConstructionElementsAvailabilityHandler, "Vt.VavaveReriRIZ.ConstructionElementsAvailabilityHandler",
              Essentials::SingletonInitializationBehaviour<ConstructionElementsAvailabilityHandler>)

 public:
  using ConfigList = std::vector<std::shared_ptr<ConstructionElementConfig>>;
  static void reflect(engine::TypeBuilder<ConstructionElementsAvailabilityHandler>& t) { (void)t; }
  ConstructionElementsAvailabilityHandler() = default;
  ConstructionElementsAvailabilityHandler(const ConstructionElementsAvailabilityHandler& o)
      : SingletonInitializationBehaviour(o), defaultAvailability(o.defaultAvailability) {}

  ConfigList defaultAvailability;

  [[nodiscard]] const ConfigList& AvailabilityList() const {
    return overrideAvailability_ ? *overrideAvailability_ : defaultAvailability;
  }
  [[nodiscard]] bool Contains(const ConstructionElementConfig* config) const;
  // Keeps the first of duplicates, in order, and tells the dependants.
  void SetOverrideAvailability(const ConfigList& overrideAvailability);

 private:
  std::optional<ConfigList> overrideAvailability_;
};

}  // namespace Vt::VavaveReriRIZ
