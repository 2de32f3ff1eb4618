// Opens and closes the debug menu in a running game with Ctrl+F12, a combination no player
// presses by accident.
#pragma once
#include "engine/core/host_behaviour.h"

namespace Vt::Essentials::CheatGui {

class CheatGuiHotkey final : public engine::HostBehaviour {
  ENGINE_TYPE(CheatGuiHotkey, "Vt.Essentials.CheatGui.CheatGuiHotkey", engine::HostBehaviour)

 public:
  // The objects whose components the menu lists carry this tag.
  static constexpr const char* kCheatableTag = "Cheatable";

 protected:
  void onFrame() override;
};

}  // namespace Vt::Essentials::CheatGui
