// Cost of one simulation step of the bridge's mass-spring solver on a truss, inline and on TBB
// workers, next to the same truss built from Box2D distance joints.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/jobs/parallel_for.h"
#include "simulation/solver/vidade_physics_solver.h"

namespace {

using engine::Vec2;
using Vt::VidadePhysics::VidadeLink;
using Vt::VidadePhysics::VidadeLinkParameters;
using Vt::VidadePhysics::VidadePhysicsParameters;
using Vt::VidadePhysics::VidadePhysicsSolver;
using Vt::VidadePhysics::VidadeState;

constexpr float kStep = 0.02f;
constexpr int kTbbThreads = 8;

// Bottom and top chords, verticals and alternating diagonals: about four links per column.
struct Truss {
  std::vector<Vec2> positions;
  std::vector<bool> anchors;
  std::vector<VidadeLink> links;
};

Truss makeTruss(int targetLinks) {
  const int columns = std::max(1, (targetLinks - 1) / 4);
  Truss t;
  for (int c = 0; c <= columns; ++c) {
    t.positions.push_back({static_cast<float>(c), 0.0f});
    t.positions.push_back({static_cast<float>(c), 1.0f});
    t.anchors.push_back(c == 0 || c == columns);
    t.anchors.push_back(false);
  }
  auto add = [&](int a, int b) { t.links.push_back({(t.positions[b] - t.positions[a]).magnitude(), a, b, 0}); };
  for (int c = 0; c <= columns; ++c) {
    add(2 * c, 2 * c + 1);
    if (c == columns) break;
    add(2 * c, 2 * c + 2);
    add(2 * c + 1, 2 * c + 3);
    if (c % 2 == 0)
      add(2 * c, 2 * c + 3);
    else
      add(2 * c + 1, 2 * c + 2);
  }
  return t;
}

VidadeLinkParameters beam() {
  VidadeLinkParameters m;
  m.massPerLength = 1.0f;
  m.breakForceStretching = 1e6f;  // nothing breaks: every link costs the same every step
  m.breakForceCompressing = 1e6f;
  m.forceLinearStretching = 1000.0f;
  m.forceLinearCompressing = 1200.0f;
  m.minimumLengthForSpringForce = 0.5f;
  m.reboundForceReduction = 0.1f;
  m.velocityDamping = 20000.0f;
  return m;
}

struct SolverRig {
  std::vector<VidadeLinkParameters> types{beam()};
  VidadePhysicsSolver solver;
  VidadeState* state = nullptr;
  int links = 0;

  explicit SolverRig(const Truss& t) {
    VidadePhysicsParameters p;
    p.linkTypes = types;
    const int joints = static_cast<int>(t.positions.size());
    links = static_cast<int>(t.links.size());
    state = &solver.init(p, joints, links, VidadePhysicsSolver::ODESolverAlgorithm::SemiExplicitEuler);
    for (int j = 0; j < joints; ++j) {
      state->jointPosAndVel.position[j] = t.positions[j];
      state->jointMasses[j] = 1.0f;
      state->jointProperties[j].isStatic = t.anchors[j];
    }
    for (int i = 0; i < links; ++i) state->links[i] = t.links[i];
  }
  void step() { solver.solveAllInPlace(*state, kStep, 1, false); }
};

struct Box2dRig {
  b2World world{b2Vec2(0.0f, -6.0f)};
  int links = 0;

  explicit Box2dRig(const Truss& t) {
    std::vector<b2Body*> bodies;
    b2CircleShape circle;
    circle.m_radius = 0.05f;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1.0f / (b2_pi * circle.m_radius * circle.m_radius);  // mass 1, as in the solver
    fixture.filter.groupIndex = -1;                                        // the truss does not collide with itself
    for (std::size_t j = 0; j < t.positions.size(); ++j) {
      b2BodyDef def;
      def.type = t.anchors[j] ? b2_staticBody : b2_dynamicBody;
      def.position.Set(t.positions[j].x, t.positions[j].y);
      b2Body* body = world.CreateBody(&def);
      body->CreateFixture(&fixture);
      bodies.push_back(body);
    }
    for (const VidadeLink& l : t.links) {
      b2DistanceJointDef def;
      b2Body* a = bodies[static_cast<std::size_t>(l.jointFrom)];
      b2Body* b = bodies[static_cast<std::size_t>(l.jointTo)];
      def.Initialize(a, b, a->GetPosition(), b->GetPosition());
      b2LinearStiffness(def.stiffness, def.damping, 5.0f, 0.7f, a, b);
      world.CreateJoint(&def);
    }
    links = static_cast<int>(t.links.size());
  }
  void step() { world.Step(kStep, 8, 3); }
};

using Clock = std::chrono::steady_clock;

// Runs the timed loop and reports link-steps per millisecond of wall time.
template <class Rig>
void timedSteps(benchmark::State& state, Rig& rig) {
  for (int i = 0; i < 5; ++i) rig.step();
  double seconds = 0.0;
  std::int64_t steps = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    rig.step();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++steps;
  }
  state.counters["links"] = rig.links;
  state.counters["link_steps_per_ms"] =
      static_cast<double>(rig.links) * static_cast<double>(steps) / (seconds * 1000.0);
  state.counters["ms_per_step"] = seconds * 1000.0 / static_cast<double>(steps);
}

void BM_SolverInline(benchmark::State& state) {
  engine::jobs::setMode(engine::JobMode::Inline);
  SolverRig rig(makeTruss(static_cast<int>(state.range(0))));
  timedSteps(state, rig);
  engine::jobs::setMode(engine::JobMode::Tbb);
}

void BM_SolverTbb(benchmark::State& state) {
  engine::jobs::setMode(engine::JobMode::Tbb);
  engine::jobs::setMaxThreads(kTbbThreads);
  SolverRig rig(makeTruss(static_cast<int>(state.range(0))));
  timedSteps(state, rig);
  state.counters["threads"] = engine::jobs::maxThreads();
  engine::jobs::setMaxThreads(0);
}

// Seconds per step of `rig`, averaged over at least `minSeconds`.
template <class Rig>
double secondsPerStep(Rig& rig, double minSeconds) {
  const auto start = Clock::now();
  int steps = 0;
  double elapsed = 0.0;
  do {
    rig.step();
    ++steps;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < minSeconds || steps < 3);
  return elapsed / steps;
}

// The Box2D truss per step; "solver_speedup" = Box2D time per step / solver (TBB) time per step.
void BM_Box2dTruss(benchmark::State& state) {
  const Truss truss = makeTruss(static_cast<int>(state.range(0)));
  double solverSeconds = 0.0;
  {
    engine::jobs::setMode(engine::JobMode::Tbb);
    engine::jobs::setMaxThreads(kTbbThreads);
    SolverRig solver(truss);
    for (int i = 0; i < 5; ++i) solver.step();
    solverSeconds = secondsPerStep(solver, 0.2);
    engine::jobs::setMaxThreads(0);
  }
  Box2dRig box2d(truss);
  timedSteps(state, box2d);
  state.counters["solver_ms_per_step"] = solverSeconds * 1000.0;
  state.counters["solver_speedup"] = state.counters["ms_per_step"] / (solverSeconds * 1000.0);
}

void linkCounts(benchmark::internal::Benchmark* b) {
  for (int links : {100, 1000, 10000, 100000}) b->Arg(links);
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_SolverInline)->Apply(linkCounts);
BENCHMARK(BM_SolverTbb)->Apply(linkCounts)->UseRealTime();
BENCHMARK(BM_Box2dTruss)->Apply(linkCounts);

BENCHMARK_MAIN();
