/*
 * Plays a level without a player and reports whether it can be won with a given bridge and given
 * decisions. Repeated calls of update move a phase machine along: wait for the level table, load
 * the level, build the bridge link by link, then simulate while checking for a win, a loss or the
 * step limit. On request the run is then repeated twice, after "Build" and after "Restart", and
 * its recorded state hashes are compared step by step with the first run. The phases share one
 * result, which is measured anew during the first run and restored from a saved copy when the
 * repeats end, so the final line describes the first run.
 */
#include "levels/verification/level_verifier.h"

#include "levels/statistics/run_kills.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/registry/physics_entities_counters.h"
#include "framework/states/state_manager.h"
#include "levels/finish/finish_criteria_area.h"
#include "levels/finish/level_finish_criteria.h"
#include "levels/finish/level_finish_handler.h"
#include "levels/manager/levels_manager.h"
#include "levels/verification/run_state_recorder.h"
#include "scenes/constructions/scene_constructions_service.h"
#include "simulation/stepper/physics_stepper.h"
#include "tactics/actions/waypoint_action_direction.h"
#include "tactics/areas/death_zone.h"
#include "tactics/areas/waypoint.h"
#include "tactics/characters/character_registry.h"
#include "tactics/decisions/decision_handler.h"
#include "vidade/budget/construction_budget_handler.h"
#include "vidade/builder/vidade_builder.h"
#include "vidade/coupling/vidade_physics_solver_manager.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/registries/vidade_joint_registry.h"
#include "vidade/registries/vidade_link_registry.h"

namespace Vt::GameSDK::Levels {

namespace V = Vt::VavaveReriRIZ;

namespace {

constexpr const char* kIngame = "Ingame";
constexpr const char* kBuildMode = "BuildMode";
constexpr const char* kSimulateMode = "SimulateMode";
constexpr const char* kTacticMode = "TacticMode";
constexpr float kJointPick = 0.3f;  // how far a named point may lie from its joint
// The old construction is cleared on the first update in build mode; with 3, building starts two
// updates later.
constexpr std::int32_t kSettleFrames = 3;

// Why the run can no longer be won when a survivor a mandatory criterion names is gone before
// the criterion is met; empty while none is. The criterion itself only notices once its area
// changes, which may never come.
std::string lostSurvivor() {
  if (!LevelFinishHandler::doesSingletonInstanceExist()) return {};
  for (const ILevelFinishCriteria* c : LevelFinishHandler::instance()->finishCriterias()) {
    const auto* named = dynamic_cast<const FinishCriteria_Area_SpecificEntities*>(c);
    // An optional or already achieved criterion cannot lose the run, whatever happens to its
    // survivors afterwards.
    if (!named || !named->mandatory() || named->achieved()) continue;
    for (const auto& e : named->entities()) {
      if (!e || !named->entityFailed(*e)) continue;
      const auto zones = engine::findObjectsOfType<Morn::Tactics::DeathZone>();
      const bool fell = std::any_of(zones.begin(), zones.end(), [&](const auto* z) { return z->entityStillIntersecting(*e); });
      return std::string(fell ? "a survivor fell into a death area: " : "a survivor was killed: ") + e->sceneObject().name();
    }
  }
  return {};
}

std::int32_t brokenLinks() {
  std::int32_t n = 0;
  for (const V::VidadeLinkComponent* link : V::VidadeLinkComponent::linksRegistry().elements)
    if (link && link->isBroken()) ++n;
  return n;
}

// The sizes are compared first because std::equal reads b for the length of a. The casts are
// needed because tolower is undefined for negative char values other than EOF.
bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The joint belonging to a position from the bridge file; callers take null as no joint within
// kJointPick. The file may therefore be slightly off: (-4, 0) can stand for a joint at (-4.2, 0),
// which is 0.2 away.
V::VidadeJoint* jointNear(engine::Vec2 p) {
  engine::Vec2 near;
  return V::VidadeJointRegistry::getNearestJointPosition_PS(V::VidadeJoint::jointsRegistry().elements, p, near,
                                                           kJointPick);
}

std::string at(engine::Vec2 p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%g, %g)", static_cast<double>(p.x), static_cast<double>(p.y));
  return text;
}

// The first step at which `run` differs from `first` within the first `steps`, or -1.
std::int32_t firstDifference(const std::vector<std::uint64_t>& first, const std::vector<std::uint64_t>& run,
                             std::size_t steps) {
  // A step missing from either list counts as a difference: {5, 6, 7} against {5, 6} over 3 steps
  // gives 2.
  for (std::size_t i = 0; i < steps; ++i)
    if (i >= first.size() || i >= run.size() || first[i] != run[i]) return static_cast<std::int32_t>(i);
  return -1;
}

}  // namespace

