/*
 * Hands a fixed list of component types to the registry that the caller passes in. Each type goes
 * in as a template argument, in one straight run without conditions, so the set is decided when
 * the program is built. The function keeps no state of its own and returns nothing. A new entry
 * needs both its add call and an include of the header that defines the type.
 */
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
#include "framework/ui/visibility/visibility.h"
#include "framework/ui/visibility/visibility_animator.h"
#include "framework/ui/visibility/visibility_animator_timeline.h"
#include "framework/ui/visibility/visibility_delayer.h"
#include "framework/ui/visibility/binding_visibilities.h"
#include "framework/ui/visibility/dynamic_timeline_binder.h"
#include "framework/ui/visibility/simple_visibilities.h"
#include "framework/ui/visibility/state_manager_set_state_debug.h"
#include "framework/ui/visibility/state_visibility.h"
#include "framework/ui/binders/ui_binders.h"
#include "framework/ui/binders/value_texts.h"
#include "framework/ui/buttons/state_button.h"
#include "framework/ui/fonts/runtime_fonts.h"
#include "framework/ui/scaling/screen_based_ui_scaler.h"
#include "framework/ui/interactability/interactability_handler.h"

namespace Vt::Essentials {

void registerFrameworkTypes(engine::TypeRegistry& registry) {
  // The empty brackets select the template's default arguments. Only that instantiation is named
  // here; one with other arguments would be a different type and need its own call.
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
  // RootBinding is a template and no type until its argument is given, so bool, int and string
  // each enter through a concrete class with its own type name.
  registry.add<BoolRootBinding>();
  registry.add<IntRootBinding>();
  registry.add<StringRootBinding>();
  // This type and the next two are declared at global scope, and their type names carry no
  // "Vt.Essentials." prefix. Unqualified lookup finds them from here only while Vt::Essentials
  // declares nothing of the same name.
  registry.add<IntRootBindingDefaultValue>();
  registry.add<Vector3RootBindingDefaultValue>();
  registry.add<SiblingIndexBinding>();
  registry.add<PoolableObject>();
  registry.add<DestroyInSeconds>();
  registry.add<PrefabsServicesProvider>();
  // The first ShadowPrefab is a scope and the second the type inside it, so the qualifier has to
  // stay.
  registry.add<ShadowPrefab::ShadowPrefab>();
  registry.add<Visibility<>>();
  registry.add<AVisibilityAnimator>();
  registry.add<AVisibilityAnimator_Generic>();
  registry.add<EmergeVisibilityAnimator>();
  registry.add<VanishVisibilityAnimator>();
  registry.add<VisibilityAnimator_Timeline>();
  registry.add<VisibilityDelayer>();
  registry.add<StateVisibility>();
  registry.add<StateManager_SetStateDebug>();
  registry.add<BindingBoundVisibility>();
  registry.add<BoolBindingVisibility>();
  registry.add<IntBindingVisibility>();
  registry.add<IntBindingMatchVisibility>();
  registry.add<ListCountGreaterThresholdVisibility>();
  registry.add<SingletonSystemStateVisibility>();
  registry.add<TargetPlatformVisibility>();
  registry.add<IsDebugBuildVisibility>();
  registry.add<OnEnableVisibility>();
  registry.add<DynamicTimelineBinder>();
  registry.add<StateButton>();
  registry.add<StateButton_AdditionalDisabledStates>();
  registry.add<InteractabilityHandler>();
  registry.add<SpriteToUIImageBinder>();
  registry.add<RenderTextureToRawImageBinder>();
  registry.add<ScrollRectNormalizedValue>();
  registry.add<IntBindingValueText>();
  registry.add<ComponentPropertyText>();
  registry.add<ScreenBasedUIScaler>();
  registry.add<ScreenBasedCanvasScaler>();
  // Font is a scope within reach of this namespace, so its two types need the qualifier.
  registry.add<Font::FontAssetRegistry>();
  registry.add<Font::RuntimeFontAssetSetter>();
}

}  // namespace Vt::Essentials
