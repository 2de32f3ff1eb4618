// Forces of one evaluation against hand-computed values: springs, damping, rebound, cap,
// acceleration limit, external forces, drag and anchors.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/jobs/parallel_for.h"
#include "tests/simulation/solver/solver_test_support.h"

namespace {

using namespace solver_test;
using engine::Vec2;

// The job mode outlives a test, so every test here starts in Inline and hands Tbb back to whatever
// runs after it. GoogleTest builds a new fixture for each test, so no solver state passes between
// tests; the table-driven tests set the one solver up again for each row.
class SolverForceTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::jobs::setMode(engine::JobMode::Inline); }
  void TearDown() override { engine::jobs::setMode(engine::JobMode::Tbb); }
  VidadePhysicsSolver solver;
};

// One row of a stretched or compressed link between an anchor at x = 0 and a free joint at x1. The
// signs carry meaning: a negative force pulls joint 1 back towards the anchor, and the break
// factor is positive under stretch and negative under compression.
struct SpringCase {
  const char* name;
  float x1;  // position of the free joint
  float restLength;
  // Raises the length the force is divided by, not the rest length itself. With 4 the stretch is
  // still 0.5, but the force is 100 * 0.5 / 4 = 12.5 instead of 50.
  float minLength;      // minimumLengthForSpringForce
  float power;          // forceIncreasePower
  float forceOnJoint1;  // signed x force the link puts on joint 1
  float breakFactor;
};

// Stretch constant 100, compression constant 40, break forces 100 (stretch) and 50 (compression).
const SpringCase kSpringCases[] = {
    {"stretched", 1.5f, 1.0f, 0.0f, 1.0f, -50.0f, 0.5f},
    {"compressed", 1.5f, 2.0f, 0.0f, 1.0f, 10.0f, -0.2f},
    {"reference length raised by the minimum", 1.5f, 1.0f, 4.0f, 1.0f, -12.5f, 0.125f},
    {"stretched, power 2", 1.5f, 1.0f, 0.0f, 2.0f, -25.0f, 0.25f},
    {"compressed, power 2", 1.5f, 2.0f, 0.0f, 2.0f, 5.0f, -0.1f},
};

// The expected force is constant * |length - rest|^power / max(rest, minimum), and the factor is
// that force over the break force for the same direction. For "compressed, power 2" that gives 40
// * 0.5^2 / 2 = 5 and 5 / 50 = 0.1, negated for compression. The factor reaches this full ratio
// after one step only when break force smoothing has no effect.
TEST_F(SolverForceTest, SpringForceStretchingVersusCompression) {
  for (const SpringCase& c : kSpringCases) {
    SCOPED_TRACE(c.name);
    VidadeLinkParameters m = material(100.0f, 40.0f, 100.0f, 50.0f);
    m.minimumLengthForSpringForce = c.minLength;
    std::vector<VidadeLinkParameters> types{m};
    VidadePhysicsParameters p = quietParameters(types);
    p.forceIncreasePower = c.power;
    VidadeState& s = twoJoints(solver, p, c.x1, c.restLength);
    // A power of two, so multiplying by it adds no rounding error to the expected values.
    const float dt = 0.125f;
    solver.solveAllInPlace(s, dt, 1, true);

    // Joint 1 (mass 2) feels the link force; the anchor (mass 1) feels the opposite and stays.
    EXPECT_FLOAT_EQ(s.jointForces[1].x, c.forceOnJoint1);
    EXPECT_FLOAT_EQ(s.jointForces[0].x, -c.forceOnJoint1);
    EXPECT_EQ(s.jointForces[1].y, 0.0f);
    EXPECT_FLOAT_EQ(s.linkBreakFactor[0], c.breakFactor);
    EXPECT_FALSE(s.linkBroken[0]);
    // Velocity is updated first and the position then moves with the new velocity. In the first
    // row v1 = -50 / 2 * 0.125 = -3.125, and the joint ends at 1.5 - 3.125 * 0.125 = 1.109375.
    const float v1 = c.forceOnJoint1 / 2.0f * dt;
    EXPECT_FLOAT_EQ(s.jointPosAndVel.velocity[1].x, v1);
    EXPECT_FLOAT_EQ(s.jointPosAndVel.position[1].x, c.x1 + v1 * dt);
    EXPECT_EQ(s.jointPosAndVel.position[0].x, 0.0f);
    EXPECT_EQ(s.jointPosAndVel.velocity[0].x, 0.0f);
  }
}

