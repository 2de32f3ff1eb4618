// The tactic mode of the level scene: the decision handler and its invalid-reasons binding,
// the survivors' characters and the perception services, the saved decisions as a
// construction part next to the bridge ("auto" keeps them between visits), the perception
// parts and characters the read level's humanoids get, and the tactic screen.
#pragma once
#include <memory>
#include <string>

#include "engine/core/host_behaviour.h"

namespace engine {
class SceneBuilder;
class TypeRegistry;
}  // namespace engine

namespace Vt::GameSDK::SceneConstruction {
class SceneConstructionsService;
}
namespace Morn::Tactics {
class TacticModeDecisionsSavegameHandler;
}
namespace Vt::GameSDK {
struct ConstructionView;
}

namespace app {

struct SceneFrame;

inline constexpr const char* kTacticMode = "TacticMode";

// Once the level file is read: every humanoid gets its perception parts, every survivor a
// character named after its object (skilled for every action, in a colour of its own), and saved decisions that
// waited for the survivors are read. Decisions "auto" handed over before the decision handler
// had started are read again from the part once it runs.
class LevelTacticsSetup : public engine::HostBehaviour {
  ENGINE_TYPE(LevelTacticsSetup, "App.LevelTacticsSetup", engine::HostBehaviour)

 public:
  LevelTacticsSetup() = default;
  LevelTacticsSetup(const LevelTacticsSetup& o) : engine::HostBehaviour(o), decisionsPart(o.decisionsPart) {}

  std::shared_ptr<Morn::Tactics::TacticModeDecisionsSavegameHandler> decisionsPart;

  [[nodiscard]] int survivorsRegistered() const { return survivors_; }
  // Equips the humanoids below `root`; answers how many survivors got a character.
  static int equip(engine::SceneObject& root);

 protected:
  void onEnable() override;
  void onFrame() override;

 private:
  int survivors_ = 0;
  bool equipped_ = false;
  bool decisionsChecked_ = false;
};

void registerLevelTacticsTypes(engine::TypeRegistry& types);
// Adds the tactic mode to the level scene; the decisions become a part of `constructions`, the
// world part works with the construction `view`'s camera and cursor.
void buildLevelTactics(engine::SceneBuilder& b, const SceneFrame& frame,
                       Vt::GameSDK::SceneConstruction::SceneConstructionsService& constructions,
                       const Vt::GameSDK::ConstructionView& view);

}  // namespace app
