/*
 * Fills the tables that loading a level relies on. registerScenesTypes enters component types in
 * the engine registry it is given and ends by calling registerSceneMembers, which tells the
 * process-wide SceneMembers table which file id belongs to which field. Templates and the two
 * physics hooks are separate calls that registerScenesTypes does not make. A new component whose
 * fields are stored in level files therefore needs its type registered and its members listed, and
 * doing one does not imply the other.
 */
#include "scenes/scenes_types.h"

#include "scenes/options/options_types.h"

#include "scenes/presentation/consistent_particle_systems.h"
#include "scenes/presentation/environment_settings.h"
#include "scenes/presentation/material_setters.h"
#include "scenes/presentation/mesh_utilities.h"
#include "scenes/presentation/particle_system_pauser.h"
#include "scenes/presentation/play_timeline_at_speed.h"
#include "scenes/presentation/set_child_animator_float_parameter.h"
#include "scenes/presentation/ui_adapters.h"
#include "scenes/presentation/vidade_link_broke_effect_spawner.h"
#include "scenes/templates/set_buildable_elements_override.h"

#include "engine/core/type_registry.h"
#include "scenes/constructions/construction_widgets.h"
#include "scenes/constructions/level_constructions_profile.h"
#include "scenes/constructions/level_constructions_service.h"
#include "scenes/constructions/scene_construction.h"
#include "scenes/constructions/scene_constructions_service.h"
#include "scenes/fader/scene_fader.h"
#include "scenes/fader/scene_fader_presenters.h"
#include "scenes/loading/vt_scene_meta_data_cache.h"
#include "scenes/loading_manager/loading_manager.h"
#include "scenes/loading_manager/loading_steps.h"
#include "scenes/presentation/consistent_timeline_stepper.h"
#include "scenes/serialization/scene_attributes.h"
#include "scenes/serialization/scene_field_ids.h"
#include "scenes/service/cheat_gui_updater_on_level_deserialized.h"
#include "scenes/service/scene_deserializer.h"
#include "scenes/service/scene_deserializer_loading_step.h"
#include "scenes/service/serialized_rigidbody2d_properties.h"
#include "scenes/templates/level_shapes.h"
#include "scenes/templates/level_templates.h"
#include "scenes/serialization/vt_scene_serialization.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/spawning/consistent_physics_entity_spawner.h"

