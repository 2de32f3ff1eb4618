// The episode and level items' own parts: buttons that copy their item's episode or level into
// the selection, and visibilities that show while their item is the selected one.
#pragma once
#include "framework/ui/buttons/set_binding_data_button.h"
#include "framework/ui/visibility/binding_visibilities.h"
#include "levels/table/level.h"

namespace Vt::GameSDK::Levels {

class SelectLevelPackageButton : public Essentials::SetBindingDataButton<int> {
  ENGINE_TYPE(SelectLevelPackageButton, "Vt.GameSDK.Levels.SelectLevelPackageButton",
              Essentials::SetBindingDataButton<int>)
};

class SelectLevelButton : public Essentials::SetBindingDataButton<Level*> {
  ENGINE_TYPE(SelectLevelButton, "Vt.GameSDK.Levels.SelectLevelButton", Essentials::SetBindingDataButton<Level*>)
};

class EpisodeSelectedVisibility : public Essentials::BindingMatchVisibility<int> {
  ENGINE_TYPE(EpisodeSelectedVisibility, "Vt.GameSDK.Levels.EpisodeSelectedVisibility",
              Essentials::BindingMatchVisibility<int>)
};

class LevelSelectedVisibility : public Essentials::BindingMatchVisibility<Level*> {
  ENGINE_TYPE(LevelSelectedVisibility, "Vt.GameSDK.Levels.LevelSelectedVisibility",
              Essentials::BindingMatchVisibility<Level*>)
};

}  // namespace Vt::GameSDK::Levels