struct DampingCase {
  const char* name;
  float x1;
  float expectedForce;  // on joint 1; damping only
};

// Damping = k * (restLength * massPerLength) * (velocityDamping / -1e6) * rate of extension.
// Rest length 1, mass per length 2, velocity damping 1e6, joint 1 moving away at 0.5.
const DampingCase kDampingCases[] = {
    {"at rest length: compression constant 10", 1.0f, -10.0f},
    {"inside the length threshold, stretched: stretch constant 1000", 1.00005f, -1000.0f},
};

// The spring constant is reused for damping, and a link exactly at rest length takes the
// compression one: 10 * (1 * 2) * -1 * 0.5 = -10. An extension of 0.00005 already selects the
// stretch constant, giving -1000, while staying too small to add a spring force.
TEST_F(SolverForceTest, DampingActsWithoutSpringForce) {
  for (const DampingCase& c : kDampingCases) {
    SCOPED_TRACE(c.name);
    VidadeLinkParameters m = material(1000.0f, 10.0f);
    m.massPerLength = 2.0f;
    m.velocityDamping = 1e6f;
    std::vector<VidadeLinkParameters> types{m};
    VidadeState& s = twoJoints(solver, quietParameters(types), c.x1, 1.0f);
    s.jointPosAndVel.velocity[1] = {0.5f, 0.0f};
    solver.solveAllInPlace(s, 0.125f, 1, true);
    EXPECT_FLOAT_EQ(s.jointForces[1].x, c.expectedForce);
    // Only the spring force counts towards breaking, so even a damping force of 1000 leaves the
    // factor at exactly zero.
    EXPECT_EQ(s.linkBreakFactor[0], 0.0f);
  }
}

// With no distance between the joints the link has no direction, so its force cannot be applied to
// either of them. The break factor needs only the length and is still computed.
TEST_F(SolverForceTest, JointsAtTheSamePlaceExertNoForce) {
  std::vector<VidadeLinkParameters> types{material(100.0f, 100.0f, 1e9f, 1000.0f)};
  VidadeState& s = twoJoints(solver, quietParameters(types), 0.0f, 1.0f);
  solver.solveAllInPlace(s, 0.125f, 1, true);
  EXPECT_EQ(s.jointForces[1].x, 0.0f);
  EXPECT_EQ(s.jointForces[1].y, 0.0f);
  EXPECT_EQ(s.jointPosAndVel.position[1].x, 0.0f);
  // Length counts as 0.01: compression 0.99 * 100 / 1 against a break force of 1000.
  EXPECT_FLOAT_EQ(s.linkBreakFactor[0], -0.099f);
}

struct ReboundCase {
  const char* name;
  float v1;
  float expectedForce;
};

// Stretched by 0.5 (spring force -50), rebound reduction 0.25.
const ReboundCase kReboundCases[] = {
    {"relaxing: joints move together", -1.0f, -37.5f},
    {"still stretching: no reduction", 1.0f, -50.0f},
};

// The reduction applies when the spring force and the relative motion along the link point the
// same way. At v1 = -1 both point towards the anchor, so -50 * (1 - 0.25) = -37.5; at v1 = 1 they
// oppose each other and the full -50 remains.
TEST_F(SolverForceTest, ReboundReductionOnlyWhileTheSpringRelaxes) {
  for (const ReboundCase& c : kReboundCases) {
    SCOPED_TRACE(c.name);
    VidadeLinkParameters m = material(100.0f, 100.0f);
    m.reboundForceReduction = 0.25f;
    std::vector<VidadeLinkParameters> types{m};
    VidadeState& s = twoJoints(solver, quietParameters(types), 1.5f, 1.0f);
    s.jointPosAndVel.velocity[1] = {c.v1, 0.0f};
    solver.solveAllInPlace(s, 0.125f, 1, true);
    EXPECT_FLOAT_EQ(s.jointForces[1].x, c.expectedForce);
  }
}

