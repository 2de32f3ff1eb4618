// Spawns a template under `parent` while this component is enabled. The instance leaves
// deterministically: disabling marks it for the destruction pass after the next physics step,
// and stopping or restarting the run destroys it with every other run-time object.
#pragma once
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "entities/timers/consistent_destroyable.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/objects/poolable_reference.h"

namespace Morn::Entities::Visuals {

class SpawnPrefabOnEnable : public Vt::Essentials::InitializationBehaviour<>, public IConsistentDestroyable {
  ENGINE_TYPE(SpawnPrefabOnEnable, "Morn.Entities.Visuals.SpawnPrefabOnEnable", Vt::Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<SpawnPrefabOnEnable>& t);
  SpawnPrefabOnEnable() = default;
  SpawnPrefabOnEnable(const SpawnPrefabOnEnable& o)
      : Vt::Essentials::InitializationBehaviour<>(o), prefab(o.prefab), parent(o.parent) {}

  // No instance, or it went back to its pool (or was taken out again for someone else).
  [[nodiscard]] bool isDestroyed() const override;
  // The spawned instance; only asked while one is alive.
  [[nodiscard]] engine::SceneObject& destroyableObject() override;
  [[nodiscard]] bool requiresDestruction() const override { return requiresImmediateDestruction_; }

  [[nodiscard]] engine::SceneObject* instance() const;
  [[nodiscard]] bool requiresImmediateDestruction() const { return requiresImmediateDestruction_; }

  engine::Ref<engine::SceneObject> prefab;
  engine::Ref<engine::Transform> parent;

 protected:
  void onServiceChanged() override;
  void onDisableEx() override;
  void onDestroyEx() override;

 private:
  mutable Vt::Essentials::PoolableReference<engine::Transform> instance_;
  bool requiresImmediateDestruction_ = false;
};

}  // namespace Morn::Entities::Visuals
