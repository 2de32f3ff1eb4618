/*
 * Tests whether an element is in the list in force, and replaces that list by a cleaned override.
 */
#include "vidade/catalog/construction_elements_availability_handler.h"

#include <algorithm>

namespace Vt::VavaveReriRIZ {

bool ConstructionElementsAvailabilityHandler::Contains(const ConstructionElementConfig* config) const {
  const ConfigList& list = AvailabilityList();
  return config && std::any_of(list.begin(), list.end(), [config](const auto& c) { return c.get() == config; });
}

// Builds the result aside before assigning it, so the list in force may itself be passed in. A,
// null, B, A becomes A, B.
void ConstructionElementsAvailabilityHandler::SetOverrideAvailability(const ConfigList& overrideAvailability) {
  ConfigList unique;
  unique.reserve(overrideAvailability.size());
  for (const auto& c : overrideAvailability)
    if (c && std::find(unique.begin(), unique.end(), c) == unique.end()) unique.push_back(c);
  overrideAvailability_ = std::move(unique);
  setChanged();
}

}  // namespace Vt::VavaveReriRIZ
