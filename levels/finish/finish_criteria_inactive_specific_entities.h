// Win condition: every listed entity is no longer active (achieved at once for an empty list).
#pragma once
#include <vector>

#include "engine/core/ref.h"
#include "entities/base/physics_entity_base.h"
#include "levels/finish/level_finish_criteria.h"

namespace Vt::GameSDK::Levels {

// Holds the configured entity slots and the list built from them, and answers per entity for the
// objectives display. Changes of the entities drive evaluate while the criterion is enabled, so no
// finish area or counter is involved.
class FinishCriteria_Inactive_SpecificEntities : public ALevelFinishCriteria,
                                                 public ILevelFinishCriteriaWithSpecificEntities {
  ENGINE_TYPE(FinishCriteria_Inactive_SpecificEntities, "FinishCriteria_Inactive_SpecificEntities",
              ALevelFinishCriteria)

 public:
  FinishCriteria_Inactive_SpecificEntities() = default;
  // Only the configuration is copied. The entity list and the subscription flag start fresh,
  // because the copy has to build its own list on awake and subscribe itself on enable.
  FinishCriteria_Inactive_SpecificEntities(const FinishCriteria_Inactive_SpecificEntities& o)
      : ALevelFinishCriteria(o), entity1(o.entity1), entity2(o.entity2), entity3(o.entity3), entity4(o.entity4),
        entity5(o.entity5) {}

  engine::Ref<Morn::Entities::PhysicsEntity_Base> entity1, entity2, entity3, entity4, entity5;

  [[nodiscard]] const std::vector<engine::Ref<Morn::Entities::PhysicsEntity_Base>>& entities() const { return entities_; }
  // Inactivity is the goal here, so an inactive entity reads achieved; frozen results read
  // achieved even for an active one.
  [[nodiscard]] bool entityAchieved(const Morn::Entities::PhysicsEntity_Base& entity) const override {
    return frozen() || !entity.active();
  }
  [[nodiscard]] bool entityFailed(const Morn::Entities::PhysicsEntity_Base&) const override { return false; }
  void evaluate() override;
  // The detail item with one item per listed entity.
  engine::SceneObject* createTargetInfoUIPrefab(engine::Transform& parent) override;

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  static void entityChanged(void* self, Essentials::IDependencyObject*);
  std::vector<engine::Ref<Morn::Entities::PhysicsEntity_Base>> entities_;
  // Keeps a repeated enable from subscribing twice and a disable without an enable from
  // unsubscribing.
  bool subscribed_ = false;
};

}  // namespace Vt::GameSDK::Levels
