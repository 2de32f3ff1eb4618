// Cost of one simulation step of the bridge's mass-spring solver on a truss: single-threaded
// per link kernel, on TBB workers per thread count, and next to the same truss built from Box2D
// springs with the same stiffness, damping and masses. Beside the time, every rig reports how
// well it holds the truss's shape: the largest strain and the mid-span sag after 5 and 20 s.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/jobs/parallel_for.h"
#include "simulation/solver/vidade_link_kernel.h"
#include "simulation/solver/vidade_physics_solver.h"

namespace {

using engine::Vec2;
using Vt::VidadePhysics::VidadeKernel;
using Vt::VidadePhysics::VidadeLink;
using Vt::VidadePhysics::VidadeLinkParameters;
using Vt::VidadePhysics::VidadePhysicsParameters;
using Vt::VidadePhysics::VidadePhysicsSolver;
using Vt::VidadePhysics::VidadeState;

constexpr float kStep = 0.02f;

// Bottom and top chords, verticals and alternating diagonals: about four links per column.
struct Truss {
  std::vector<Vec2> positions;
  std::vector<bool> anchors;
  std::vector<VidadeLink> links;
  int midJoint = 0;  // the bottom joint at mid-span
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
  t.midJoint = 2 * (columns / 2);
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

// Shape of the truss now: the largest |length / rest - 1| over the links, and how far the
// mid-span joint has dropped.
struct Shape {
  double maxStrain = 0.0;
  double sag = 0.0;
};

template <class PositionOf>
Shape shapeOf(const Truss& t, PositionOf position) {
  Shape s;
  for (const VidadeLink& l : t.links) {
    const double length = (position(l.jointTo) - position(l.jointFrom)).magnitude();
    s.maxStrain = std::max(s.maxStrain, std::fabs(length / l.originalLength - 1.0));
  }
  s.sag = t.positions[static_cast<std::size_t>(t.midJoint)].y - position(t.midJoint).y;
  return s;
}

struct SolverRig {
  std::vector<VidadeLinkParameters> types{beam()};
  const Truss& truss;
  VidadePhysicsSolver solver;
  VidadeState* state = nullptr;
  int links = 0;

  explicit SolverRig(const Truss& t) : truss(t) {
    VidadePhysicsParameters p;
    p.linkTypes = types;
    const int joints = static_cast<int>(t.positions.size());
    links = static_cast<int>(t.links.size());
    state = &solver.init(p, joints, links, VidadePhysicsSolver::ODESolverAlgorithm::SemiExplicitEuler);
    for (int j = 0; j < joints; ++j) {
      state->jointPosAndVel.position[j] = t.positions[static_cast<std::size_t>(j)];
      state->jointMasses[j] = 1.0f;
      state->jointProperties[j].isStatic = t.anchors[static_cast<std::size_t>(j)];
    }
    for (int i = 0; i < links; ++i) state->links[i] = t.links[static_cast<std::size_t>(i)];
  }
  void step() { solver.solveAllInPlace(*state, kStep, 1, false); }
  Shape shape() const {
    return shapeOf(truss, [this](int j) { return solver.vidadeState()->jointPosAndVel.position[j]; });
  }
};

// The same truss as Box2D springs: point masses of 1 without fixtures (no broad-phase, no
// contacts), distance joints free between zero and unbounded length so only the spring acts,
// with the solver's stretching stiffness per metre (k / reference length) and its damping
// (k * link mass * damping / 1e6); one velocity iteration, no position iterations, no
// continuous collision, no sleeping.
struct Box2dRig {
  b2World world{b2Vec2(0.0f, -6.0f)};
  const Truss& truss;
  std::vector<b2Body*> bodies;
  int links = 0;

