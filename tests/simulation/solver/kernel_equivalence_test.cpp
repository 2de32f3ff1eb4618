// Every link kernel (scalar, SSE2, AVX2), inline and on TBB workers, reproduces bit for bit the
// results recorded from the original scalar solver, over bridges that reach every branch of
// the model: stretching and compression, breaks, rebound, caps, coincident joints, bad masses,
// invalid links, both integrators and several iteration counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/jobs/parallel_for.h"
#include "tests/simulation/solver/solver_test_support.h"

namespace {

using namespace solver_test;
using engine::JobMode;
using engine::Vec2;
using Vt::VidadePhysics::VidadeKernel;

struct Scenario {
  const char* name;
  Algorithm algorithm;
  int columns;
  int iterations;
  float forceIncreasePower;
  float breakForceSmoothing;
  float dragVelocityPower;
  bool oddJoints;     // coincident joints, bad masses, caller-set broken flags
  bool invalidLinks;  // links to a missing joint or material (the scalar path takes over)
  std::uint64_t golden;  // recorded from the original scalar solver
  // The levels' tuning: linear drag up to a speed, a high acceleration limit.
  bool levelTuning = false;
};

// Deterministic noise in [-1, 1).
struct Noise {
  std::uint32_t state;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

std::vector<VidadeLinkParameters> materials() {
  VidadeLinkParameters road = material(3000.0f, 4000.0f, 400.0f, 500.0f);
  road.massPerLength = 1.0f;
  road.velocityDamping = 20000.0f;
  road.reboundForceReduction = 0.1f;
  road.minimumLengthForSpringForce = 0.5f;
  VidadeLinkParameters wood = material(800.0f, 900.0f, 4.0f, 5.0f);
  wood.massPerLength = 0.5f;
  wood.velocityDamping = 5000.0f;
  VidadeLinkParameters rope = material(2000.0f, 10.0f, 60.0f, 1e6f);
  rope.massPerLength = 0.2f;
  rope.velocityDamping = 1000.0f;
  rope.reboundForceReduction = 0.6f;
  rope.minimumLengthForSpringForce = 2.0f;
  return {road, wood, rope};
}

std::uint64_t runScenario(const Scenario& c, int steps) {
  const std::vector<VidadeLinkParameters> types = materials();
  VidadePhysicsParameters p;  // the configuration's defaults, then the scenario's variations
  p.linkTypes = types;
  p.forceIncreasePower = c.forceIncreasePower;
  p.breakForceSmoothing = c.breakForceSmoothing;
  p.dragVelocityPower = c.dragVelocityPower;
  if (c.levelTuning) {
    p.drag = 4.0f;
    p.dragMaxVelocity = 0.5f;
    p.maximumAcceleration = 2000.0f;
  }
  Truss truss = makeTruss(c.columns, 1.0f, 3);
  Noise noise{static_cast<std::uint32_t>(c.columns * 31 + c.iterations)};
  // Rest lengths off the built lengths: some links start stretched, some compressed, some
  // within the length threshold, a few exactly at rest.
  for (std::size_t i = 0; i < truss.links.size(); ++i) {
    const float r = noise.next();
    if (i % 11 == 0) continue;
    truss.links[i].originalLength *= i % 5 == 0 ? 1.0f + 0.00005f * r : 1.0f + 0.08f * r;
  }
  VidadePhysicsSolver solver;
  VidadeState& s = loadTruss(solver, p, truss, c.algorithm);
  for (int j = 0; j < s.jointCount; ++j) {
    s.jointPosAndVel.velocity[j] = j % 4 == 0 ? Vec2{} : Vec2{0.3f * noise.next(), 0.3f * noise.next()};
    if (j % 9 == 0) s.jointPosAndVel.velocity[j] = {0.0005f * noise.next(), 0.0f};  // slower than the drag cap
  }
  if (c.oddJoints && s.jointCount > 12) {
    s.jointPosAndVel.position[5] = s.jointPosAndVel.position[4];  // link 4-5 has zero length
    s.jointPosAndVel.velocity[5] = s.jointPosAndVel.velocity[4];
    s.jointMasses[7] = 0.0f;
    s.jointMasses[9] = std::nanf("");
    s.jointMasses[s.jointCount - 3] = -1.0f;
    s.jointMasses[s.jointCount - 4] = INFINITY;
    s.jointPosAndVel.velocity[s.jointCount / 2] = {std::nanf(""), 0.0f};
  }
  if (c.invalidLinks && s.linkCount > 6) {
    s.links[2].jointTo = s.jointCount + 3;
    s.links[6].linkType = 9;
  }
  LogRecorder quiet;  // the odd cases log their errors
  std::uint64_t h = 1469598103934665603ull;
  for (int step = 0; step < steps; ++step) {
    s.jointExternalForces[3] = step % 7 == 0 ? Vec2{5.0f, -40.0f} : Vec2{};
    if (c.oddJoints && step == 10) s.linkBroken[s.linkCount / 2] = true;
    solver.solveAllInPlace(s, 0.02f, c.iterations, false);
    h = (h ^ hashState(s)) * 1099511628211ull;
  }
  return h;
}

constexpr int kSteps = 40;

const Scenario kScenarios[] = {
    // name, algorithm, columns, iterations, power, smoothing, drag power, odd joints, invalid links, golden
    {"small euler", Algorithm::SemiExplicitEuler, 6, 1, 1.0f, 0.3f, 0.5f, false, false, 0x568d06ed090fe06bull},
    {"small midpoint odd", Algorithm::Midpoint, 9, 1, 1.0f, 0.3f, 0.5f, true, false, 0x793287c59f5183f5ull},
    {"euler two iterations power", Algorithm::SemiExplicitEuler, 37, 2, 1.2f, 0.3f, 0.5f, true, false, 0x51c7315408d4580cull},
    {"midpoint no smoothing", Algorithm::Midpoint, 53, 3, 1.0f, 0.0f, 0.7f, false, false, 0x7145408ae1db7793ull},
    {"large euler odd", Algorithm::SemiExplicitEuler, 611, 1, 1.0f, 0.3f, 0.5f, true, false, 0x7a134e4cc1483b50ull},
    {"large midpoint power", Algorithm::Midpoint, 700, 2, 0.9f, 0.3f, 0.5f, false, false, 0xb2c3a19d4b42abd1ull},
    {"midpoint invalid links", Algorithm::Midpoint, 41, 1, 1.0f, 0.3f, 0.5f, true, true, 0x897cb1724bf815c9ull},
    {"large euler invalid links", Algorithm::SemiExplicitEuler, 611, 1, 1.0f, 0.3f, 0.5f, true, true, 0x19adc913bf1e27bfull},
    {"level tuning", Algorithm::Midpoint, 53, 20, 1.0f, 0.3f, 1.0f, true, false, 0x47888256023d7738ull, true},
    {"large level tuning", Algorithm::Midpoint, 700, 20, 1.0f, 0.3f, 1.0f, false, false, 0xc9c2aabd740dc3a3ull, true},
};

class KernelEquivalenceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    engine::jobs::setMode(JobMode::Tbb);
    engine::jobs::setMaxThreads(0);
    Vt::VidadePhysics::forceKernel(VidadeKernel::Auto);
  }
};

