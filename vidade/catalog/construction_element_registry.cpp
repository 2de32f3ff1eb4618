/*
 * Indexes the configured elements by id and answers lookups from that map. It is filled on awake,
 * or by the first lookup if that comes earlier.
 */
#include "vidade/catalog/construction_element_registry.h"

#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"

namespace Vt::VavaveReriRIZ {

engine::Routine ConstructionElementRegistry::awakeEx() {
  co_yield SingletonInitializationBehaviour::awakeEx();
  buildCache();
}

void ConstructionElementRegistry::buildCache() {
  // Awake may run after an early lookup has already filled the map; without clearing, each id
  // would then be reported as a duplicate.
  elementConfigCache_.clear();
  for (const auto& c : _availableConstructionElements) {
    if (!c) continue;
    // Saved bridges refer to configs by id, so two with one id cannot both be found.
    if (!elementConfigCache_.emplace(c->id, c).second)
      throw std::runtime_error("[ConstructionElementRegistry] Duplicate config id " + std::to_string(c->id));
  }
  cached_ = true;
}

std::shared_ptr<ConstructionElementConfig> ConstructionElementRegistry::GetElementConfig(std::int32_t id) {
  ConstructionElementRegistry* r = instance();
  if (r && !r->cached_) r->buildCache();
  if (r) {
    auto it = r->elementConfigCache_.find(id);
    if (it != r->elementConfigCache_.end()) return it->second;
  }
  engine::Log::error("[ConstructionElementRegistry] Config with id " + std::to_string(id) + " not found!", r);
  return nullptr;
}

// Matches by id, not by address, so the result is the registered object with that id; it is null
// when that element is not a link configuration.
std::shared_ptr<VidadeLinkElementConfig> ConstructionElementRegistry::GetLinkConfig(const VidadeLinkElementConfig* config) {
  if (!config) return nullptr;
  return std::dynamic_pointer_cast<VidadeLinkElementConfig>(GetElementConfig(config->id));
}

}  // namespace Vt::VavaveReriRIZ
