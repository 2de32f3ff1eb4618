// Owner of every object created during a run: instantiates them under named parent groups in
// the current physics scene, destroys queued ones at the end of a step, and wipes them all
// when a run is initialized and when it stops.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math/quat.h"
#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/scene/scene.h"
#include "framework/objects/scene_object_helper.h"
#include "framework/singletons/singleton_host_behaviour.h"
#include "simulation/snapshots/snapshot_component.h"
#include "simulation/stepper/consistent_physics_service.h"
#include "simulation/stepper/physics_stepper.h"

namespace Vt::GameSDK::ConsistentPhysics {

using ActivationType = Essentials::ActivationType;

struct InstantiateSettings {
  std::optional<engine::Vec3> localPosition;
  std::optional<engine::Quat> localRotation;
  std::optional<engine::Vec3> localScale;
  std::string name;
  ActivationType activation = ActivationType::OnlyIfPrefabIsActive;
};

class GlobalEntityInstantiator : public Essentials::SingletonHostBehaviour<GlobalEntityInstantiator>,
                                 public IConsistentPhysicsService,
                                 public Snapshots::ISnapshotComponent {
  ENGINE_TYPE(GlobalEntityInstantiator, "Vt.GameSDK.ConsistentPhysics.GlobalEntityInstantiator", engine::HostBehaviour)

 public:
  static constexpr const char* kObjectName = "GlobalEntityInstantiator";

  static engine::SceneObject& instantiateObject(const engine::SceneObject& templ, const std::string& parentName,
                                                const InstantiateSettings& settings = {});
  static engine::SceneObject& instantiateObject(const engine::SceneObject& templ, engine::Transform* parent,
                                                const InstantiateSettings& settings = {});
  // Queued for the end of the current step; queued once.
  static void destroyConsistent(engine::SceneObject& object);
  // Empty: every child and every group; a known name: that group; an unknown one: nothing.
  static void destroyObjectsImmediate(const std::string& parentName = {});
  static engine::Scene instantiationScene();
  static void setInstantiationScene(engine::Scene scene);
  // Makes the instance when there is none.
  static GlobalEntityInstantiator& ensureInstance();

  // Inspection.
  static const std::map<std::string, engine::Ref<engine::SceneObject>>& parentGroups();
  static std::size_t queuedCount();
  static void resetStatics();

  int32_t order() const override { return toOrder(IConsistentPhysicsServiceOrder::GlobalEntityInstantiatorDestroy); }
  Action updateConsistent() const override { return destroyQueued_; }
  void beforeSnapshot() override {}

  GlobalEntityInstantiator();
  GlobalEntityInstantiator(const GlobalEntityInstantiator& o);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void onSimulationStateChanged(PhysicsStepper::SimulationState state);
  static void destroyQueued();
  Action destroyQueued_;
  bool subscribed_ = false;
};

}  // namespace Vt::GameSDK::ConsistentPhysics