TEST_F(KernelEquivalenceTest, EveryKernelAndModeReproducesTheRecordedResults) {
  struct Mode {
    JobMode mode;
    int threads;
  };
  int kernelsRun = 0;
  for (VidadeKernel kernel : {VidadeKernel::Scalar, VidadeKernel::Sse2, VidadeKernel::Avx2}) {
    if (!Vt::VidadePhysics::forceKernel(kernel)) {
      ASSERT_NE(kernel, VidadeKernel::Sse2) << "every x86-64 processor runs the SSE2 kernel";
      std::printf("%s kernel not supported here: not checked\n", Vt::VidadePhysics::kernelName(kernel));
      continue;
    }
    ASSERT_EQ(Vt::VidadePhysics::activeKernel(), kernel);
    ++kernelsRun;
    for (const Mode m : {Mode{JobMode::Inline, 0}, Mode{JobMode::Tbb, 1}, Mode{JobMode::Tbb, 2}, Mode{JobMode::Tbb, 8}}) {
      engine::jobs::setMode(m.mode);
      engine::jobs::setMaxThreads(m.threads);
      for (const Scenario& c : kScenarios) {
        SCOPED_TRACE(std::string(c.name) + " " + Vt::VidadePhysics::kernelName(kernel) +
                     (m.mode == JobMode::Inline ? std::string(" inline") : " tbb " + std::to_string(m.threads)));
        const std::uint64_t h = runScenario(c, kSteps);
        EXPECT_EQ(h, c.golden) << std::hex << h;
      }
    }
  }
  EXPECT_GE(kernelsRun, 2);
}

TEST_F(KernelEquivalenceTest, AutoPicksTheWidestSupportedKernel) {
  ASSERT_TRUE(Vt::VidadePhysics::forceKernel(VidadeKernel::Auto));
  const VidadeKernel expected =
      Vt::VidadePhysics::kernelSupported(VidadeKernel::Avx2) ? VidadeKernel::Avx2 : VidadeKernel::Sse2;
  EXPECT_EQ(Vt::VidadePhysics::activeKernel(), expected);
}

}  // namespace