namespace Vt::GameSDK {

// Only the type entries depend on the registry passed in. The member table filled by the last call
// is shared by the whole process.
void registerScenesTypes(engine::TypeRegistry& registry) {
  using namespace Serializer;
  // Unqualified names in this list come from Vt::GameSDK or, through the using directive, from
  // Vt::Serializer. Types from other namespaces are spelled with their prefix.
  registry.add<VtSceneSerializerRuntimeHierarchyObjectFlag>();
  registry.add<VavaveReriRIZ::SetBuildableElementsOverrideOnSceneLoad>();
  registry.add<VtSceneSerializerRuntimePrefabInstance>();
  registry.add<VtSceneSerializerIgnoreOnSerializationFlag>();
  registry.add<VtSceneMetaDataCache>();
  registry.add<SceneDeserializer>();
  registry.add<SceneDeserializer_Morn>();
  registry.add<SceneDeserializer_Morn_LoadingManagerSync>();
  registry.add<SerializedRigidbody2DProperties>();
  registry.add<CheatGUIUpdaterOnLevelDeserialized>();
  registry.add<SceneConstruction::LevelConstructionsProfile>();
  registry.add<SceneConstruction::SceneConstructionsService>();
  registry.add<SceneConstruction::LevelConstructionsService>();
  registry.add<SceneConstruction::ClearConstructionButton>();
  registry.add<SceneConstruction::SceneConstructionDataAvailableVisibility>();
  registry.add<SceneConstruction::SaveLevelConstructionButton>();
  registry.add<SceneConstruction::LoadLevelConstructionButton>();
  registry.add<SceneConstruction::HasLevelConstructionSavedInteractable>();
  registry.add<SceneConstruction::LoadConstructionInteractable>();
  registry.add<SceneConstruction::ConstructionInLevelInteractable>();
  registry.add<SceneConstruction::UIText_LevelConstruction_Token>();
  registry.add<LoadingManager>();
  registry.add<LoadingManagerStepRegistrar>();
  registry.add<WaitForLoadingManager>();
  registry.add<Startup_Loading>();
  registry.add<LoadingManagerLayerStateHandler>();
  registry.add<LoadSceneOnEnable>();
  registry.add<SceneFader>();
  registry.add<SceneFaderAlphaSetter>();
  registry.add<SceneFaderLayerSetter>();
  registry.add<SceneFader_LoadSceneButton>();
  registry.add<SceneConstruction::SerializedSceneConstructions>();
  registry.add<LevelTemplates::LevelBoxShape>();
  registry.add<LevelTemplates::LevelArea>();
  registry.add<LevelTemplates::LevelBudget>();
  registry.add<ConsistentTimelineStepper>();
  // Options types are listed in a function of their own, which receives the same registry.
  Options::registerOptionsTypes(registry);
  registry.add<ConsistentParticleSystemsHandler>();
  registry.add<EnvironmentSettings>();
  registry.add<PointLight>();
  registry.add<OverlayGradient>();
  registry.add<PositionToShaderParameter>();
  registry.add<SetMaterialAlpha>();
  registry.add<ControlTextMask>();
  registry.add<LayerStateRendererMaterialSetter>();
  registry.add<ApplyProceduralTextureProperties>();
  registry.add<UIBlur>();
  registry.add<Config_Morn>();
  registry.add<DebugPerformance>();
  registry.add<MeshLightmapIndex>();
  registry.add<VavWiringSystem>();
  registry.add<ModelledMesh>();
  registry.add<FixShaperMesh>();
  registry.add<OutlineLineRenderer>();
  registry.add<SubMeshPolygonCollider>();
  registry.add<StringToUITextBinder>();
  registry.add<IntRebinder>();
  registry.add<SpriteBindingToSpriteBinding>();
  registry.add<SpriteRootBinding>();
  registry.add<SpriteRootBindingDefaultValue>();
  registry.add<Vector3BindingToRectTransformPosition>();
  registry.add<Vector3BindingToMaterialProperty>();
  registry.add<CanvasCameraSetter>();
  registry.add<SyncPositionWithMainCam>();
  registry.add<SetWorldScale>();
  registry.add<ConsistentParticleSystemStepper>();
  registry.add<ParticleSystemPauser>();
  registry.add<PlayTimelineAtSpeed>();
  // Registered as a type only: its prefab is declared in its own reflect function and gets no
  // scene member id below.
  registry.add<VidadeLinkBrokeEffectSpawner>();
  registry.add<SetChildAnimatorFloatParameter>();
  // Takes no registry, because SceneMembers keys its lists by the static type information. Running
  // registerScenesTypes for a second registry rebuilds the same lists.
  registerSceneMembers();
}

// Each add starts by emptying the type's entry, so a second run replaces the lists and does not
// double them. For the same reason a type must have its whole chain in one place: a later add for
// it elsewhere would drop the members given here. Each add also clears the resolved lists, so
// pointers obtained from SceneMembers::resolve before this call must not be used after it.
void registerSceneMembers() {
  using namespace Serializer;
  using ConsistentPhysics::ConsistentPhysicsEntitySpawner;
  namespace ids = SceneFieldIds;
  // This class belongs to the physics code and is not added to the type registry by the list
  // above; only its file members are declared here. The ids prefix selects the namespace of
  // constants, while the bare name is the class itself.
  SceneMembers::add<ConsistentPhysicsEntitySpawner>()
      .data(ids::ConsistentPhysicsEntitySpawner::flipped, "flipped", &ConsistentPhysicsEntitySpawner::flipped)
      .data(ids::ConsistentPhysicsEntitySpawner::staticObjectSpawnSettings, "staticObjectSpawnSettings",
            &ConsistentPhysicsEntitySpawner::staticObjectSpawnSettings);
  SceneMembers::add<SerializedRigidbody2DProperties>().data(ids::SerializedRigidbody2DProperties::mass, "mass",
                                                           &SerializedRigidbody2DProperties::mass);
  using SceneConstruction::SerializedSceneConstructions;
  // The last argument of the second member sets its editorData flag. Its read and write functions
  // are built the same way as those of the first, so it is up to the code using the member to look
  // at the flag.
  SceneMembers::add<SerializedSceneConstructions>()
      .data(ids::SerializedSceneConstructions::sceneConstructions, "sceneConstructions",
            &SerializedSceneConstructions::sceneConstructions)
      .data(ids::SerializedSceneConstructions::sceneConstructions_Editor, "sceneConstructions_Editor",
            &SerializedSceneConstructions::sceneConstructions_Editor, true);
  // The level templates' own components use ids of their own.
  SceneMembers::add<LevelTemplates::LevelBoxShape>().data(0, "size", &LevelTemplates::LevelBoxShape::size);
  // Ids need to be unique only within a class and its bases, so 0 can be used again by each of
  // these types. Here find(0) gives kind and find(99) gives RefID, which refID stores as a
  // property with a getter and setter. refID compiles only for a type that implements
  // ISerializableReference.
  SceneMembers::add<LevelTemplates::LevelArea>()
      .data(0, "kind", &LevelTemplates::LevelArea::kind)
      .refID(99);
  // The environment's look, as a level file sets it.
  using E = EnvironmentSettings;
  // Ids run from 0 to 21 without a gap, and the next unused one is 22. The number is what find
  // matches and the string is what findByName matches, exactly as spelled, so
  // "exponetialFogDensity" has to keep its spelling for lookups by name. Moving a line changes the
  // order of the member list but not the id of any field.
  SceneMembers::add<E>()
      .data(0, "lightColor", &E::lightColor)
      .data(1, "ambientColor", &E::ambientColor)
      .data(2, "skyBottomColor", &E::skyBottomColor)
      .data(3, "skyTopColor", &E::skyTopColor)
      .data(4, "skyHazeColor", &E::skyHazeColor)
      .data(5, "skyHazePosition", &E::skyHazePosition)
      .data(6, "skyHazeScale", &E::skyHazeScale)
      .data(7, "skyGradientHeight", &E::skyGradientHeight)
      .data(8, "skyGradientPower", &E::skyGradientPower)
      .data(9, "skyBrightness", &E::skyBrightness)
      .data(10, "useFog", &E::useFog)
      .data(11, "fogMode", &E::fogMode)
      .data(12, "fogColor", &E::fogColor)
      .data(13, "fogStart", &E::fogStart)
      .data(14, "fogEnd", &E::fogEnd)
      .data(15, "exponetialFogDensity", &E::exponetialFogDensity)
      .data(16, "foregroundTintColor", &E::foregroundTintColor)
      .data(17, "shadingStrength", &E::shadingStrength)
      .data(18, "focusStrength", &E::focusStrength)
      .data(19, "desaturateColors", &E::desaturateColors)
      .data(20, "umbraIntensity", &E::umbraIntensity)
      .data(21, "animated", &E::animated);
  // The id is written as a literal, as for the other level template types; SceneFieldIds has no
  // entry for this class.
  SceneMembers::add<LevelTemplates::LevelBudget>().data(0, "budget", &LevelTemplates::LevelBudget::budget);
  // The literal 0 equals
  // SceneFieldIds::SetBuildableElementsOverrideOnSceneLoad::constructionElementsIdxs. Nothing ties
  // the two together, so they have to be kept equal by hand.
  SceneMembers::add<VavaveReriRIZ::SetBuildableElementsOverrideOnSceneLoad>().data(
      0, "constructionElementsIdxs", &VavaveReriRIZ::SetBuildableElementsOverrideOnSceneLoad::constructionElementsIdxs);
}

void registerScenesTemplates(engine::TemplateRegistry& templates) { LevelTemplates::registerLevelTemplates(templates); }

// Assigns both hooks outright, so calling it again just sets the same functions. Neither lambda
// captures anything, so they depend on no object staying alive.
void installLevelSceneSource() {
  using ConsistentPhysics::LevelSceneSource;
  // The action arrives by value and is moved on, which hands its captured state to the
  // deserializer without another copy.
  LevelSceneSource::callOnSceneDeserialized = [](std::function<void()> action) {
    SceneDeserializer::callOnSceneDeserialized(std::move(action));
  };
  LevelSceneSource::deserializationRootObject = [] {
    return Serializer::VtSceneSerialization::getDeserializationRootObject(false);
  };
}

}  // namespace Vt::GameSDK
