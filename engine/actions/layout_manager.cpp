/*
 * Decides which maps are in effect by layout and writes the answer into each map's layoutActive,
 * leaving enabled alone. The result is stored, so apply() has to run again after rule sets or maps
 * change.
 */
#include "engine/actions/layout_manager.h"

#include <array>

namespace engine::actions {

void LayoutManager::apply(std::vector<ControllerMap>& maps) const {
  constexpr std::size_t kKinds = 4;
  std::array<const std::string*, kKinds> wanted{};
  for (const auto& set : ruleSets_) {
    if (!set.enabled) continue;
    for (const auto& rule : set.rules) {
      auto k = static_cast<std::size_t>(rule.controllerKind);
      // Only an empty slot is filled, so earlier rule sets and earlier rules win.
      if (k < kKinds && !wanted[k]) wanted[k] = &rule.layout;
    }
  }
  static const std::string kDefault = "Default";
  for (auto& m : maps) {
    const std::string& want = wanted[static_cast<std::size_t>(m.controllerKind)] ? *wanted[static_cast<std::size_t>(m.controllerKind)] : kDefault;
    if (m.layout == want) {
      m.layoutActive = true;
      continue;
    }
    // Fall back to the default layout when this controller and category has no map of the wanted one.
    bool hasWanted = false;
    for (const auto& o : maps)
      if (o.controllerKind == m.controllerKind && o.controllerId == m.controllerId && o.category == m.category &&
          o.layout == want)
        hasWanted = true;
    // With "Switch" wanted, a "Default" map stays active only if its controller and category have
    // no "Switch" map.
    m.layoutActive = !hasWanted && m.layout == kDefault;
  }
}

}  // namespace engine::actions