TEST_F(SolverForceTest, SpringForceIsCappedAtTheBreakForce) {
  // Spring force -50 against a break force of 25 (ratio 2); smoothing keeps the factor low for now.
  std::vector<VidadeLinkParameters> types{material(100.0f, 100.0f, 25.0f, 25.0f)};
  VidadePhysicsParameters p = quietParameters(types);
  // Without smoothing the factor would jump to 2 and the link would break in this step. With it,
  // the factor reaches only 2 * (1 - exp(-0.01 / 0.3)), about 0.066, so the link survives and the
  // cap can be observed.
  p.breakForceSmoothing = 0.3f;
  VidadeState& s = twoJoints(solver, p, 1.5f, 1.0f);
  solver.solveAllInPlace(s, 0.01f, 1, true);
  EXPECT_FALSE(s.linkBroken[0]);
  EXPECT_NEAR(s.linkBreakFactor[0], 2.0 * (1.0 - std::exp(-0.01 / 0.3)), 1e-6);
  EXPECT_FLOAT_EQ(s.jointForces[1].x, -25.0f);
}

// There are no links, so gravity and the external force are the only loads. If the external force
// were added before the limit, the combined acceleration of about 30.4 would be scaled down to 15
// and the x part would fall from 5 to about 2.5.
TEST_F(SolverForceTest, AccelerationLimitAppliesBeforeExternalForcesAndNotToAnchors) {
  std::vector<VidadeLinkParameters> types{material(1.0f, 1.0f)};
  VidadePhysicsParameters p = quietParameters(types);
  p.gravity = {0.0f, -30.0f};
  p.maximumAcceleration = 15.0f;
  VidadeState& s = solver.init(p, 2, 0, Algorithm::SemiExplicitEuler);
  s.jointMasses[0] = 2.0f;
  s.jointMasses[1] = 2.0f;
  s.jointProperties[0].isStatic = true;
  s.jointExternalForces[1] = {10.0f, 0.0f};
  const float dt = 0.125f;
  solver.solveAllInPlace(s, dt, 1, true);
  // Free joint: gravity limited to 15, then the external force adds 10 / 2.
  EXPECT_FLOAT_EQ(s.jointForces[1].x, 10.0f);
  // The reported force reflects the limited acceleration: mass 2 * 15, not 2 * 30.
  EXPECT_FLOAT_EQ(s.jointForces[1].y, -30.0f);
  EXPECT_FLOAT_EQ(s.jointPosAndVel.velocity[1].x, 5.0f * dt);
  EXPECT_FLOAT_EQ(s.jointPosAndVel.velocity[1].y, -15.0f * dt);
  // Anchor: unlimited load on its support, no movement.
  EXPECT_FLOAT_EQ(s.jointForces[0].y, -60.0f);
  EXPECT_EQ(s.jointPosAndVel.position[0].y, 0.0f);
  EXPECT_EQ(s.jointPosAndVel.velocity[0].y, 0.0f);
}

TEST_F(SolverForceTest, AnchorMovesOnlyByTheVelocityTheCallerGives) {
  std::vector<VidadeLinkParameters> types{material(100.0f, 100.0f)};
  VidadeState& s = twoJoints(solver, quietParameters(types), 1.5f, 1.0f);
  s.jointPosAndVel.velocity[0] = {1.0f, 0.0f};
  solver.solveAllInPlace(s, 0.125f, 1, true);
  // The link pulls on the anchor, but that force never becomes acceleration, so the given velocity
  // stays exactly 1 and the anchor moves 1 * 0.125.
  EXPECT_EQ(s.jointPosAndVel.velocity[0].x, 1.0f);
  EXPECT_EQ(s.jointPosAndVel.position[0].x, 0.125f);
  EXPECT_NE(s.jointForces[0].x, 0.0f);
}

