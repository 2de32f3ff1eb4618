// UI button that opens the cheat menu in debug builds (and closes it in any other build).
#pragma once
#include "framework/ui/buttons/vt_button.h"

namespace Vt::Essentials::CheatGui {

class CheatGuiButton final : public VtButton<> {
  ENGINE_TYPE(CheatGuiButton, "Vt.Essentials.CheatGui.CheatGuiButton", VtButton<>)

 public:
  void onClicked() override;
};

}  // namespace Vt::Essentials::CheatGui
