// Plays one level without a player: loads it through the levels manager, builds the given
// bridge with the builder's own edit commands, runs the simulation until the level can be
// finished, a mandatory criterion became impossible (a required survivor lost, wherever),
// every survivor died, or the step limit, and reports one line. On request it then runs the
// bridge again after "Build" and once more after a "Restart" halfway, and requires both runs to
// equal the first at every step.
#pragma once
#include <cstdint>
#include <memory>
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
  // Run the bridge twice more (after "Build", then with a "Restart" halfway through) and fail
  // unless both runs hash like the first at every step.
  bool repeatRuns = false;
};

struct LevelVerifyResult {
  bool finished = false;
  // With finishLevel: the win did not reach "Profile.dat" (an outcome of its own).
  bool notSaved = false;
  // The check could not start on what it was given (a level name that names no level).
  bool badArgument = false;
  std::string reason;  // why it failed; empty when finished
  std::int32_t criteriaAchieved = 0;
  std::int32_t criteriaMandatory = 0;
  std::int32_t cost = 0;
  std::int32_t kills = 0;
  std::int32_t broken = 0;  // links broken in the run
  std::int32_t steps = 0;
  std::int32_t decisions = 0;  // taken by the verifier's own rule at waypoints
  std::int32_t planned = 0;    // set from the decisions file
  // The hash of the simulated state after the last step (0 before the run).
  std::uint64_t stateHash = 0;
  // Steps compared with the first run when the runs were repeated.
  std::int32_t repeatedSteps = 0;
  // "verify-level NAME: finished|failed (REASON); criteria A/M; cost C; kills K; broken B; steps S"
  // ("; decisions D" follows when the verifier decided at waypoints, "; planned P" when a
  // decisions file set slots, then "; state H" with the state hash in 16 hex digits once the
  // run stepped, and "; repeated S" when the repeated runs equalled the first);
  // "not saved (...)" replaces "finished" when the win could not be saved.
  [[nodiscard]] std::string line(const std::string& levelName) const;
  // 0 finished (and saved, when asked to finish), 1 not finished, 3 finished but not saved.
  [[nodiscard]] int exitCode() const { return badArgument ? 2 : !finished ? 1 : notSaved ? 3 : 0; }
};

class RunStateRecorder;

class LevelVerifier {
 public:
  explicit LevelVerifier(LevelVerifyOptions options);
  ~LevelVerifier();

  // Call once after every frame; false once the result is known.
  bool update();
  [[nodiscard]] const LevelVerifyResult& result() const { return result_; }

 private:
  enum class Phase { WaitForTable, WaitForLevel, Build, Simulate, Rebuild, Rerun, Restarted, Done };
  void fail(std::string reason);
  void build();
  void measure();
  bool decideOutstanding();
  bool planDecisions();
  // The first run is over: ends the check, or starts the repeated runs.
  bool firstRunOver();
  // A repeated run while it steps; false once the check is over.
  bool followRepeatedRun();
  bool decideStops();
  // Looked up once per level, not walked for every frame.
  Essentials::StateManager* ingameStates();
  [[nodiscard]] bool everySurvivorDead() const;

  LevelVerifyOptions options_;
  LevelVerifyResult result_;
  Phase phase_ = Phase::WaitForTable;
  std::int32_t frames_ = 0;
  std::int32_t settleFrames_ = 0;
  std::int32_t tacticStops_ = 0;
  std::unique_ptr<RunStateRecorder> recorder_;
  // The first run's hashes by step, and its result, which the repeated runs must give again.
  std::vector<std::uint64_t> firstRun_;
  LevelVerifyResult firstResult_;
  engine::Ref<Essentials::StateManager> states_;
  std::vector<engine::Ref<Morn::Entities::Humanoid::PhysicsEntity_Protagonist>> survivors_;
};

}  // namespace Vt::GameSDK::Levels
