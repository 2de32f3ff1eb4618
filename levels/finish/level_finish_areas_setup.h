// The level's win condition from its finish areas: once the level file is read, every finish
// area becomes a wait area (arrivals stop inside) whose criterion asks for all the level's
// survivors inside it (each by name, so a dead one loses the level; by count past five).
// Levels without survivors get no criterion and cannot be won.
#pragma once
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class SceneObject;
}

namespace Vt::GameSDK::Levels {

class LevelFinishAreasSetup : public engine::HostBehaviour {
  ENGINE_TYPE(LevelFinishAreasSetup, "Vt.GameSDK.Levels.LevelFinishAreasSetup", engine::HostBehaviour)

 public:
  // What the criteria show in the objectives list: a holder, and one item per survivor in it.
  struct InfoTemplates {
    engine::Ref<engine::SceneObject> targetInfo;
    engine::Ref<engine::SceneObject> targetInfoEntity;
  };
  InfoTemplates infoTemplates;

  // The criteria made for the read level (one per finish area).
  [[nodiscard]] int criteriaMade() const { return made_; }
  // Equips the finish areas below `root`; answers how many criteria it made.
  static int equip(engine::SceneObject& root, const InfoTemplates& templates = {});

 protected:
  void onEnable() override;

 private:
  int made_ = 0;
};

}  // namespace Vt::GameSDK::Levels
