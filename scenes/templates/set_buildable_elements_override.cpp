#include "scenes/templates/set_buildable_elements_override.h"

#include <string>

#include "engine/base/log.h"
#include "engine/scene/instantiate.h"
#include "vidade/catalog/construction_elements_availability_handler.h"

namespace Vt::VavaveReriRIZ {

void SetBuildableElementsOverrideOnSceneLoad::onObjectDeserialized(bool playing) {
  if (!playing) return;
  // The level is read while the scene's services may still be starting: the component is enough.
  ConstructionElementsAvailabilityHandler* handler =
      ConstructionElementsAvailabilityHandler::doesSingletonInstanceExist()
          ? ConstructionElementsAvailabilityHandler::instance()
          : engine::findObjectOfType<ConstructionElementsAvailabilityHandler>(true);
  if (!handler) {
    engine::Log::error("[SetBuildableElementsOverrideOnSceneLoad] No availability handler; the level's materials are not set.",
                       this);
    return;
  }
  const auto& candidates = constructionElementConfigs.empty() ? handler->defaultAvailability : constructionElementConfigs;
  ConstructionElementsAvailabilityHandler::ConfigList chosen;
  for (std::int32_t index : constructionElementsIdxs) {
    // A level file naming a material that is not there loses that entry, not the level.
    if (index < 0 || static_cast<std::size_t>(index) >= candidates.size()) {
      engine::Log::error("[SetBuildableElementsOverrideOnSceneLoad] The level names material " + std::to_string(index) +
                             " of " + std::to_string(candidates.size()) + "; it is left out.",
                         this);
      continue;
    }
    chosen.push_back(candidates[static_cast<std::size_t>(index)]);
  }
  handler->SetOverrideAvailability(chosen);
}

}  // namespace Vt::VavaveReriRIZ
