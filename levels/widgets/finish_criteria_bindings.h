// Bindings of the objectives widgets: the criterion of one objectives item, and the letter of
// a finish area (on each area and on each area criterion's icon item).
#pragma once
#include "framework/bindings/root_binding.h"
#include "levels/finish/finish_criteria_area.h"
#include "levels/finish/level_finish_criteria.h"

namespace Vt::GameSDK::Levels {

class ILevelFinishCriteriaRootBinding : public Essentials::RootBinding<ILevelFinishCriteria*> {
  ENGINE_TYPE(ILevelFinishCriteriaRootBinding, "Vt.GameSDK.Levels.ILevelFinishCriteriaRootBinding",
              Essentials::RootBinding<ILevelFinishCriteria*>)
};

class FinishAreaIdentifierRootBinding : public Essentials::RootBinding<AFinishCriteria_Area::FinishAreaIdentifier> {
  ENGINE_TYPE(FinishAreaIdentifierRootBinding, "Vt.GameSDK.Levels.FinishAreaIdentifierRootBinding",
              Essentials::RootBinding<AFinishCriteria_Area::FinishAreaIdentifier>)
};

}  // namespace Vt::GameSDK::Levels
