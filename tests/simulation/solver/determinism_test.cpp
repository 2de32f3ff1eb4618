// Bit-identical results run after run, inline or on TBB with any thread count, and equal to a
// plain sequential evaluation of the model; no allocation per step once running.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/jobs/parallel_for.h"
#include "engine/testing/support/allocation_counter.h"
#include "tests/simulation/solver/solver_test_support.h"

namespace {

using namespace solver_test;
using engine::JobMode;
using engine::Vec2;

// Two materials, one weak enough that links break under gravity during the run.
std::vector<VidadeLinkParameters> trussMaterials() {
  VidadeLinkParameters strong = material(3000.0f, 4000.0f, 400.0f, 500.0f);
  strong.massPerLength = 1.0f;
  strong.velocityDamping = 20000.0f;
  strong.reboundForceReduction = 0.1f;
  strong.minimumLengthForSpringForce = 0.5f;
  VidadeLinkParameters weak = material(800.0f, 900.0f, 4.0f, 5.0f);
  weak.massPerLength = 0.5f;
  weak.velocityDamping = 5000.0f;
  return {strong, weak};
}

VidadePhysicsParameters trussParameters(const std::vector<VidadeLinkParameters>& types) {
  VidadePhysicsParameters p;  // the configuration's defaults: gravity (0, -6), drag, limit, smoothing
  p.linkTypes = types;
  p.forceIncreasePower = 1.2f;
  return p;
}

struct TrussRun {
  std::vector<std::uint64_t> hashes;
  int brokenAtEnd = 0;
};

// Joints and links numbered in the truss's own order, or scattered: joints renumbered and links
// shuffled, so that a chunk of links reaches joints all over the bridge and the parallel passes
// wait on many chunks of each other.
enum class Numbering { InOrder, Scattered };

Truss numbered(Truss t, Numbering numbering) {
  if (numbering == Numbering::InOrder) return t;
  const std::size_t joints = t.positions.size();
  std::vector<int> renumber(joints);
  for (std::size_t j = 0; j < joints; ++j) renumber[j] = static_cast<int>((j * 7919) % joints);
  Truss s = t;
  for (std::size_t j = 0; j < joints; ++j) {
    s.positions[static_cast<std::size_t>(renumber[j])] = t.positions[j];
    s.anchors[static_cast<std::size_t>(renumber[j])] = t.anchors[j];
  }
  for (VidadeLink& l : s.links) {
    l.jointFrom = renumber[static_cast<std::size_t>(l.jointFrom)];
    l.jointTo = renumber[static_cast<std::size_t>(l.jointTo)];
  }
  for (std::size_t i = 0; i < s.links.size(); ++i) std::swap(s.links[i], s.links[(i * 104729) % s.links.size()]);
  return s;
}

TrussRun runTruss(JobMode mode, int threads, Algorithm algorithm, int columns, int steps, int iterations,
                  Numbering numbering = Numbering::InOrder) {
  engine::jobs::setMode(mode);
  engine::jobs::setMaxThreads(threads);
  const std::vector<VidadeLinkParameters> types = trussMaterials();
  const Truss truss = numbered(makeTruss(columns, 1.0f, 2), numbering);
  VidadePhysicsSolver solver;
  VidadeState& s = loadTruss(solver, trussParameters(types), truss, algorithm);
  TrussRun run;
  for (int step = 0; step < steps; ++step) {
    // The caller's per-step inputs: an impact on one joint now and then.
    s.jointExternalForces[3] = (step % 7 == 0) ? Vec2{5.0f, -40.0f} : Vec2{};
    solver.solveAllInPlace(s, 0.02f, iterations, false);
    run.hashes.push_back(hashState(s));
  }
  for (bool b : s.linkBroken.span()) run.brokenAtEnd += b ? 1 : 0;
  engine::jobs::setMaxThreads(0);
  return run;
}

// (integrator, truss columns): a small bridge solved in one batch per pass, and one large
// enough to span several batches of every pass.
class SolverDeterminismTest : public ::testing::TestWithParam<std::tuple<Algorithm, int>> {
 protected:
  void TearDown() override {
    engine::jobs::setMode(JobMode::Tbb);
    engine::jobs::setMaxThreads(0);
  }
};

TEST_P(SolverDeterminismTest, SameInputsGiveTheSameStateEveryStepInEveryMode) {
  const auto [algorithm, columns] = GetParam();
  const int steps = 60, iterations = 2;
  const TrussRun reference = runTruss(JobMode::Inline, 0, algorithm, columns, steps, iterations);
  ASSERT_GT(reference.brokenAtEnd, 0) << "the run should exercise the break path";
  const TrussRun again = runTruss(JobMode::Inline, 0, algorithm, columns, steps, iterations);
  EXPECT_EQ(again.hashes, reference.hashes);
  for (int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    const TrussRun tbb = runTruss(JobMode::Tbb, threads, algorithm, columns, steps, iterations);
    ASSERT_EQ(tbb.hashes.size(), reference.hashes.size());
    for (std::size_t i = 0; i < tbb.hashes.size(); ++i) ASSERT_EQ(tbb.hashes[i], reference.hashes[i]) << "step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Trusses, SolverDeterminismTest,
                         ::testing::Combine(::testing::Values(Algorithm::SemiExplicitEuler, Algorithm::Midpoint),
                                            ::testing::Values(10, 800)));

// The passes' chunks wait only on the chunks they share joints with; with joints and links
// scattered over the bridge those are many, with threads that do not divide the chunks evenly.
TEST(SolverDeterminismScatteredTest, ScatteredNumberingGivesTheInlineStateOnEveryThreadCount) {
  const int columns = 800, steps = 30, iterations = 2;
  const TrussRun reference =
      runTruss(JobMode::Inline, 0, Algorithm::Midpoint, columns, steps, iterations, Numbering::Scattered);
  ASSERT_GT(reference.brokenAtEnd, 0) << "the run should exercise the break path";
  for (int threads : {2, 3, 8}) {
    SCOPED_TRACE(threads);
    const TrussRun tbb =
        runTruss(JobMode::Tbb, threads, Algorithm::Midpoint, columns, steps, iterations, Numbering::Scattered);
    EXPECT_EQ(tbb.hashes, reference.hashes);
  }
  engine::jobs::setMode(JobMode::Tbb);
}

// A direct sequential transcription of one Euler iteration: links in index order adding into
// joint sums, then joints, then integration. The parallel gather must match it bit for bit.
void referenceEulerStep(const VidadePhysicsParameters& p, const std::vector<VidadeLink>& links,
                        const std::vector<float>& masses, const std::vector<bool>& anchors, std::vector<Vec2>& x,
                        std::vector<Vec2>& v, std::vector<float>& factor, std::vector<bool>& broken, float dt) {
  const int joints = static_cast<int>(x.size());
  std::vector<Vec2> f(joints);
  auto sign = [](float a) { return a > 0.0f ? 1.0f : (a < 0.0f ? -1.0f : 0.0f); };
  for (std::size_t i = 0; i < links.size(); ++i) {
    if (broken[i]) {
      factor[i] = 0.0f;
      continue;
    }
    const VidadeLink& l = links[i];
    const VidadeLinkParameters& m = p.linkTypes[l.linkType];
    const Vec2 d = x[l.jointTo] - x[l.jointFrom];
    const float len = std::max(d.magnitude(), 0.01f);
    const float e = len - l.originalLength;
    const float s = sign(e);
    const float k = e > 0.0f ? m.forceLinearStretching : m.forceLinearCompressing;
    const float r = std::max(l.originalLength, m.minimumLengthForSpringForce);
    float force = 0.0f, q = 0.0f;
    if (std::fabs(e) > p.deltaLengthThreshold) {
      force = -k * s * static_cast<float>(std::pow(static_cast<double>(std::fabs(e)), p.forceIncreasePower)) / r;
      q = e > 0.0f ? force / -m.breakForceStretching : force / m.breakForceCompressing;
    }
    const float b =
        q + (std::fabs(factor[i]) - q) * static_cast<float>(std::exp(static_cast<double>(-dt / p.breakForceSmoothing)));
    factor[i] = s * b;
    if (b > 1.0f) {
      broken[i] = true;
      continue;
    }
    const Vec2 u = d / len;
    const Vec2 dv = v[l.jointTo] - v[l.jointFrom];
    const float w = dot(u, dv);
    if (q > 1.0f) force = force / q;
    if (m.reboundForceReduction > 0.0f && sign(force) * w > 0.0f)
      force = force * (1.0f - m.reboundForceReduction * sign(force) * w / dv.magnitude());
    force = force + k * (l.originalLength * m.massPerLength) * (m.velocityDamping / -1000000.0f) * w;
    f[l.jointFrom] -= u * force;
    f[l.jointTo] += u * force;
  }
  for (int j = 0; j < joints; ++j) {
    Vec2 a = f[j] / masses[j] + p.gravity;
    if (!anchors[j]) {
      const float c = a.magnitude() / p.maximumAcceleration;
      if (c > 1.0f) a = a / c;
    }
    const float speed = v[j].magnitude();
    if (speed > 0.0f)
      a = a - v[j] * p.drag *
                  static_cast<float>(std::pow(static_cast<double>(std::min(speed, p.dragMaxVelocity)),
                                              static_cast<double>(p.dragVelocityPower))) /
                  speed;
    if (anchors[j]) a = Vec2{};
    v[j] = v[j] + a * dt;
    x[j] = x[j] + v[j] * dt;
  }
}

TEST(SolverReferenceTest, ParallelGatherEqualsTheSequentialLinkOrder) {
  engine::jobs::setMode(JobMode::Tbb);
  const std::vector<VidadeLinkParameters> types = trussMaterials();
  const VidadePhysicsParameters p = trussParameters(types);
  // Shuffled link order and directions so joints collect their links out of geometric order.
  Truss truss = makeTruss(600, 1.0f, 2);
  for (std::size_t i = 0; i < truss.links.size(); ++i) {
    const std::size_t jdx = (i * 7919) % truss.links.size();
    std::swap(truss.links[i], truss.links[jdx]);
    if (i % 3 == 0) std::swap(truss.links[i].jointFrom, truss.links[i].jointTo);
  }
  VidadePhysicsSolver solver;
  VidadeState& s = loadTruss(solver, p, truss, Algorithm::SemiExplicitEuler);

  std::vector<Vec2> x(truss.positions), v(x.size());
  std::vector<float> masses(x.size()), factor(truss.links.size());
  std::vector<bool> broken(truss.links.size());
  for (std::size_t j = 0; j < x.size(); ++j) masses[j] = s.jointMasses[static_cast<int>(j)];
  for (int step = 0; step < 80; ++step) {
    solver.solveAllInPlace(s, 0.02f, 1, true);
    referenceEulerStep(p, truss.links, masses, truss.anchors, x, v, factor, broken, 0.02f);
  }
  int brokenCount = 0;
  for (std::size_t j = 0; j < x.size(); ++j) {
    ASSERT_TRUE(s.jointPosAndVel.position[static_cast<int>(j)].exactlyEquals(x[j])) << "joint " << j;
    ASSERT_TRUE(s.jointPosAndVel.velocity[static_cast<int>(j)].exactlyEquals(v[j])) << "joint " << j;
  }
  for (std::size_t i = 0; i < broken.size(); ++i) {
    ASSERT_EQ(s.linkBroken[static_cast<int>(i)], broken[i]) << "link " << i;
    ASSERT_EQ(s.linkBreakFactor[static_cast<int>(i)], factor[i]) << "link " << i;
    brokenCount += broken[i] ? 1 : 0;
  }
  EXPECT_GT(brokenCount, 0);
}

TEST(SolverAllocationTest, SteadyStateStepsAllocateNothing) {
  for (JobMode mode : {JobMode::Inline, JobMode::Tbb}) {
    for (Algorithm algorithm : {Algorithm::SemiExplicitEuler, Algorithm::Midpoint}) {
      SCOPED_TRACE(static_cast<int>(mode) * 10 + static_cast<int>(algorithm));
      engine::jobs::setMode(mode);
      const std::vector<VidadeLinkParameters> types = trussMaterials();
      VidadePhysicsSolver solver;
      VidadeState& s = loadTruss(solver, trussParameters(types), makeTruss(500, 1.0f, 2), algorithm);
      for (int i = 0; i < 5; ++i) solver.solveAllInPlace(s, 0.02f, 2, false);
      // On this thread only (pool workers allocate their bookkeeping once, whenever they
      // start), in windows of 50 steps of which one must be clean.
      const engine::testing::WindowCounts windows = engine::testing::allocationsUntilCleanWindow(
          4, [&] {
            for (int i = 0; i < 50; ++i) solver.solveAllInPlace(s, 0.02f, 2, false);
          });
      EXPECT_TRUE(windows.clean()) << windows.text();
    }
  }
  engine::jobs::setMode(JobMode::Tbb);
}

}  // namespace