LevelVerifier::LevelVerifier(LevelVerifyOptions options)
    : options_(std::move(options)), recorder_(std::make_unique<RunStateRecorder>()) {}

// Defined here because destroying the owned recorder needs the complete RunStateRecorder type.
LevelVerifier::~LevelVerifier() = default;

// One line for the log. A failure takes precedence over an unsaved win, and the decision, plan,
// state and repeat parts appear only when their count is above zero. The hash is padded to 16 hex
// digits, so two lines can be compared as text.
std::string LevelVerifyResult::line(const std::string& levelName) const {
  std::string out = "verify-level " + levelName + ": ";
  if (!finished)
    out += "failed (" + reason + ")";
  else if (notSaved)
    out += "not saved (the win could not be written to Profile.dat)";
  else
    out += "finished";
  out += "; criteria " + std::to_string(criteriaAchieved) + "/" + std::to_string(criteriaMandatory);
  out += "; cost " + std::to_string(cost) + "; kills " + std::to_string(kills) + "; broken " + std::to_string(broken);
  out += "; steps " + std::to_string(steps);
  if (decisions > 0) out += "; decisions " + std::to_string(decisions);
  if (planned > 0) out += "; planned " + std::to_string(planned);
  if (steps > 0) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, stateHash);
    out += "; state ";
    out += hex;
  }
  if (repeatedSteps > 0) out += "; repeated " + std::to_string(repeatedSteps);
  return out;
}

// Measures before leaving the current phase: measure reads phase_ to decide whether the cost may
// be updated, so setting Done first would replace the bridge's cost with one taken during the run.
void LevelVerifier::fail(std::string reason) {
  measure();
  result_.finished = false;
  result_.reason = std::move(reason);
  phase_ = Phase::Done;
}

void LevelVerifier::measure() {
  result_.steps = ConsistentPhysics::PhysicsStepper::step();
  const std::vector<std::uint64_t>& hashes = recorder_->hashes();
  // The hash of step n is at index n - 1, so after 840 steps hashes[839] is read. It stays 0
  // before the first step or while the recorder holds fewer hashes than steps.
  result_.stateHash = result_.steps > 0 && static_cast<std::size_t>(result_.steps) <= hashes.size()
                          ? hashes[static_cast<std::size_t>(result_.steps) - 1]
                          : 0;
  result_.kills = runKills();
  result_.broken = brokenLinks();
  // The cost of the built bridge; the run's own objects are not counted.
  if (phase_ != Phase::Simulate && V::ConstructionBudgetHandler::doesSingletonInstanceExist())
    result_.cost = V::ConstructionBudgetHandler::instance()->currentCosts();
  // Counted from scratch because measure runs on every update of the first run. The decision
  // counts are left alone, as they add up over the run.
  result_.criteriaAchieved = result_.criteriaMandatory = 0;
  if (LevelFinishHandler::doesSingletonInstanceExist()) {
    for (const ILevelFinishCriteria* c : LevelFinishHandler::instance()->finishCriterias()) {
      if (!c || !c->mandatory()) continue;
      ++result_.criteriaMandatory;
      result_.criteriaAchieved += c->achieved() ? 1 : 0;
    }
  }
}

// Finds the state manager that has the "Ingame" layer and keeps a reference to it. The scene is
// searched again only while that reference is empty; null means no manager has the layer yet,
// which callers must expect.
Essentials::StateManager* LevelVerifier::ingameStates() {
  if (Essentials::StateManager* m = states_.get()) return m;
  for (auto* m : engine::findObjectsOfType<Essentials::StateManager>())
    if (m->findLayer(kIngame)) {
      states_ = m;
      return m;
    }
  return nullptr;
}

// True when the level has survivors and none of them is alive any more. The survivors are the
// level's own, taken once when the run starts; a destroyed one no longer counts.
bool LevelVerifier::everySurvivorDead() const {
  // Stays false when there are no survivors or all of them were destroyed, so such a level is
  // ended by another check or by the step limit.
  bool any = false;
  for (const auto& s : survivors_) {
    const auto* survivor = s.get();
    if (!survivor) continue;
    if (survivor->active()) return false;
    any = true;
  }
  return any;
}