struct DragCase {
  const char* name;
  Vec2 velocity;
  float power;
  Vec2 expectedAcceleration;
};

// Drag acts against the velocity with size drag * min(speed, limit)^power. The limit caps only the
// speed used in the power; the direction still comes from the real velocity.
TEST_F(SolverForceTest, DragGrowsWithSpeedUpToItsMaximum) {
  const float slow = -0.2f * std::sqrt(0.001f);
  // The speed of (3, 4) is 5, so dividing by 5 here lets each velocity component be multiplied in
  // directly as a share of the direction.
  const float capped = 0.2f * std::sqrt(0.002f) / 5.0f;
  const DragCase cases[] = {
      {"below the drag speed limit", {0.001f, 0.0f}, 0.5f, {slow, 0.0f}},
      {"above it", {3.0f, 4.0f}, 0.5f, {-3.0f * capped, -4.0f * capped}},
      {"at rest", {0.0f, 0.0f}, 0.5f, {0.0f, 0.0f}},
      {"power 1: drag proportional to speed", {0.0f, -0.001f}, 1.0f, {0.0f, 0.2f * 0.001f}},
      {"power 2, above the limit", {0.0f, 1.0f}, 2.0f, {0.0f, -0.2f * 0.002f * 0.002f}},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<VidadeLinkParameters> types{material(1.0f, 1.0f)};
    VidadePhysicsParameters p = quietParameters(types);
    p.drag = 0.2f;
    p.dragVelocityPower = c.power;
    p.dragMaxVelocity = 0.002f;
    VidadeState& s = solver.init(p, 1, 0, Algorithm::SemiExplicitEuler);
    // With mass 1 the reported force equals the acceleration, so the two can be compared directly
    // below.
    s.jointMasses[0] = 1.0f;
    s.jointPosAndVel.velocity[0] = c.velocity;
    solver.solveAllInPlace(s, 0.125f, 1, true);
    // The relative part scales with the tiny expected values, and the absolute part covers
    // components expected to be zero. A NaN from dividing by zero speed in the "at rest" row would
    // fail this check.
    EXPECT_NEAR(s.jointForces[0].x, c.expectedAcceleration.x, 1e-9 + 1e-6 * std::fabs(c.expectedAcceleration.x));
    EXPECT_NEAR(s.jointForces[0].y, c.expectedAcceleration.y, 1e-9 + 1e-6 * std::fabs(c.expectedAcceleration.y));
  }
}

TEST_F(SolverForceTest, ForcesAddUpOverSeveralLinksOfAJoint) {
  // Joint 1 between two anchors: stretched towards joint 0, compressed by joint 2.
  std::vector<VidadeLinkParameters> types{material(100.0f, 40.0f)};
  VidadeState& s = solver.init(quietParameters(types), 3, 2, Algorithm::SemiExplicitEuler);
  for (int j = 0; j < 3; ++j) s.jointMasses[j] = 1.0f;
  s.jointProperties[0].isStatic = true;
  s.jointProperties[2].isStatic = true;
  s.jointPosAndVel.position[1] = {1.5f, 0.0f};
  s.jointPosAndVel.position[2] = {2.0f, 0.0f};
  s.links[0] = VidadeLink{1.0f, 0, 1, 0};  // stretched by 0.5: pulls joint 1 back by 50
  s.links[1] = VidadeLink{1.0f, 2, 1, 0};  // compressed by 0.5: pushes joint 1 back by 20
  solver.solveAllInPlace(s, 0.125f, 1, true);
  // Both links push joint 1 towards negative x, so their forces add: -50 - 20. The anchors carry
  // the opposite forces, 50 and 20, and the three sum to zero.
  EXPECT_FLOAT_EQ(s.jointForces[1].x, -70.0f);
  EXPECT_FLOAT_EQ(s.jointForces[0].x, 50.0f);
  EXPECT_FLOAT_EQ(s.jointForces[2].x, 20.0f);
}

}  // namespace
