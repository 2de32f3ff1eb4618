// The smoothed break rule and its timing, both integrators, iteration counts, and the
// solver's handling of bad input (joint masses, links, sizes, integrator steps).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/jobs/parallel_for.h"
#include "tests/simulation/solver/solver_test_support.h"

namespace {

using namespace solver_test;
using engine::Vec2;
using Vt::VidadePhysics::smoothedValue;

// Each test gets a fresh solver, while the job mode is a global setting that the fixture changes
// and puts back.
class SolverTest : public ::testing::Test {
 protected:
  // Inline mode runs the jobs on the calling thread, so the results don't depend on how threads
  // are scheduled.
  void SetUp() override { engine::jobs::setMode(engine::JobMode::Inline); }
  void TearDown() override { engine::jobs::setMode(engine::JobMode::Tbb); }
  VidadePhysicsSolver solver;
};

// The arguments are current value, target, time step and smoothing time. Without a positive
// smoothing time the target is reached at once; otherwise the remaining distance shrinks by
// e^(-step/smoothing).
TEST(SmoothedValueTest, ApproachesTheTargetExponentially) {
  EXPECT_EQ(smoothedValue(0.7f, 2.0f, 0.02f, 0.0f), 2.0f);
  EXPECT_EQ(smoothedValue(0.7f, 2.0f, 0.02f, -1.0f), 2.0f);
  // Step and smoothing time are equal, so a share of 1 - 1/e is covered: from 0 towards 2 this
  // gives about 1.264.
  EXPECT_FLOAT_EQ(smoothedValue(0.0f, 2.0f, 0.3f, 0.3f), static_cast<float>(2.0 * (1.0 - std::exp(-1.0))));
  // A step of twice the smoothing time leaves e^-2 of the distance, about 0.135.
  EXPECT_FLOAT_EQ(smoothedValue(1.0f, 0.0f, 0.6f, 0.3f), static_cast<float>(std::exp(-2.0)));
}

// Both joints anchored so the geometry, and with it the force ratio, stays constant.
VidadeState& heldLink(VidadePhysicsSolver& solver, const VidadePhysicsParameters& p, float x1, float rest,
                      Algorithm algorithm = Algorithm::SemiExplicitEuler) {
  // The reference points to the state held by the solver, so use it only until the solver gets
  // another state or is disposed.
  VidadeState& s = twoJoints(solver, p, x1, rest, algorithm);
  s.jointProperties[1].isStatic = true;
  return s;
}

TEST_F(SolverTest, LinkWithRatioTwoBreaksAfterThreeTenthsLnTwoSeconds) {
  // Spring force 50 against break force 25; smoothing 0.3 s: break once t > 0.3 ln 2 = 0.208 s.
  std::vector<VidadeLinkParameters> types{material(100.0f, 100.0f, 25.0f, 25.0f)};
  VidadePhysicsParameters p = quietParameters(types);
  p.breakForceSmoothing = 0.3f;
  VidadeState& s = heldLink(solver, p, 1.5f, 1.0f);
  // Ten steps make 0.2 s and bring the factor to about 0.973, just under the limit of 1. The
  // eleventh reaches 0.22 s and about 1.039.
  for (int step = 1; step <= 10; ++step) {
    solver.solveAllInPlace(s, 0.02f, 1, true);
    ASSERT_FALSE(s.linkBroken[0]) << "step " << step;
  }
  EXPECT_NEAR(s.linkBreakFactor[0], 2.0 * (1.0 - std::exp(-0.2 / 0.3)), 1e-5);
  solver.solveAllInPlace(s, 0.02f, 1, true);
  EXPECT_TRUE(s.linkBroken[0]);
  // The step that breaks the link still reports the factor that broke it; the next solve sets it
  // to 0.
  EXPECT_GT(s.linkBreakFactor[0], 1.0f);
  // Broken: no force, factor 0 and the flag kept from now on.
  solver.solveAllInPlace(s, 0.02f, 1, true);
  EXPECT_TRUE(s.linkBroken[0]);
  EXPECT_EQ(s.linkBreakFactor[0], 0.0f);
  EXPECT_EQ(s.jointForces[1].x, 0.0f);
}

// One row of the table: joint position and rest length set the stretch, and with stiffness 100
// each row has a spring force of 50 in size.
struct BreakCase {
  const char* name;
  float x1, rest;
  float breakForce;
  bool breaks;
  // The break factor carries a sign, positive for a stretched link and negative for a compressed
  // one.
  float factorSign;
};

TEST_F(SolverTest, WithoutSmoothingALinkBreaksInTheFirstEvaluationAboveItsBreakForce) {
  const BreakCase cases[] = {
      {"stretched just above", 1.5f, 1.0f, 49.9f, true, 1.0f},
      {"compressed just above", 0.5f, 1.0f, 49.9f, true, -1.0f},
      {"stretched just below", 1.5f, 1.0f, 50.1f, false, 1.0f},
      {"compressed just below", 0.5f, 1.0f, 50.1f, false, -1.0f},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<VidadeLinkParameters> types{material(100.0f, 100.0f, c.breakForce, c.breakForce)};
    // Each case initializes the same solver again, so the broken flag of the case before doesn't
    // carry over.
    VidadeState& s = heldLink(solver, quietParameters(types), c.x1, c.rest);
    // Twenty evaluations show that a link just below its limit, with a ratio of 50 / 50.1 or about
    // 0.998, doesn't creep over it with time.
    for (int i = 0; i < 20; ++i) solver.solveAllInPlace(s, 0.02f, 1, true);
    EXPECT_EQ(s.linkBroken[0], c.breaks);
    // Links that broke are left out, because the evaluations after the break have already set
    // their factor and force to 0.
    if (!c.breaks) {
      EXPECT_FLOAT_EQ(s.linkBreakFactor[0], c.factorSign * 50.0f / c.breakForce);
      // The force on joint 1 points against the stretch: -50 pulls it back, +50 pushes it away
      // when the link is compressed.
      EXPECT_FLOAT_EQ(s.jointForces[1].x, c.factorSign * -50.0f);
    }
  }
}

TEST_F(SolverTest, ALinkTheCallerMarksBrokenExertsNoForce) {
  std::vector<VidadeLinkParameters> types{material(100.0f, 100.0f)};
  VidadeState& s = twoJoints(solver, quietParameters(types), 1.5f, 1.0f);
  s.linkBroken[0] = true;
  // A leftover factor from before the break, which the solve has to reset to 0.
  s.linkBreakFactor[0] = 0.8f;
  solver.solveAllInPlace(s, 0.125f, 1, true);
  EXPECT_TRUE(s.linkBroken[0]);
  EXPECT_EQ(s.linkBreakFactor[0], 0.0f);
  EXPECT_EQ(s.jointForces[1].x, 0.0f);
  EXPECT_EQ(s.jointPosAndVel.position[1].x, 1.5f);
}

TEST_F(SolverTest, EulerStepIsSemiImplicit) {
  // Free joint (mass 2) on a stretched spring: a = -25; v' = v + a h; x' = x + v' h.
  std::vector<VidadeLinkParameters> types{material(100.0f, 100.0f)};
  VidadeState& s = twoJoints(solver, quietParameters(types), 1.5f, 1.0f);
  s.jointPosAndVel.velocity[1] = {1.0f, 0.5f};
  solver.solveAllInPlace(s, 0.125f, 1, true);
  EXPECT_EQ(s.jointPosAndVel.velocity[1].x, 1.0f - 25.0f * 0.125f);
  // The new velocity is 1 - 3.125 = -2.125, so the position becomes 1.234375. A fully explicit
  // step would move with the old velocity 1 and end at 1.625.
  EXPECT_EQ(s.jointPosAndVel.position[1].x, 1.5f + (1.0f - 25.0f * 0.125f) * 0.125f);
  EXPECT_EQ(s.jointPosAndVel.position[1].y, 0.5f * 0.125f);
}

TEST_F(SolverTest, MidpointEvaluatesTheForceAtTheHalfStep) {
  // h = 1/8, so every value below is exact in binary floating point.
  // a = -25; v½ = -25/16; x½ = 1.5 - 25/256; a½ = -(100 (x½ - 1)) / 2; v' = a½ h; x' = 1.5 + v' h.
  std::vector<VidadeLinkParameters> types{material(100.0f, 100.0f)};
  VidadeState& s = twoJoints(solver, quietParameters(types), 1.5f, 1.0f, Algorithm::Midpoint);
  solver.solveAllInPlace(s, 0.125f, 1, true);
  // This is 1.40234375, and the acceleration there is -20.1171875, weaker than the -25 at the
  // start because the spring is already shorter.
  const float xHalf = 1.5f - 25.0f / 256.0f;
  const float aHalf = -100.0f * (xHalf - 1.0f) / 2.0f;
  EXPECT_EQ(s.jointPosAndVel.velocity[1].x, aHalf * 0.125f);
  // The position moves with the new velocity, not with the one at the half step.
  EXPECT_EQ(s.jointPosAndVel.position[1].x, 1.5f + aHalf * 0.125f * 0.125f);
  // Joint forces: the mean of both evaluations.
  EXPECT_EQ(s.jointForces[1].x, (-50.0f + 2.0f * aHalf) / 2.0f);
  // The anchor doesn't move, yet it still gets the opposite force, so both ends of the link can be
  // read.
  EXPECT_EQ(s.jointForces[0].x, (50.0f - 2.0f * aHalf) / 2.0f);
}

TEST_F(SolverTest, MidpointCarriesABreakOfTheFirstEvaluationOver) {
  std::vector<VidadeLinkParameters> types{material(100.0f, 100.0f, 40.0f, 40.0f)};
  VidadeState& mid = twoJoints(solver, quietParameters(types), 1.5f, 1.0f, Algorithm::Midpoint);
  solver.solveAllInPlace(mid, 0.125f, 1, true);
  EXPECT_TRUE(mid.linkBroken[0]);
  EXPECT_EQ(mid.linkBreakFactor[0], 0.0f);  // the second evaluation saw a broken link
  // The mean of both evaluations is 0, so the evaluation that breaks the link already applies no
  // force.
  EXPECT_EQ(mid.jointForces[1].x, 0.0f);
  EXPECT_EQ(mid.jointPosAndVel.position[1].x, 1.5f);

  // A second solver is used, since initializing the first one again would replace its state.
  VidadePhysicsSolver euler;
  VidadeState& e = twoJoints(euler, quietParameters(types), 1.5f, 1.0f);
  euler.solveAllInPlace(e, 0.125f, 1, true);
  EXPECT_TRUE(e.linkBroken[0]);
  // The spring force 50 over the break force 40 gives 1.25. Euler has a single evaluation here, so
  // nothing resets the factor within the same solve.
  EXPECT_FLOAT_EQ(e.linkBreakFactor[0], 1.25f);  // the breaking evaluation's factor stays
}

TEST_F(SolverTest, EulerWithTwoIterationsSmoothsTwiceAndAveragesForces) {
  std::vector<VidadeLinkParameters> types{material(100.0f, 100.0f, 100.0f, 100.0f)};
  VidadePhysicsParameters p = quietParameters(types);
  p.breakForceSmoothing = 0.3f;
  VidadeState& s = heldLink(solver, p, 1.5f, 1.0f);
  // The 0.2 s are split into two iterations of 0.1 s. The factor goes from 0 to about 0.142 and
  // then to about 0.243, on its way to 50 / 100 = 0.5.
  solver.solveAllInPlace(s, 0.2f, 2, true);
  const float once = smoothedValue(0.0f, 0.5f, 0.1f, 0.3f);
  EXPECT_EQ(s.linkBreakFactor[0], smoothedValue(once, 0.5f, 0.1f, 0.3f));
  // The forces of the iterations are averaged; a sum would give -100.
  EXPECT_FLOAT_EQ(s.jointForces[1].x, -50.0f);
}

TEST_F(SolverTest, ZeroIterationsMoveNothingAndOnlyClearJointForces) {
  std::vector<VidadeLinkParameters> types{material(100.0f, 100.0f)};
  VidadeState& s = twoJoints(solver, quietParameters(types), 1.5f, 1.0f);
  // A leftover force that has to be cleared although no iteration runs. The velocity set next must
  // not move the joint.
  s.jointForces[1] = {3.0f, 4.0f};
  s.jointPosAndVel.velocity[1] = {1.0f, 0.0f};
  engine::JobHandle h = solver.solveAllInPlace(s, 0.125f, 0, true);
  EXPECT_TRUE(h.isCompleted());
  EXPECT_EQ(s.jointForces[1].x, 0.0f);
  EXPECT_EQ(s.jointForces[1].y, 0.0f);
  EXPECT_EQ(s.jointPosAndVel.position[1].x, 1.5f);
  EXPECT_EQ(s.linkBreakFactor[0], 0.0f);
}

TEST_F(SolverTest, ReturnedHandleIsCompleteEvenWithoutWaiting) {
  // The fixture's inline mode would finish the work before the call returns in any case, so the
  // threaded mode is needed here. `TearDown` sets the same mode again.
  engine::jobs::setMode(engine::JobMode::Tbb);
  std::vector<VidadeLinkParameters> types{material(100.0f, 100.0f)};
  VidadeState& s = twoJoints(solver, quietParameters(types), 1.5f, 1.0f);
  engine::JobHandle h = solver.solveAllInPlace(s, 0.125f, 3, false);
  EXPECT_TRUE(h.isCompleted());
}

struct BadMassCase {
  const char* name;
  float mass;
};

TEST_F(SolverTest, JointWithoutAPositiveMassIsHeldAndPoisonsNothing) {
  const BadMassCase cases[] = {
      {"zero", 0.0f}, {"negative", -1.0f}, {"not a number", std::nanf("")}, {"infinite", INFINITY}};
  for (const BadMassCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Created inside the loop, so each case counts its own messages from zero.
    LogRecorder log;
    // Anchor 0 - joint 1 (bad mass) - joint 2 (free): both links stretched.
    std::vector<VidadeLinkParameters> types{material(100.0f, 100.0f)};
    VidadePhysicsParameters p = quietParameters(types);
    // Gravity would pull the middle joint down if it were merely without spring force. An
    // unchanged y shows that it is held completely.
    p.gravity = {0.0f, -6.0f};
    VidadeState& s = solver.init(p, 3, 2, Algorithm::Midpoint);
    s.jointMasses[0] = 1.0f;
    s.jointMasses[1] = c.mass;
    s.jointMasses[2] = 1.0f;
    s.jointProperties[0].isStatic = true;
    s.jointPosAndVel.position[1] = {1.5f, 0.0f};
    s.jointPosAndVel.position[2] = {3.0f, 0.0f};
    // Rest length 1, from joint 0 to joint 1, link type 0. The joints are 1.5 apart, so the link
    // is stretched by 0.5.
    s.links[0] = VidadeLink{1.0f, 0, 1, 0};
    s.links[1] = VidadeLink{1.0f, 1, 2, 0};
    for (int i = 0; i < 5; ++i) solver.solveAllInPlace(s, 0.02f, 1, true);
    EXPECT_EQ(s.jointPosAndVel.position[1].x, 1.5f);
    EXPECT_EQ(s.jointPosAndVel.position[1].y, 0.0f);
    for (int j = 0; j < 3; ++j) {
      EXPECT_TRUE(std::isfinite(s.jointPosAndVel.position[j].x) && std::isfinite(s.jointPosAndVel.position[j].y));
      EXPECT_TRUE(std::isfinite(s.jointPosAndVel.velocity[j].x) && std::isfinite(s.jointPosAndVel.velocity[j].y));
      EXPECT_TRUE(std::isfinite(s.jointForces[j].x) && std::isfinite(s.jointForces[j].y));
    }
    EXPECT_LT(s.jointPosAndVel.position[2].x, 3.0f);  // the good joint still feels its spring
    // Five solves, but one message: the masses are reported once after `init`, not at each step.
    EXPECT_EQ(log.count(engine::LogType::Error, "[VidadePhysicsSolver] 1 joint(s) have a mass"), 1);
  }
}

TEST_F(SolverTest, LinksToMissingJointsOrMaterialsExertNoForce) {
  LogRecorder log;
  std::vector<VidadeLinkParameters> types{material(100.0f, 100.0f)};
  VidadeState& s = twoJoints(solver, quietParameters(types), 1.5f, 1.0f);
  // The state has only joints 0 and 1, so this index lies outside it, and the link has to be
  // skipped without reading a joint that isn't there.
  s.links[0].jointTo = 7;
  solver.solveAllInPlace(s, 0.125f, 1, true);
  EXPECT_EQ(s.jointPosAndVel.position[1].x, 1.5f);
  // Links edited after a solve are announced; they are read again at the next solve.
  s.links[0] = VidadeLink{1.0f, 0, 1, 3};
  solver.linksChanged();
  solver.solveAllInPlace(s, 0.125f, 1, true);
  EXPECT_EQ(s.jointPosAndVel.position[1].x, 1.5f);
  // One message for each reading of the faulty links: the first solve and the one after
  // `linksChanged`.
  EXPECT_EQ(log.count(engine::LogType::Error, "link(s) refer to a joint or link type that does not exist"), 2);
  // Repaired by the caller: the spring acts again.
  s.links[0] = VidadeLink{1.0f, 0, 1, 0};
  solver.linksChanged();
  solver.solveAllInPlace(s, 0.125f, 1, true);
  // A rejected link isn't disabled for good; the next reading accepts it again.
  EXPECT_LT(s.jointPosAndVel.position[1].x, 1.5f);
}

TEST_F(SolverTest, InitReplacesEverythingAndRejectsForeignStates) {
  std::vector<VidadeLinkParameters> types{material(100.0f, 100.0f)};
  VidadeState& first = twoJoints(solver, quietParameters(types), 1.5f, 1.0f);
  solver.solveAllInPlace(first, 0.125f, 1, true);
  // From here on `first` must not be used, because the solver now holds another state.
  VidadeState& second = solver.init(quietParameters(types), 5, 3, Algorithm::Midpoint);
  EXPECT_EQ(solver.vidadeState(), &second);
  EXPECT_EQ(second.jointCount, 5);
  EXPECT_EQ(second.linkCount, 3);
  EXPECT_EQ(second.jointPosAndVel.position.length(), 5);
  EXPECT_EQ(second.jointForces[0].x, 0.0f);

  // A state that the solver doesn't hold is refused; it takes only the one it was given or
  // created.
  VidadeState foreign(2, 1);
  EXPECT_THROW(solver.solveAllInPlace(foreign, 0.125f, 1, true), engine::ArgumentError);
  EXPECT_THROW(solver.init(quietParameters(types), -1, 0, Algorithm::Midpoint), engine::ArgumentOutOfRangeError);

  solver.dispose();
  EXPECT_EQ(solver.vidadeState(), nullptr);
  // After `dispose` there is no state to compare with, so the error type changes from a bad
  // argument to a bad operation.
  EXPECT_THROW(solver.solveAllInPlace(foreign, 0.125f, 1, true), engine::InvalidOperationError);
}

TEST_F(SolverTest, AReplacedStateHasItsOwnLinksRead) {
  std::vector<VidadeLinkParameters> types{material(100.0f, 100.0f)};
  VidadeState& first = twoJoints(solver, quietParameters(types), 1.5f, 1.0f);
  solver.solveAllInPlace(first, 0.125f, 1, true);
  // Shows that the first link, with rest length 1, was read and did pull before the state is
  // replaced.
  ASSERT_LT(first.jointPosAndVel.position[1].x, 1.5f);
  // The same joints, but the link's rest length is its current length: no force at all.
  auto replacement = std::make_unique<VidadeState>(2, 1);
  replacement->jointMasses[0] = 1.0f;
  replacement->jointMasses[1] = 2.0f;
  replacement->jointProperties[0].isStatic = true;
  replacement->jointPosAndVel.position[1] = {3.0f, 0.0f};
  replacement->links[0] = VidadeLink{3.0f, 0, 1, 0};
  // Ownership passes to the solver, so the state is fetched from it again below. No call to
  // `linksChanged` follows: replacing the state has to be enough. With the old rest length the
  // link would pull with 100 * (3 - 1) = 200.
  solver.setVidadeState(std::move(replacement));
  VidadeState& second = *solver.vidadeState();
  solver.solveAllInPlace(second, 0.125f, 1, true);
  EXPECT_EQ(second.jointPosAndVel.position[1].x, 3.0f);
  EXPECT_EQ(second.jointForces[1].x, 0.0f);
}

TEST_F(SolverTest, UnknownAlgorithmCreatesNoIntegrator) {
  LogRecorder log;
  std::vector<VidadeLinkParameters> types{material(100.0f, 100.0f)};
  // The state is still created and returned. Only the integrator is missing, so the error is
  // logged here and thrown at the first solve.
  VidadeState& s = solver.init(quietParameters(types), 2, 1, static_cast<Algorithm>(7));
  EXPECT_EQ(log.count(engine::LogType::Error, "Unknown ODE solver algorithm 7"), 1);
  EXPECT_THROW(solver.solveAllInPlace(s, 0.125f, 1, true), engine::InvalidOperationError);
}

TEST(ODESolverMidpointTest, StepsOtherThanZeroAndOneAreRejected) {
  Vt::VidadePhysics::ODESolver_Midpoint midpoint(4);
  EXPECT_EQ(midpoint.stepCount(), 2);
  Vt::VidadePhysics::ODESolverInput in;
  Vt::VidadePhysics::ODESolverOutput out;
  // Valid steps are 0 and 1. Setting the input for another step does nothing, while scheduling one
  // below throws.
  midpoint.setInputOutputForJob(2, in, out);  // ignored, touches nothing
  try {
    midpoint.scheduleJob(2, 0.1f);
    // Reached only if the call above returns without throwing.
    FAIL() << "expected an error";
  } catch (const engine::InvalidOperationError& e) {
    EXPECT_STREQ(e.what(), "Invalid ODE step 2");
  }
  EXPECT_EQ(Vt::VidadePhysics::ODESolver_ExplicitEuler().stepCount(), 1);
}

TEST_F(SolverTest, LinkLengthIsTheDistanceOfItsJoints) {
  std::vector<VidadeLinkParameters> types{material(100.0f, 100.0f)};
  VidadeState& s = twoJoints(solver, quietParameters(types), 3.0f, 1.0f);
  // Together with joint 1 at x = 3 this makes a 3-4-5 triangle, so the length is exactly 5.
  s.jointPosAndVel.position[0] = {0.0f, 4.0f};
  EXPECT_EQ(s.getLinkLength(0), 5.0f);
  // There is a single link, so index 1 is already out of range.
  EXPECT_THROW(s.getLinkLength(1), engine::IndexOutOfRangeError);
}

}  // namespace
