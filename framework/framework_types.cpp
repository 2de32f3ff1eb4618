#include "framework/framework_types.h"

#include "engine/core/type_registry.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/lifecycle/initializer.h"
#include "framework/lifecycle/sync_initialization_behaviour.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/queue/dependency_synchronizer.h"
#include "framework/bindings/default_value_root_bindings.h"
#include "framework/bindings/logical_bindings.h"
#include "framework/bindings/root_bindings.h"
#include "framework/states/state_manager.h"
#include "framework/objects/destroy_in_seconds.h"
#include "framework/objects/object_pool_controller.h"
#include "framework/objects/prefabs_services_provider.h"
#include "framework/objects/shadow_prefab.h"

namespace Vt::Essentials {

void registerFrameworkTypes(engine::TypeRegistry& registry) {
  registry.add<InitializationBehaviour<>>();
  registry.add<Initializer>();
  registry.add<Dependency::DependencySynchronizer>();
  registry.add<ATopDownServicesProvider>();
  registry.add<HierarchyServicesProvider>();
  registry.add<SyncInitializationBehaviour>();
  registry.add<SyncInitializationBehaviour_Async>();
  registry.add<StateManager>();
  registry.add<AndBinding>();
  registry.add<OrBinding>();
  registry.add<XorBinding>();
  registry.add<BoolRootBinding>();
  registry.add<IntRootBinding>();
  registry.add<StringRootBinding>();
  registry.add<IntRootBindingDefaultValue>();
  registry.add<Vector3RootBindingDefaultValue>();
  registry.add<SiblingIndexBinding>();
  registry.add<PoolableObject>();
  registry.add<DestroyInSeconds>();
  registry.add<PrefabsServicesProvider>();
  registry.add<ShadowPrefab::ShadowPrefab>();
}

}  // namespace Vt::Essentials
