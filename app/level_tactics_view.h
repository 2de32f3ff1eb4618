// The tactic mode of the level scene: the decision handler and its invalid-reasons binding,
// the survivors' characters and the perception services, the saved decisions as a
// construction part next to the bridge ("auto" keeps them between visits), and the
// perception parts and characters the read level's humanoids get.
#pragma once
#include <memory>
#include <string>

#include "engine/core/host_behaviour.h"
#include "entities/directions/direction.h"
#include "framework/ui/buttons/vt_button.h"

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

namespace app {

struct SceneFrame;

inline constexpr const char* kTacticMode = "TacticMode";

// Once the level file is read: every humanoid gets its perception parts, every survivor a
// character named after its object (skilled for every action), and saved decisions that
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

// Decides the next waiting survivor's open slot with its waypoint's move in `direction`.
class TacticMoveButton : public Vt::Essentials::VtButton<> {
  ENGINE_TYPE(TacticMoveButton, "App.TacticMoveButton", Vt::Essentials::VtButton<>)

 public:
  Morn::Directions::Direction direction = Morn::Directions::Direction::Right;
  void click() { onClicked(); }
  // Answers whether a decision was set.
  static bool decideNext(Morn::Directions::Direction direction);

 protected:
  void onClicked() override;
};

// The tactic panel's prompt: who waits for a decision, or that the run can resume.
class TacticPromptText : public engine::HostBehaviour {
  ENGINE_TYPE(TacticPromptText, "App.TacticPromptText", engine::HostBehaviour)

 protected:
  void onFrame() override;

 private:
  std::string shown_;
};

// Tactic panel positions (pixels from the screen centre) for scripted input.
inline constexpr float kTacticPanelY = 110.0f;
inline constexpr float kTacticLeftX = -150.0f;
inline constexpr float kTacticRightX = 0.0f;
inline constexpr float kTacticResumeX = 150.0f;

void registerLevelTacticsTypes(engine::TypeRegistry& types);
// Adds the tactic mode to the level scene; the decisions become a part of `constructions`.
void buildLevelTactics(engine::SceneBuilder& b, const SceneFrame& frame,
                       Vt::GameSDK::SceneConstruction::SceneConstructionsService& constructions);

}  // namespace app