// Without a player, every waiting survivor keeps walking the way it came when its waypoint
// offers that, else takes the first move offered.
bool LevelVerifier::decideOutstanding() {
  using Morn::Tactics::DecisionHandler;
  using Morn::Tactics::WaypointActionDirection;
  // A false result means the run cannot go on by rule: no handler, no slot, no move on offer, or
  // decisions still open after the loop. The caller turns it into a failure.
  DecisionHandler* h = DecisionHandler::existingInstance();
  if (h == nullptr) return false;
  // Each waiting survivor is decided at most once per stop.
  for (std::size_t n = h->outstandingDecisions().size(); n > 0; --n) {
    // The loop count is fixed at the start, so a decision that leaves its survivor waiting cannot
    // keep the loop running forever.
    const DecisionHandler::OutstandingDecisionData next = h->getNextOutstandingDecisionData();
    if (!next.valid) return true;
    Morn::Tactics::WaypointDecisionSlot* slot =
        next.waypoint.get() ? h->getBestMatchingDecisionSlot(*next.character, *next.waypoint.get()) : nullptr;
    if (slot == nullptr) return false;
    Morn::Tactics::AWaypointAction* chosen = nullptr;
    for (Morn::Tactics::AWaypointAction* a : h->getSlotAvailableWaypointActions(*slot)) {
      auto* move = dynamic_cast<WaypointActionDirection*>(a);
      if (move == nullptr) continue;
      // The first move is the fallback and a move in the entry direction replaces it. With up and
      // right on offer, a survivor that entered going right gets right, and one that entered going
      // left gets up.
      if (chosen == nullptr || move->getDirection() == next.entryDirection) chosen = move;
    }
    if (chosen == nullptr) return false;
    h->setWaypointDecision(*slot, chosen, false);
    ++result_.decisions;
  }
  return h->allOutstandingDecisionsHandled();
}

// The decisions file's slots, set as the player would set them in the tactic screen.
bool LevelVerifier::planDecisions() {
  namespace T = Morn::Tactics;
  // Returns before asking for the tactic services, so a level without them can still be checked
  // when no decisions are planned.
  if (options_.decisions.decisions.empty()) return true;
  T::DecisionHandler* h = T::DecisionHandler::existingInstance();
  T::CharacterRegistry* characters = T::CharacterRegistry::doesSingletonInstanceExist() ? T::CharacterRegistry::instance() : nullptr;
  if (h == nullptr || characters == nullptr) {
    fail("the level has no tactic mode for the decisions file");
    return false;
  }
  const std::vector<T::Waypoint*> waypoints = engine::findObjectsOfType<T::Waypoint>();
  for (const DecisionsFile::Decision& d : options_.decisions.decisions) {
    const std::string where = "decisions line " + std::to_string(d.line) + ": ";
    const T::Character* c = characters->getCharacterById(d.survivor);
    T::Waypoint* w = nullptr;
    for (T::Waypoint* candidate : waypoints)
      if (candidate->sceneObject().name() == d.waypoint) w = candidate;
    if (c == nullptr || w == nullptr) {
      fail(where + (c == nullptr ? "no survivor '" + d.survivor + "'" : "no waypoint '" + d.waypoint + "'"));
      return false;
    }
    T::AWaypointAction* chosen = nullptr;
    for (const auto& a : w->waypointActions()) {
      if (auto* move = dynamic_cast<T::WaypointActionDirection*>(a.get())) {
        // Indexed by the direction's numeric value, so the order of these names must follow the
        // enum.
        static const char* const names[] = {"left", "right", "up", "down"};
        if (d.action == names[static_cast<int>(move->getDirection())]) chosen = move;
      } else if ((d.action == "grenade" && a->actionType() == T::WaypointActionType::Throw_Grenade) ||
                 (d.action == "radio" && a->actionType() == T::WaypointActionType::Throw_Radio) ||
                 (d.action == "crossbow" && a->actionType() == T::WaypointActionType::Shoot_Crossbow) ||
                 (d.action == "bow" && a->actionType() == T::WaypointActionType::Shoot_Bow) ||
                 (d.action == "operate" && a->actionType() == T::WaypointActionType::Operate)) {
        chosen = a.get();
      }
      if (chosen != nullptr) break;
    }
    if (chosen == nullptr) {
      fail(where + "the waypoint '" + d.waypoint + "' offers no " + d.action);
      return false;
    }
    // The parser has already turned slots 1 to 5 into 0 to 4, so the index cannot be negative
    // here.
    T::WaypointDecisionSlot* slot = h->getCharacterWaypointSlots(*c, *w)[static_cast<std::size_t>(d.slot)];
    h->setWaypointDecision(*slot, chosen, false);
    // The aim is stored for the chosen action on the slot, after that action has been set as the
    // decision.
    if (d.aim) slot->setActionMeta(chosen, *d.aim);
    ++result_.planned;
  }
  return true;
}

