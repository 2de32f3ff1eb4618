// Cost of one simulation step of the bridge's mass-spring solver on a truss: single-threaded
// per link kernel, on the job system per thread count, and next to the same truss built from Box2D
// springs with the same stiffness, damping and masses. Beside the time, every rig reports how
// well it holds the truss's shape: the largest strain and the mid-span sag after 5 and 20 s.
// Compared figures are timed as interleaved pairs of steps and reported as medians, so that
// both sides of a comparison see the same load of a busy machine.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <sched.h>
#include <tbb/task_arena.h>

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

// How the solver steps: one Euler evaluation per step, or as the levels run it (midpoint, 20
// iterations, the levels' drag and acceleration cap).
enum class Stepping { Euler = 0, Level = 1 };

struct SolverRig {
  std::vector<VidadeLinkParameters> types{beam()};
  const Truss& truss;
  VidadePhysicsSolver solver;
  VidadeState* state = nullptr;
  int links = 0;
  int iterations = 1;
  int evaluationsPerStep = 1;

  explicit SolverRig(const Truss& t, Stepping stepping = Stepping::Euler) : truss(t) {
    VidadePhysicsParameters p;
    p.linkTypes = types;
    auto algorithm = VidadePhysicsSolver::ODESolverAlgorithm::SemiExplicitEuler;
    if (stepping == Stepping::Level) {
      algorithm = VidadePhysicsSolver::ODESolverAlgorithm::Midpoint;
      iterations = 20;
      evaluationsPerStep = 40;
      p.maximumAcceleration = 2000.0f;
      p.drag = 4.0f;
      p.dragVelocityPower = 1.0f;
      p.dragMaxVelocity = 0.5f;
    }
    const int joints = static_cast<int>(t.positions.size());
    links = static_cast<int>(t.links.size());
    state = &solver.init(p, joints, links, algorithm);
    for (int j = 0; j < joints; ++j) {
      state->jointPosAndVel.position[j] = t.positions[static_cast<std::size_t>(j)];
      state->jointMasses[j] = 1.0f;
      state->jointProperties[j].isStatic = t.anchors[static_cast<std::size_t>(j)];
    }
    for (int i = 0; i < links; ++i) state->links[i] = t.links[static_cast<std::size_t>(i)];
  }
  void step() { solver.solveAllInPlace(*state, kStep, iterations, false); }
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

template <class Rig>
double timeStep(Rig& rig) {
  const auto start = Clock::now();
  rig.step();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double>& values) {
  if (values.empty()) return 0.0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// Step times of the timed loop, kept without allocating inside it.
struct StepTimes {
  std::vector<double> ms;
  StepTimes() { ms.reserve(1 << 16); }
  void add(double value) {
    if (ms.size() < ms.capacity()) ms.push_back(value);
  }
};

// Keeps the calling thread on the processor it runs on until destroyed: the two sides of an
// interleaved pair run on the same core with the same caches.
class PinnedThread {
 public:
  PinnedThread() {
    saved_ = sched_getaffinity(0, sizeof previous_, &previous_) == 0;
    const int cpu = sched_getcpu();
    if (!saved_ || cpu < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~PinnedThread() {
    if (pinned_) sched_setaffinity(0, sizeof previous_, &previous_);
  }
  PinnedThread(const PinnedThread&) = delete;
  PinnedThread& operator=(const PinnedThread&) = delete;
  [[nodiscard]] bool pinned() const { return pinned_; }

 private:
  cpu_set_t previous_{};
  bool saved_ = false;
  bool pinned_ = false;
};

void reportSolver(benchmark::State& state, const SolverRig& rig, double medianMs) {
  state.counters["links"] = rig.links;
  state.counters["ms_per_step"] = medianMs;
  // One evaluation per link and evaluation (the level stepping makes 40 per step).
  state.counters["link_evals_per_ms"] = static_cast<double>(rig.links) * rig.evaluationsPerStep / medianMs;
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

// Steps per side of an interleaved pair: a few steps in a row run on warm caches, as the game
// runs its evaluations, and the median skips the first, cold one.
constexpr int kPairSteps = 8;

// Single thread, one kernel: arg 0 the kernel, arg 1 the link count. Each iteration is an
// interleaved pair on one pinned thread: kPairSteps steps of the solver and as many of the
// single-threaded Box2D spring truss, in alternating order; the counters are per-step medians,
// "box2d_speedup" the Box2D median over the solver's.
void BM_SolverKernel(benchmark::State& state) {
  const auto kernel = static_cast<VidadeKernel>(state.range(0));
  if (!Vt::VidadePhysics::forceKernel(kernel)) {
    state.SkipWithError("kernel not supported on this processor");
    return;
  }
  state.SetLabel(Vt::VidadePhysics::kernelName(kernel));
  engine::jobs::setMode(engine::JobMode::Inline);
  const Truss truss = makeTruss(static_cast<int>(state.range(1)));
  {
    const PinnedThread pin;
    Box2dRig box2d(truss);
    SolverRig rig(truss);
    for (int i = 0; i < 5; ++i) {
      box2d.step();
      rig.step();
    }
    StepTimes solverTimes, box2dTimes;
    bool solverFirst = true;
    for (auto _ : state) {
      for (int side = 0; side < 2; ++side) {
        const bool solverSide = (side == 0) == solverFirst;
        for (int i = 0; i < kPairSteps; ++i) {
          if (solverSide)
            solverTimes.add(timeStep(rig));
          else
            box2dTimes.add(timeStep(box2d));
        }
      }
      solverFirst = !solverFirst;
    }
    const double solverMs = median(solverTimes.ms);
    const double box2dMs = median(box2dTimes.ms);
    reportSolver(state, rig, solverMs);
    state.counters["box2d_ms_per_step"] = box2dMs;
    state.counters["box2d_speedup"] = box2dMs / solverMs;
    state.counters["pinned"] = pin.pinned() ? 1 : 0;
  }
  shapeCounters<SolverRig>(state, truss);
  engine::jobs::setMode(engine::JobMode::Tbb);
  Vt::VidadePhysics::forceKernel(VidadeKernel::Auto);
}

// Arg 0 threads of TBB, the widest kernel; arg 1 the link count, arg 2 the stepping. Each
// iteration is an interleaved pair on one rig: kPairSteps steps in an arena of arg 0 threads
// and as many in an arena of one, in alternating order. One rig, because the states are the
// same bits on any thread count and both sides then share what the caches hold (two rigs of
// 100k links would not fit the last level together). "speedup_vs_1_thread" is the median
// one-thread step over the median step on arg 0 threads.
void BM_SolverTbb(benchmark::State& state) {
  engine::jobs::setMode(engine::JobMode::Tbb);
  const int threads = static_cast<int>(state.range(0));
  const auto stepping = static_cast<Stepping>(state.range(2));
  state.SetLabel(Vt::VidadePhysics::kernelName(Vt::VidadePhysics::activeKernel()));
  const Truss truss = makeTruss(static_cast<int>(state.range(1)));
  SolverRig rig(truss, stepping);
  tbb::task_arena many(threads);
  tbb::task_arena one(1);
  StepTimes times, singleTimes;
  const auto steps = [&rig](tbb::task_arena& arena, StepTimes* into) {
    arena.execute([&] {
      for (int i = 0; i < kPairSteps; ++i) {
        const double ms = timeStep(rig);
        if (into) into->add(ms);
      }
    });
  };
  steps(many, nullptr);
  steps(one, nullptr);
  bool manyFirst = true;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      if ((side == 0) == manyFirst)
        steps(many, &times);
      else
        steps(one, &singleTimes);
    }
    manyFirst = !manyFirst;
  }
  state.counters["threads"] = many.max_concurrency();
  const double ms = median(times.ms);
  const double singleMs = median(singleTimes.ms);
  reportSolver(state, rig, ms);
  state.counters["one_thread_ms_per_step"] = singleMs;
  state.counters["speedup_vs_1_thread"] = singleMs / ms;
}

// The Box2D spring truss, single-threaded.
void BM_Box2dSprings(benchmark::State& state) {
  const Truss truss = makeTruss(static_cast<int>(state.range(0)));
  Box2dRig rig(truss);
  for (int i = 0; i < 5; ++i) rig.step();
  StepTimes times;
  for (auto _ : state) times.add(timeStep(rig));
  state.counters["links"] = rig.links;
  state.counters["ms_per_step"] = median(times.ms);
  shapeCounters<Box2dRig>(state, truss);
}

constexpr int kLinkCounts[] = {100, 1000, 10000, 100000};

void kernelArgs(benchmark::internal::Benchmark* b) {
  for (VidadeKernel k : {VidadeKernel::Scalar, VidadeKernel::Sse2, VidadeKernel::Avx2})
    for (int links : kLinkCounts) b->Args({static_cast<int>(k), links});
  b->ArgNames({"kernel", "links"})->Unit(benchmark::kMillisecond);
}

// The thread-scaling table: 1, 2, 4 and 8 threads at every size, one Euler evaluation per
// step and the levels' stepping (40 evaluations per step) at 10k and 100k links.
void tbbArgs(benchmark::internal::Benchmark* b) {
  for (int threads : {1, 2, 4, 8})
    for (int links : kLinkCounts) b->Args({threads, links, static_cast<int>(Stepping::Euler)});
  for (int threads : {1, 2, 4, 8})
    for (int links : {10000, 100000}) b->Args({threads, links, static_cast<int>(Stepping::Level)});
  b->ArgNames({"threads", "links", "level"})->Unit(benchmark::kMillisecond);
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
