// Refreshes the debug menu's component list after each read of a level file.
#pragma once
#include "engine/core/host_behaviour.h"

namespace Vt::GameSDK {

class CheatGUIUpdaterOnLevelDeserialized : public engine::HostBehaviour {
  ENGINE_TYPE(CheatGUIUpdaterOnLevelDeserialized, "Vt.GameSDK.CheatGUIUpdaterOnLevelDeserialized", engine::HostBehaviour)

 protected:
  void onEnable() override;
};

}  // namespace Vt::GameSDK