// Does one frame's work and returns true while more calls are needed; false means the result is
// final.
bool LevelVerifier::update() {
  if (phase_ == Phase::Done) return false;
  ++frames_;
  // Both waiting phases draw on one allowance, since frames_ is not reset between them. The first
  // run is limited by physics steps instead.
  if ((phase_ == Phase::WaitForTable || phase_ == Phase::WaitForLevel) && frames_ > options_.maxWaitFrames) {
    fail(phase_ == Phase::WaitForTable ? "the level table was not read in time" : "the level did not load in time");
    return false;
  }
  switch (phase_) {
    case Phase::WaitForTable: {
      LevelsManager* m = LevelsManager::instance();
      if (!m || m->levels().empty()) return true;
      if (engine::Engine::instance().scenes().activeScene().name() != "MainMenu") return true;
      // A level outside the table (a playground) is checked as well; it records no win.
      Level* level = m->findOrAddLevelOutsideTable(options_.levelName);
      if (!level) {
        result_.badArgument = true;
        fail("no level '" + options_.levelName + "' in the level table or the level files");
        return false;
      }
      // Loading goes on by itself; the next phase watches the active scene's name to see when it
      // has arrived.
      engine::detach(m->loadNewLevel(*level));
      phase_ = Phase::WaitForLevel;
      return true;
    }
    case Phase::WaitForLevel: {
      LevelsManager* m = LevelsManager::instance();
      if (!m || engine::Engine::instance().scenes().activeScene().name() != m->levelSceneName) return true;
      // The scene alone is not enough: building needs the layer in build mode and an existing
      // builder, so the wait goes on until all of them are there.
      Essentials::StateManager* states = ingameStates();
      if (!states || states->getState(kIngame) != kBuildMode || !V::VidadeBuilder::doesSingletonInstanceExist())
        return true;
      // The bridge of the file is the whole bridge: what an earlier check left as the level's
      // "auto" construction goes first.
      if (settleFrames_ == 0)
        if (auto* constructions = engine::findObjectOfType<SceneConstruction::SceneConstructionsService>())
          constructions->handler().clearConstruction(false);
      // A few frames for the bridge services to take the read level's anchors.
      if (++settleFrames_ < kSettleFrames) return true;
      // Set before the call because build ends in Simulate or Done, and because measure takes the
      // cost only outside Simulate.
      phase_ = Phase::Build;
      build();
      return phase_ != Phase::Done;
    }
    case Phase::Simulate: {
      // Comes first so that the checks below, the step limit and a possible repeat use this
      // frame's numbers.
      measure();
      // A failed first run goes through firstRunOver as well, so its steps can still be repeated
      // and compared.
      if (!decideStops()) return firstRunOver();
      if (LevelFinishHandler::doesSingletonInstanceExist()) {
        LevelFinishHandler* h = LevelFinishHandler::instance();
        // The win is tested before the losses, so a survivor lost in the frame in which the level
        // can already be finished does not fail the run.
        if (h->canFinishLevel()) {
          if (options_.finishLevel) {
            h->finishLevel();
            // A win that could not be written still counts as finished; only the report line tells
            // the two apart.
            result_.notSaved = h->winSave() != LevelFinishHandler::WinSave::Saved;
          }
          result_.finished = true;
          phase_ = Phase::Done;
          return firstRunOver();
        }
        if (std::string lost = lostSurvivor(); !lost.empty()) {
          fail(std::move(lost));
          return firstRunOver();
        }
        for (const ILevelFinishCriteria* c : h->finishCriterias()) {
          if (c && c->mandatory() && c->impossible()) {
            fail("a mandatory criterion can no longer be achieved");
            return firstRunOver();
          }
        }
      }
      // Many survivors are counted, not named: the run is over once nobody is left to cross.
      if (everySurvivorDead()) {
        fail("every survivor died");
        return firstRunOver();
      }
      if (result_.steps >= options_.maxSteps) {
        // Without a mandatory criterion the reason names that cause, as a higher step limit would
        // not help.
        fail(result_.criteriaMandatory == 0 ? "the level has no finish criteria" : "step limit reached");
        return firstRunOver();
      }
      return true;
    }
    case Phase::Rebuild: {
      // The run was stopped ("Build") a frame ago; "Simulate" starts the second run.
      Essentials::StateManager* states = ingameStates();
      if (!states) {
        result_ = firstResult_;
        fail("the level scene has no \"Ingame\" layer");
        return false;
      }
      // Cleared before the run starts so that its first step is compared with index 0. The frame
      // count restarts too, because followRepeatedRun uses it to notice a run that has stalled.
      recorder_->clear();
      frames_ = 0;
      states->set(kIngame, kSimulateMode);
      phase_ = Phase::Rerun;
      return true;
    }
    case Phase::Rerun:
    case Phase::Restarted:
      return followRepeatedRun();
    default:
      return false;
  }
}

