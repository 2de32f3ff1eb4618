// Win conditions on finish areas: a number of entities of some layers inside the areas, or
// specific entities inside them. An entity standing in two areas is counted twice.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/tags_layers.h"
#include "entities/base/physics_entity_base.h"
#include "entities/registry/physics_entities_counters.h"
#include "levels/finish/finish_area.h"
#include "levels/finish/level_finish_criteria.h"

namespace Vt::GameSDK::Levels {

class AFinishCriteria_Area : public ALevelFinishCriteria {
  ENGINE_TYPE(AFinishCriteria_Area, "AFinishCriteria_Area", ALevelFinishCriteria)

 public:
  enum class FinishAreaIdentifier : std::int32_t { A = 0, B = 1, C = 2, D = 3 };
  static void reflect(engine::TypeBuilder<AFinishCriteria_Area>& t) { t.notAddable(); }
  AFinishCriteria_Area() = default;
  AFinishCriteria_Area(const AFinishCriteria_Area& o)
      : ALevelFinishCriteria(o), finishArea(o.finishArea), finishArea2(o.finishArea2), finishArea3(o.finishArea3),
        finishAreaIdentifier(o.finishAreaIdentifier) {}

  // The second and third areas are optional.
  IFinishArea* finishArea = nullptr;
  IFinishArea* finishArea2 = nullptr;
  IFinishArea* finishArea3 = nullptr;
  FinishAreaIdentifier finishAreaIdentifier = FinishAreaIdentifier::A;

  [[nodiscard]] const std::vector<IFinishArea*>& finishAreas() const { return finishAreas_; }
  // The icon item also shows the area's letter.
  engine::SceneObject* createTargetUIPrefab(engine::Transform& parent) override;
  // The entities of every area in turn, pending exits included.
  [[nodiscard]] std::vector<Morn::Entities::PhysicsEntity_Base*> intersectingEntities() const;
  // The same walked in place, without a list: fn(entity) for each until it returns false.
  template <class F>
  void forEachIntersecting(F&& fn) const {
    for (const IFinishArea* area : finishAreas_)
      for (Morn::Entities::PhysicsEntity_Base* e : area->intersectingEntities())
        if (e && !fn(e)) return;
  }
  [[nodiscard]] bool isIntersecting(const Morn::Entities::PhysicsEntity_Base* entity) const;
  // A vehicle driving in is announced (FinishEvents), whether the criterion counts it or not.
  virtual void onEntityEntered(Morn::Entities::PhysicsEntity_Base* entity);

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  std::vector<IFinishArea*> finishAreas_;
  std::vector<std::pair<IFinishArea*, std::pair<engine::EventToken, engine::EventToken>>> subscriptions_;
};

class FinishCriteria_Area_EntitiesCount : public AFinishCriteria_Area, public ILevelFinishCriteriaWithCount {
  ENGINE_TYPE(FinishCriteria_Area_EntitiesCount, "FinishCriteria_Area_EntitiesCount",
              AFinishCriteria_Area)

 public:
  FinishCriteria_Area_EntitiesCount() = default;
  FinishCriteria_Area_EntitiesCount(const FinishCriteria_Area_EntitiesCount& o)
      : AFinishCriteria_Area(o), uiTargetSpriteMapping(o.uiTargetSpriteMapping), _entitiesCnt(o._entitiesCnt),
        entitiesLayerMask(o.entitiesLayerMask), checkEntityActive(o.checkEntityActive) {}

  std::vector<LayerTargetUISpriteMapping> uiTargetSpriteMapping;
  std::int32_t _entitiesCnt = 1;
  engine::LayerMask entitiesLayerMask;
  bool checkEntityActive = true;

  [[nodiscard]] std::int32_t allCount() const override { return _entitiesCnt; }
  [[nodiscard]] std::int32_t doneCount() const override;
  [[nodiscard]] std::int32_t remainingCount() const override { return _entitiesCnt - doneCount(); }
  // Enough zombies and enemy humans of the mask's layers are still active to fill the count.
  [[nodiscard]] bool enoughAlive() const;
  void evaluate() override;
  // The detail item with one icon item: the sprite mapped to exactly the counted layers, or none.
  engine::SceneObject* createTargetInfoUIPrefab(engine::Transform& parent) override;

 protected:
  engine::Routine awakeEx() override;

 private:
  Morn::Entities::PhysicsEntitiesCounter_Zombies* counter_Zombies = nullptr;
  Morn::Entities::PhysicsEntitiesCounter_Enemies* counter_Enemies = nullptr;
};

class FinishCriteria_Area_SpecificEntities : public AFinishCriteria_Area,
                                             public ILevelFinishCriteriaWithSpecificEntities {
  ENGINE_TYPE(FinishCriteria_Area_SpecificEntities, "FinishCriteria_Area_SpecificEntities",
              AFinishCriteria_Area)

 public:
  FinishCriteria_Area_SpecificEntities() = default;
  FinishCriteria_Area_SpecificEntities(const FinishCriteria_Area_SpecificEntities& o)
      : AFinishCriteria_Area(o), onlyActiveEntities(o.onlyActiveEntities), entity1(o.entity1), entity2(o.entity2),
        entity3(o.entity3), entity4(o.entity4), entity5(o.entity5) {}

  bool onlyActiveEntities = true;
  engine::Ref<Morn::Entities::PhysicsEntity_Base> entity1, entity2, entity3, entity4, entity5;

  [[nodiscard]] const std::vector<engine::Ref<Morn::Entities::PhysicsEntity_Base>>& entities() const { return entities_; }
  [[nodiscard]] bool entityAchieved(const Morn::Entities::PhysicsEntity_Base& entity) const override;
  [[nodiscard]] bool entityFailed(const Morn::Entities::PhysicsEntity_Base& entity) const override;
  void evaluate() override;
  // The detail item with one item per listed entity.
  engine::SceneObject* createTargetInfoUIPrefab(engine::Transform& parent) override;

 protected:
  engine::Routine awakeEx() override;

 private:
  std::vector<engine::Ref<Morn::Entities::PhysicsEntity_Base>> entities_;
};

}  // namespace Vt::GameSDK::Levels
