// Shows its children while the cheat menu is open.
#pragma once
#include "framework/ui/visibility/visibility.h"

namespace Vt::Essentials::CheatGui {

class IsCheatGuiActiveVisibility final : public Visibility<> {
  ENGINE_TYPE(IsCheatGuiActiveVisibility, "Vt.Essentials.CheatGui.IsCheatGuiActiveVisibility", Visibility<>)

 protected:
  void onFrame() override;
};

}  // namespace Vt::Essentials::CheatGui
