#include "scenes/service/cheat_gui_updater_on_level_deserialized.h"

#include "core/debug/cheat_menu/cheat_gui.h"
#include "scenes/service/scene_deserializer.h"

namespace Vt::GameSDK {

void CheatGUIUpdaterOnLevelDeserialized::onEnable() {
  SceneDeserializer::callOnSceneDeserialized(
      [] {
        // Only an existing menu is refreshed; none is made for it.
        if (auto* menu = Essentials::CheatGui::CheatGui::doesInstanceExist()) menu->FindCheatableComponents();
      },
      this);
}

}  // namespace Vt::GameSDK