  explicit Box2dRig(const Truss& t) : truss(t) {
    world.SetContinuousPhysics(false);
    world.SetAllowSleeping(false);
    const VidadeLinkParameters m = beam();
    for (std::size_t j = 0; j < t.positions.size(); ++j) {
      b2BodyDef def;
      def.type = t.anchors[j] ? b2_staticBody : b2_dynamicBody;
      def.position.Set(t.positions[j].x, t.positions[j].y);
      b2Body* body = world.CreateBody(&def);
      b2MassData mass;
      mass.mass = 1.0f;
      mass.center.SetZero();
      mass.I = 0.0f;
      body->SetMassData(&mass);
      bodies.push_back(body);
    }
    for (const VidadeLink& l : t.links) {
      b2DistanceJointDef def;
      b2Body* a = bodies[static_cast<std::size_t>(l.jointFrom)];
      b2Body* b = bodies[static_cast<std::size_t>(l.jointTo)];
      def.Initialize(a, b, a->GetPosition(), b->GetPosition());
      def.minLength = 0.0f;
      def.maxLength = 1e6f;
      const float reference = std::max(l.originalLength, m.minimumLengthForSpringForce);
      def.stiffness = m.forceLinearStretching / reference;
      def.damping = m.forceLinearStretching * l.originalLength * m.massPerLength * m.velocityDamping / 1e6f;
      world.CreateJoint(&def);
    }
    links = static_cast<int>(t.links.size());
  }
  void step() { world.Step(kStep, 1, 0); }
  Shape shape() const {
    return shapeOf(truss, [this](int j) {
      const b2Vec2 p = bodies[static_cast<std::size_t>(j)]->GetPosition();
      return Vec2{p.x, p.y};
    });
  }
};

using Clock = std::chrono::steady_clock;

// Seconds per step of `rig`, averaged over at least `minSeconds` of stepping.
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

// Runs the timed loop on a rig that has settled for a few steps; reports the time per step and
// link evaluations per millisecond (one evaluation per link and step).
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
  state.counters["link_evals_per_ms"] = static_cast<double>(rig.links) * static_cast<double>(steps) / (seconds * 1000.0);
  state.counters["ms_per_step"] = seconds * 1000.0 / static_cast<double>(steps);
}

// Strain and sag of a fresh rig after 5 and 20 simulated seconds.
template <class Rig>
void shapeCounters(benchmark::State& state, const Truss& truss) {
  Rig rig(truss);
  const int stepsPer5s = static_cast<int>(std::lround(5.0 / kStep));
  for (int i = 0; i < stepsPer5s; ++i) rig.step();
  const Shape at5 = rig.shape();
  for (int i = 0; i < 3 * stepsPer5s; ++i) rig.step();
  const Shape at20 = rig.shape();
  state.counters["strain_5s"] = at5.maxStrain;
  state.counters["sag_5s"] = at5.sag;
  state.counters["strain_20s"] = at20.maxStrain;
  state.counters["sag_20s"] = at20.sag;
}

// Single thread, one kernel: arg 0 the kernel, arg 1 the link count. "box2d_speedup" is the
// single-threaded Box2D spring truss's time per step over this one.
void BM_SolverKernel(benchmark::State& state) {
  const auto kernel = static_cast<VidadeKernel>(state.range(0));
  if (!Vt::VidadePhysics::forceKernel(kernel)) {
    state.SkipWithError("kernel not supported on this processor");
    return;
  }
  state.SetLabel(Vt::VidadePhysics::kernelName(kernel));
  engine::jobs::setMode(engine::JobMode::Inline);
  const Truss truss = makeTruss(static_cast<int>(state.range(1)));
  double box2dSeconds = 0.0;
  {
    Box2dRig box2d(truss);
    for (int i = 0; i < 5; ++i) box2d.step();
    box2dSeconds = secondsPerStep(box2d, 0.2);
  }
  SolverRig rig(truss);
  timedSteps(state, rig);
  state.counters["box2d_speedup"] = box2dSeconds * 1000.0 / state.counters["ms_per_step"];
  shapeCounters<SolverRig>(state, truss);
  engine::jobs::setMode(engine::JobMode::Tbb);
  Vt::VidadePhysics::forceKernel(VidadeKernel::Auto);
}

// TBB workers limited to arg 0 threads, the widest kernel; arg 1 the link count.
void BM_SolverTbb(benchmark::State& state) {
  engine::jobs::setMode(engine::JobMode::Tbb);
  engine::jobs::setMaxThreads(static_cast<int>(state.range(0)));
  state.SetLabel(Vt::VidadePhysics::kernelName(Vt::VidadePhysics::activeKernel()));
  SolverRig rig(makeTruss(static_cast<int>(state.range(1))));
  timedSteps(state, rig);
  state.counters["threads"] = engine::jobs::maxThreads();
  engine::jobs::setMaxThreads(0);
}

// The Box2D spring truss, single-threaded.
void BM_Box2dSprings(benchmark::State& state) {
  const Truss truss = makeTruss(static_cast<int>(state.range(0)));
  Box2dRig rig(truss);
  timedSteps(state, rig);
  shapeCounters<Box2dRig>(state, truss);
}

constexpr int kLinkCounts[] = {100, 1000, 10000, 100000};

void kernelArgs(benchmark::internal::Benchmark* b) {
  for (VidadeKernel k : {VidadeKernel::Scalar, VidadeKernel::Sse2, VidadeKernel::Avx2})
    for (int links : kLinkCounts) b->Args({static_cast<int>(k), links});
  b->ArgNames({"kernel", "links"})->Unit(benchmark::kMillisecond);
}

void tbbArgs(benchmark::internal::Benchmark* b) {
  for (int threads : {1, 2, 8})
    for (int links : kLinkCounts) b->Args({threads, links});
  b->ArgNames({"threads", "links"})->Unit(benchmark::kMillisecond);
}

void linkArgs(benchmark::internal::Benchmark* b) {
  for (int links : kLinkCounts) b->Arg(links);
  b->ArgName("links")->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_SolverKernel)->Apply(kernelArgs);
BENCHMARK(BM_SolverTbb)->Apply(tbbArgs)->UseRealTime();
BENCHMARK(BM_Box2dSprings)->Apply(linkArgs);

BENCHMARK_MAIN();
