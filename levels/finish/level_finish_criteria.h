// A level's win condition: configured as mandatory or optional, evaluated while the run goes
// on. Results freeze while every mandatory criterion is achieved, an achieved criterion is
// never impossible, and both flags return to their start values when snapshot 0 is restored.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/tags_layers.h"
#include "engine/render/texture_2d.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "simulation/snapshots/snapshot_component.h"

namespace Morn::Entities {
class PhysicsEntity_Base;
}
class IPhysicsEntity;

namespace Vt::GameSDK::Levels {

class ILevelFinishCriteria : public virtual Essentials::IDependencyObject {
 public:
  [[nodiscard]] virtual bool mandatory() const = 0;
  [[nodiscard]] virtual bool achieved() const = 0;
  [[nodiscard]] virtual bool impossible() const = 0;
  // The criterion's icon item and detail item, created active under `parent`; null without a
  // template.
  virtual engine::SceneObject* createTargetUIPrefab(engine::Transform& parent) = 0;
  virtual engine::SceneObject* createTargetInfoUIPrefab(engine::Transform& parent) = 0;
};

class ILevelFinishCriteriaWithCount {
 public:
  virtual ~ILevelFinishCriteriaWithCount() = default;
  [[nodiscard]] virtual std::int32_t allCount() const = 0;
  [[nodiscard]] virtual std::int32_t doneCount() const = 0;
  [[nodiscard]] virtual std::int32_t remainingCount() const = 0;
};

class ILevelFinishCriteriaWithSpecificEntities {
 public:
  virtual ~ILevelFinishCriteriaWithSpecificEntities() = default;
  [[nodiscard]] virtual bool entityAchieved(const Morn::Entities::PhysicsEntity_Base& entity) const = 0;
  [[nodiscard]] virtual bool entityFailed(const Morn::Entities::PhysicsEntity_Base& entity) const = 0;
};

// The icon a count criterion shows for the entities of exactly these layers.
struct LayerTargetUISpriteMapping {
  engine::LayerMask layerMask;
  std::shared_ptr<engine::Sprite> targetUISprite;
};

class ALevelFinishCriteria : public Essentials::InitializationBehaviour<>,
                             public ILevelFinishCriteria,
                             public Snapshots::ISnapshotComponent,
                             public Snapshots::IComplexComponentSnapshot {
  ENGINE_TYPE(ALevelFinishCriteria, "ALevelFinishCriteria", Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<ALevelFinishCriteria>& t) { t.notAddable(); }
  ALevelFinishCriteria() = default;
  ALevelFinishCriteria(const ALevelFinishCriteria& o)
      : Essentials::InitializationBehaviour<>(o), targetUIPrefab(o.targetUIPrefab),
        targetInfoUIPrefab(o.targetInfoUIPrefab), targetInfoEntityPrefab(o.targetInfoEntityPrefab),
        _mandatory(o._mandatory), _achieved(o._achieved), _impossible(o._impossible) {}

  // The objectives list's icon item, detail item and one sub-item of the detail.
  engine::Ref<engine::SceneObject> targetUIPrefab;
  engine::Ref<engine::SceneObject> targetInfoUIPrefab;
  engine::Ref<engine::SceneObject> targetInfoEntityPrefab;
  bool _mandatory = true;

  [[nodiscard]] bool mandatory() const override { return _mandatory; }
  [[nodiscard]] bool achieved() const override { return _achieved; }
  [[nodiscard]] bool impossible() const override { return _impossible; }
  // Ignored while every mandatory criterion is achieved.
  void setAchieved(bool value);
  // Ignored once achieved.
  void setImpossible(bool value);
  // Every per-entity answer reads achieved while results are frozen.
  [[nodiscard]] bool frozen() const;

  // Re-reads the criterion's sources.
  virtual void evaluate() = 0;

  engine::SceneObject* createTargetUIPrefab(engine::Transform& parent) override;
  engine::SceneObject* createTargetInfoUIPrefab(engine::Transform& parent) override;

  void beforeSnapshot() override {}
  Snapshots::SnapshotCallback beforeCreateSnapshot() const override;
  Snapshots::SnapshotCallback afterRestoreSnapshot() const override;

 protected:
  void onEnableEx() override;
  void onDisableEx() override;
  void onServiceChanged() override { evaluate(); }

 protected:
  // Creates `prefab` active under `parent`; null without one.
  static engine::SceneObject* createItem(const engine::Ref<engine::SceneObject>& prefab, engine::Transform& parent);
  // The detail item with one sub-item whose sprite binding holds `sprite` (the caller holds
  // the start lock, so the items start with their bindings set).
  engine::SceneObject* createInfoWithSprite(engine::Transform& parent, const std::shared_ptr<engine::Sprite>& sprite);
  // The detail item with one sub-item per entity, in order, each binding its entity.
  engine::SceneObject* createInfoWithEntities(engine::Transform& parent, const std::vector<::IPhysicsEntity*>& entities);

 private:
  bool _achieved = false;
  bool _impossible = false;
  // The values at the start of the run (snapshot 0).
  bool startAchieved_ = false;
  bool startImpossible_ = false;
};

}  // namespace Vt::GameSDK::Levels