// A survivor waiting in tactic mode gets the verifier's decision; false when no rule can take one.
bool LevelVerifier::decideStops() {
  Essentials::StateManager* states = ingameStates();
  if (!states || states->getState(kIngame) != kTacticMode) return true;
  // Stops are counted because a level could return to tactic mode again and again without a
  // physics step, and the step limit would then never be reached.
  if (++tacticStops_ > options_.maxSteps || !decideOutstanding()) {
    fail("a survivor waits for a decision no rule can take");
    return false;
  }
  states->set(kIngame, kSimulateMode);
  return true;
}

// Ends the first run and gives update its return value: false when the check is over, true when
// repeats follow. Done is set first so that each early return leaves a finished check, as when no
// repeat was asked for or no step was taken.
bool LevelVerifier::firstRunOver() {
  phase_ = Phase::Done;
  if (!options_.repeatRuns || result_.steps <= 0) return false;
  Essentials::StateManager* states = ingameStates();
  if (!states) return false;
  firstResult_ = result_;
  firstRun_ = recorder_->hashes();
  // Holds exactly the measured number of steps: later hashes are cut off and missing ones become
  // 0. This length is also how far the repeats are compared.
  firstRun_.resize(static_cast<std::size_t>(result_.steps), 0);
  // "Build": the run stops and snapshot 0 is restored.
  states->set(kIngame, kBuildMode);
  phase_ = Phase::Rebuild;
  return true;
}

// Called on each update of the second and third runs. It compares what has been recorded so far,
// waits for more, then either starts the third run or ends the check. A difference keeps the first
// run's figures and changes only the verdict and its reason.
bool LevelVerifier::followRepeatedRun() {
  const std::size_t steps = firstRun_.size();
  const bool restarted = phase_ == Phase::Restarted;
  const char* which = restarted ? "the run after \"Restart\"" : "the run after \"Build\"";
  auto differ = [&](std::string why) {
    result_ = firstResult_;
    result_.finished = false;
    result_.reason = std::move(why);
    phase_ = Phase::Done;
    return false;
  };
  // The runs make the same stops as the first: a rule decides them the same way.
  if (!decideStops()) return differ(std::string(which) + ": a survivor waits for a decision no rule can take");
  const std::vector<std::uint64_t>& hashes = recorder_->hashes();
  // Only the common part is compared. With a first run of 840 steps, 300 hashes are compared over
  // 300 and the wait goes on; 845 are compared over 840 and the five extra steps are ignored.
  const std::size_t done = std::min(hashes.size(), steps);
  if (const std::int32_t at = firstDifference(firstRun_, hashes, done); at >= 0)
    return differ(std::string(which) + " differs from the first at step " + std::to_string(at));
  if (done < steps) {
    // Allows one update per step plus the waiting allowance: with 840 steps and an allowance of
    // 600, the run counts as stopped after 1440 updates.
    if (frames_ > static_cast<std::int32_t>(steps) + options_.maxWaitFrames)
      return differ(std::string(which) + " stopped at step " + std::to_string(hashes.size()) + " of " +
                    std::to_string(steps));
    return true;
  }
  if (!restarted) {
    // "Restart" from where the second run is now: the third run starts over from step 0.
    Essentials::StateManager* states = ingameStates();
    if (!states || states->getState(kIngame) != kSimulateMode) return true;  // a stop resolves first
    // The layer is already in simulate mode, and setting the same state again is what restarts the
    // run. The recorder is emptied before that, or the old hashes would be compared as the third
    // run's.
    recorder_->clear();
    frames_ = 0;
    states->set(kIngame, kSimulateMode);
    phase_ = Phase::Restarted;
    return true;
  }
  // The saved copy also drops the decisions counted during the repeats, since decideOutstanding
  // adds to the same result.
  result_ = firstResult_;
  result_.repeatedSteps = static_cast<std::int32_t>(steps);
  phase_ = Phase::Done;
  return false;
}

