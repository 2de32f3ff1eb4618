// Plays one level without a player: loads it through the levels manager, builds the given
// bridge with the builder's own edit commands, runs the simulation until the level can be
// finished, a mandatory criterion became impossible, every survivor died, or the step limit,
// and reports one line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref.h"

#include "levels/verification/bridge_file.h"
#include "levels/verification/decisions_file.h"

namespace Morn::Entities::Humanoid {
class PhysicsEntity_Protagonist;
}
namespace Vt::Essentials {
class StateManager;
}

namespace Vt::GameSDK::Levels {

struct LevelVerifyOptions {
  std::string levelName;  // the level's scene file name, in the level table or outside it
  BridgeFile bridge;
  // Set in the waypoints' slots before the run, as a player plans ahead.
  DecisionsFile decisions;
  std::int32_t maxSteps = 3000;     // simulation steps before giving up
  std::int32_t maxWaitFrames = 1200;  // frames to reach the built level before giving up
  // Press the finish button once the level can be finished: the win is recorded and saved.
  bool finishLevel = false;
};

struct LevelVerifyResult {
  bool finished = false;
  std::string reason;  // why it failed; empty when finished
  std::int32_t criteriaAchieved = 0;
  std::int32_t criteriaMandatory = 0;
  std::int32_t cost = 0;
  std::int32_t kills = 0;
  std::int32_t steps = 0;
  std::int32_t decisions = 0;  // taken by the verifier's own rule at waypoints
  std::int32_t planned = 0;    // set from the decisions file
  // "verify-level NAME: finished|failed (REASON); criteria A/M; cost C; kills K; steps S"
  // ("; decisions D" follows when the verifier decided at waypoints, "; planned P" when a
  // decisions file set slots)
  [[nodiscard]] std::string line(const std::string& levelName) const;
};

class LevelVerifier {
 public:
  explicit LevelVerifier(LevelVerifyOptions options) : options_(std::move(options)) {}

  // Call once after every frame; false once the result is known.
  bool update();
  [[nodiscard]] const LevelVerifyResult& result() const { return result_; }

 private:
  enum class Phase { WaitForTable, WaitForLevel, Build, Simulate, Done };
  void fail(std::string reason);
  void build();
  void measure();
  bool decideOutstanding();
  bool planDecisions();
  // Looked up once per level, not walked for every frame.
  Essentials::StateManager* ingameStates();
  [[nodiscard]] bool everySurvivorDead() const;

  LevelVerifyOptions options_;
  LevelVerifyResult result_;
  Phase phase_ = Phase::WaitForTable;
  std::int32_t frames_ = 0;
  std::int32_t settleFrames_ = 0;
  std::int32_t tacticStops_ = 0;
  engine::Ref<Essentials::StateManager> states_;
  std::vector<engine::Ref<Morn::Entities::Humanoid::PhysicsEntity_Protagonist>> survivors_;
};

}  // namespace Vt::GameSDK::Levels
