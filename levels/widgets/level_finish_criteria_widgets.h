// What an objectives item shows of its criterion: achieved and failed marks, its count, and
// the letter of a finish area.
#pragma once
#include <string>

#include "entities/base/physics_entity_base.h"
#include "framework/bindings/binding_of_interface.h"
#include "framework/ui/texts/ui_text.h"
#include "framework/ui/visibility/visibility.h"
#include "levels/finish/finish_criteria_area.h"
#include "levels/finish/level_finish_criteria.h"

namespace Vt::GameSDK::Levels {

class LevelFinishCriteriaAchievedVisibility : public Essentials::Visibility<Essentials::IBindingOf<ILevelFinishCriteria*>> {
  ENGINE_TYPE(LevelFinishCriteriaAchievedVisibility, "Vt.GameSDK.Levels.LevelFinishCriteriaAchievedVisibility",
              Essentials::Visibility<Essentials::IBindingOf<ILevelFinishCriteria*>>)

 protected:
  void onServiceChanged() override;
};

class LevelFinishCriteriaFailedVisibility : public Essentials::Visibility<Essentials::IBindingOf<ILevelFinishCriteria*>> {
  ENGINE_TYPE(LevelFinishCriteriaFailedVisibility, "Vt.GameSDK.Levels.LevelFinishCriteriaFailedVisibility",
              Essentials::Visibility<Essentials::IBindingOf<ILevelFinishCriteria*>>)

 protected:
  void onServiceChanged() override;
};

// Shown while the item's entity counts for its criterion (achieved, or failed); hidden while
// either binding holds nothing or the criterion names no entities.
class LevelFinishCriteriaSpecificEntityAchievedVisibility
    : public Essentials::Visibility<Essentials::IBindingOf<::IPhysicsEntity*>,
                                    Essentials::IBindingOf<ILevelFinishCriteria*>> {
  ENGINE_TYPE(LevelFinishCriteriaSpecificEntityAchievedVisibility,
              "Vt.GameSDK.Levels.LevelFinishCriteriaSpecificEntityAchievedVisibility",
              Essentials::Visibility<Essentials::IBindingOf<::IPhysicsEntity*>,
                                     Essentials::IBindingOf<ILevelFinishCriteria*>>)

 protected:
  void onServiceChanged() override;
};

class LevelFinishCriteriaSpecificEntityFailedVisibility
    : public Essentials::Visibility<Essentials::IBindingOf<::IPhysicsEntity*>,
                                    Essentials::IBindingOf<ILevelFinishCriteria*>> {
  ENGINE_TYPE(LevelFinishCriteriaSpecificEntityFailedVisibility,
              "Vt.GameSDK.Levels.LevelFinishCriteriaSpecificEntityFailedVisibility",
              Essentials::Visibility<Essentials::IBindingOf<::IPhysicsEntity*>,
                                     Essentials::IBindingOf<ILevelFinishCriteria*>>)

 protected:
  void onServiceChanged() override;
};

// The criterion's AllCount; "err" when not bound or the criterion has no counts.
class LevelFinishCriteriaCountText : public Essentials::UIText<Essentials::IBindingOf<ILevelFinishCriteria*>> {
  ENGINE_TYPE(LevelFinishCriteriaCountText, "Vt.GameSDK.Levels.LevelFinishCriteriaCountText",
              Essentials::UIText<Essentials::IBindingOf<ILevelFinishCriteria*>>)

 public:
  std::string getText() override;
};

// A, B, C or D; empty while not bound.
class FinishAreaIdentifierText
    : public Essentials::UIText<Essentials::IBindingOf<AFinishCriteria_Area::FinishAreaIdentifier>> {
  ENGINE_TYPE(FinishAreaIdentifierText, "Vt.GameSDK.Levels.FinishAreaIdentifierText",
              Essentials::UIText<Essentials::IBindingOf<AFinishCriteria_Area::FinishAreaIdentifier>>)

 public:
  std::string getText() override;
};

}  // namespace Vt::GameSDK::Levels