// Builds the links in file order through the level's own builder, then plans the decisions and
// starts the run. The first problem fails the check and returns, so the phase becomes Simulate
// only when every step succeeded.
void LevelVerifier::build() {
  V::VidadeBuilder* builder = V::VidadeBuilder::instance();
  auto* solver = V::VidadePhysicsSolverManager::doesSingletonInstanceExist() ? V::VidadePhysicsSolverManager::instance()
                                                                              : nullptr;
  for (const auto& [name, point] : options_.bridge.points) {
    // Anchors are checked before the first link is built. Points marked as joints are left out, as
    // the links have yet to create them.
    if (point.anchor && !jointNear(point.position_PS)) {
      fail("line " + std::to_string(point.line) + ": no anchor at " + at(point.position_PS) + " for '" + name + "'");
      return;
    }
  }
  for (const BridgeFile::Link& link : options_.bridge.links) {
    const std::string where = "line " + std::to_string(link.line) + ": ";
    std::shared_ptr<V::VidadeLinkElementConfig> material;
    if (solver)
      for (const auto& c : solver->availableLinkElements())
        if (c && sameName(c->displayName, link.material)) material = c;
    if (!material) {
      std::string offered;
      if (solver)
        for (const auto& c : solver->availableLinkElements())
          if (c) offered += (offered.empty() ? "" : ", ") + c->displayName;
      fail(where + "the level offers no material '" + link.material + "' (" + (offered.empty() ? "none" : offered) + ")");
      return;
    }
    // The lookups cannot throw for a parsed file, because the parser refuses links to undeclared
    // points.
    const BridgeFile::Point& from = options_.bridge.points.at(link.from);
    const BridgeFile::Point& to = options_.bridge.points.at(link.to);
    V::VidadeJoint* start = jointNear(from.position_PS);
    if (!start) {
      fail(where + "no built joint at '" + link.from + "' " + at(from.position_PS));
      return;
    }
    // The outcome of ending a link is read from the registry: if it holds no more links than
    // before, the link was refused.
    const size_t before = V::VidadeLinkComponent::linksRegistry().elements.size();
    builder->prepareBuildingElement(start, material);
    // Still being ready to build after the preparation means that no link was started.
    if (builder->buildState() == V::VidadeBuilder::BuildState::ReadyToBuild) {
      fail(where + "the builder refused to start at '" + link.from + "'");
      return;
    }
    builder->updateElementEndPoint(to.position_PS, true);
    builder->endBuildingElement(false);
    if (V::VidadeLinkComponent::linksRegistry().elements.size() <= before) {
      fail(where + "the link " + link.from + "-" + link.to + " was refused (too long, overlapping or over budget)");
      return;
    }
    // A link can exist and yet end somewhere else. Without this test the fault would only show at
    // a later link starting from that point, or not at all.
    if (!jointNear(to.position_PS)) {
      fail(where + "the link " + link.from + "-" + link.to + " did not reach " + at(to.position_PS));
      return;
    }
  }
  Essentials::StateManager* states = ingameStates();
  if (!states) {
    fail("the level scene has no \"Ingame\" layer");
    return;
  }
  if (!planDecisions()) return;
  // Takes the bridge's cost while the phase is still Build; measurements during the run leave it
  // unchanged.
  measure();
  // A negative limit is raised to 0, since it would become a huge size in the cast.
  recorder_->reserve(static_cast<std::size_t>(std::max(options_.maxSteps, 0)));
  // Attached before simulate mode is set, so that recording is in place when the first step is
  // taken.
  if (!recorder_->attach()) {
    fail("the level scene has no physics stepper");
    return;
  }
  // Collected before the run so that a survivor who becomes inactive later is still known and
  // counts as dead.
  survivors_.clear();
  for (auto* s : engine::findObjectsOfType<Morn::Entities::Humanoid::PhysicsEntity_Protagonist>(true))
    survivors_.emplace_back(s);
  states->set(kIngame, kSimulateMode);
  phase_ = Phase::Simulate;
}

}  // namespace Vt::GameSDK::Levels
