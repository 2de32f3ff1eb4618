/*
 * Turns the authored item list into service objects under this provider each time it is enabled.
 * Awake first runs the base routine, then waits for the listed components one after another.
 * Enabling makes the copies that are not found by name, with one start lock held across the whole
 * list.
 */
#include "framework/objects/prefabs_services_provider.h"

#include "engine/base/log.h"
#include "framework/lifecycle/initializer.h"
#include "framework/objects/scene_object_helper.h"

namespace Vt::Essentials {

void PrefabsServicesProvider::reflect(engine::TypeBuilder<PrefabsServicesProvider>& t) {
  t.executionOrder(kExecutionOrder);
  t.field("logDebug", &PrefabsServicesProvider::logDebug);
}

engine::Routine PrefabsServicesProvider::awakeEx() {
  co_yield ATopDownServicesProvider::awakeEx();
  co_yield waitForOtherServices();
}

engine::Routine PrefabsServicesProvider::waitForOtherServices() {
  // Copied: the authored list may change while the routine waits.
  const auto waitFor = servicesToWaitFor;
  for (const auto& entry : waitFor) co_yield waitForServiceSync(entry.get());
}

// The base hook is not called: a provider enabled again is not listed again until made anew.
void PrefabsServicesProvider::onEnableEx() { instantiatePrefabs(); }

void PrefabsServicesProvider::instantiatePrefabs() {
  UnlockOnDispose lock = Initializer::lock();
  for (const auto& item : providerItems) {
    if (!item || !item->prefab) continue;
    engine::SceneObject& prefab = *item->prefab;
    // The search uses the naming rule the copies get: for a template "Audio" it looks for "°Audio"
    // and skips the item when that exists.
    if (engine::SceneObject::find(SceneObjectHelper::getInstanceName(prefab))) continue;
    if (logDebug) engine::Log::info("[PrefabsServicesProvider] Instantiating item\"" + prefab.name() + "\"", this);
    // The empty name is needed: a custom one would escape the check above, and enabling again
    // would add another copy.
    engine::SceneObject& copy = SceneObjectHelper::instantiate(prefab, &transform(), std::nullopt, std::nullopt,
                                                               std::nullopt, {}, ActivationType::AlwaysActivate);
    copy.setActive(true);
  }
  if (logDebug) engine::Log::info("[PrefabsServicesProvider] all items initialized!", this);
}

}  // namespace Vt::Essentials
