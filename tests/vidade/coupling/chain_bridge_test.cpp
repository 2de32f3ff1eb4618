// A small chain of track links that settles under its own weight: the chain-bridge rule breaks
// the middle link (both joints chain joints) once its break factor passes 1 - the workaround
// value, never the links at the anchors; and a link's break strength changes no force until
// its spring force reaches that strength, where the solver caps it.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/vidade/support/vidade_test.h"

namespace vidadetest {
namespace {

using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

// After each solve: the links' break factors and broken flags, and a hash of the joint forces.
struct StepRecorder : Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService {
  const V::VidadePhysicsSolverManager* manager = nullptr;
  struct Row {
    std::vector<float> factors;
    std::vector<bool> broken;
    std::vector<engine::Vec2> positions;
    std::uint64_t forces = 0;
  };
  std::vector<Row> rows;
  int32_t order() const override { return 1000; }
  Action updateConsistent() const override {
    return [this] {
      const auto* s = manager->vidadeState();
      if (s == nullptr) return;
      Row r;
      for (int i = 0; i < s->linkCount; ++i) {
        r.factors.push_back(s->linkBreakFactor[i]);
        r.broken.push_back(s->linkBroken[i]);
      }
      std::uint64_t h = 1469598103934665603ull;
      for (int i = 0; i < s->jointCount; ++i) {
        r.positions.push_back(s->jointPosAndVel.position[i]);
        unsigned char bytes[sizeof(engine::Vec2)];
        std::memcpy(bytes, &s->jointForces[i], sizeof bytes);
        for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
      }
      r.forces = h;
      const_cast<StepRecorder*>(this)->rows.push_back(std::move(r));
    };
  }
};

class ChainBridgeTest : public VidadeTest {
 protected:
  void SetUp() override {
    VidadeTest::SetUp();
    makeBridgeLevel();
    params = wood();
    track = makeLinkConfig(3, params);
    // The link's own box is its track collider.
    engine::SceneObject* prefab = track->prefab.get();
    prefab->getComponent<V::VidadeLinkComponent>()->trackCollider = prefab->getComponent<engine::Collider2D>();
    manager->setAvailableLinkElements({track});
    // Linear air drag (3 per second) lets the swinging chain come to rest within the run.
    manager->physicsConfig.drag = 3.0f;
    manager->physicsConfig.dragVelocityPower = 1.0f;
    manager->physicsConfig.dragMaxVelocity = 10.0f;
    anchor({0, 0});
    anchor({3, 0});
    setBridge([this] {
      for (int i = 0; i < 3; ++i) build({static_cast<float>(i), 0.0f}, {static_cast<float>(i + 1), 0.0f}, track);
    });
    recorder.manager = manager;
    PhysicsStepper::registerConsistentService(&recorder);
  }
  void TearDown() override {
    PhysicsStepper::unRegisterConsistentService(&recorder);
    VidadeTest::TearDown();
  }

  // One run of `steps` solver steps with the given strength and rule; back to building after.
  std::vector<StepRecorder::Row> runWith(float breakForce, float antiChain, int steps) {
    params.breakForceStretching = params.breakForceCompressing = breakForce;
    track->physicsParams = params;
    manager->setAvailableLinkElements({track});
    manager->physicsConfig.antiChainVidadeWorkaround = antiChain;
    recorder.rows.clear();
    setState("SimulateMode");
    EXPECT_TRUE(runUntilStepping());
    app().stepUntil([&] { return static_cast<int>(recorder.rows.size()) >= steps; }, steps + 20);
    std::vector<StepRecorder::Row> rows = recorder.rows;
    rows.resize(static_cast<std::size_t>(steps));
    middleIsChain = false;
    if (manager->simulatedLinks().size() == 3u)
      if (const V::VidadeLinkComponent* m = manager->simulatedLinks()[1].get(); m && !m->isBroken())
        middleIsChain = m->isTrack() && m->getJoint(0)->isChainVidadeJoint() && m->getJoint(1)->isChainVidadeJoint();
    setState("BuildMode");
    step(2);
    return rows;
  }

  static float maxFactor(const std::vector<StepRecorder::Row>& rows, std::size_t link) {
    float m = 0.0f;
    for (const auto& r : rows) m = std::max(m, std::fabs(r.factors[link]));
    return m;
  }
  static float maxFactor(const std::vector<StepRecorder::Row>& rows) {
    float m = 0.0f;
    for (std::size_t l = 0; l < 3; ++l) m = std::max(m, maxFactor(rows, l));
    return m;
  }

  Vt::VidadePhysics::VidadeLinkParameters params;
  std::shared_ptr<V::VidadeLinkElementConfig> track;
  StepRecorder recorder;
  bool middleIsChain = false;
};

constexpr int kSteps = 300;
constexpr float kStrong = 1e9f;

// Each link's joints (from, to), read once: the next run replaces the solver's state.
using LinkEnds = std::vector<std::array<int, 2>>;
LinkEnds linkEnds(const Vt::VidadePhysics::VidadeState& s, int links) {
  LinkEnds ends;
  for (int l = 0; l < links; ++l) ends.push_back({s.links[l].jointFrom, s.links[l].jointTo});
  return ends;
}

// The spring force of a link of rest length 1 at the positions recorded after a solve.
float springForce(const StepRecorder::Row& r, const LinkEnds& ends, int link, float k) {
  const auto& e = ends[static_cast<std::size_t>(link)];
  const engine::Vec2 d = r.positions[static_cast<std::size_t>(e[1])] - r.positions[static_cast<std::size_t>(e[0])];
  return k * std::fabs(d.magnitude() - 1.0f);
}

TEST_F(ChainBridgeTest, TheRuleBreaksTheMiddleTrackLinkOnceItsFactorPassesTheThresholdAndNeverAnAnchoredOne) {
  const auto free = runWith(kStrong, 0.0f, kSteps);
  ASSERT_EQ(free.back().factors.size(), 3u);
  // The chain settled, sagging: the last steps barely move.
  EXPECT_NEAR(free.back().positions[2].y, free[free.size() - 20].positions[2].y, 1e-4f);
  EXPECT_LT(free.back().positions[2].y, -0.05f);
  float settled = 0.0f;
  for (std::size_t l = 0; l < 3; ++l) settled = std::max(settled, std::fabs(free.back().factors[l]) * kStrong);

  // Four times the settled tension: the drop's snap stays below it, so no force is capped and
  // the run is the free one bit for bit; nothing breaks without the rule.
  const float strength = 4.0f * settled;
  const auto off = runWith(strength, 0.0f, kSteps);
  EXPECT_TRUE(middleIsChain);
  for (std::size_t i = 0; i < off.size(); ++i) {
    ASSERT_EQ(off[i].forces, free[i].forces) << "step " << i;
    for (bool b : off[i].broken) ASSERT_FALSE(b);
  }
  const float middlePeak = maxFactor(off, 1);
  ASSERT_GT(middlePeak, 0.1f);

  // Threshold at 80 % of the middle link's peak: it breaks in the step after its factor first
  // passed the threshold; the anchored links are no chain links, whatever their factor.
  const float threshold = 0.8f * middlePeak;
  std::size_t first = 0;
  while (first < off.size() && std::fabs(off[first].factors[1]) <= threshold) ++first;
  ASSERT_LT(first + 1, off.size());
  ASSERT_GT(std::fabs(off[first].factors[0]), threshold);  // an anchored link is past it too
  const auto on = runWith(strength, 1.0f - threshold, kSteps);
  for (std::size_t s = 0; s <= first; ++s) ASSERT_FALSE(on[s].broken[1]) << "step " << s;
  EXPECT_TRUE(on[first + 1].broken[1]);
  EXPECT_FALSE(on[first + 1].broken[0]);
  EXPECT_FALSE(on[first + 1].broken[2]);

  // A threshold above the peak breaks nothing.
  const auto high = runWith(strength, 1.0f - (middlePeak + 1.0f) / 2.0f, kSteps);
  for (const auto& r : high)
    for (bool b : r.broken) ASSERT_FALSE(b);
}

TEST_F(ChainBridgeTest, ABreakStrengthChangesNoForceUntilTheSpringForceReachesIt) {
  const auto strong = runWith(kStrong, 0.0f, kSteps);
  const LinkEnds state = linkEnds(*manager->vidadeState(), 3);
  float peak = 0.0f;
  for (const auto& r : strong)
    for (int l = 0; l < 3; ++l) peak = std::max(peak, springForce(r, state, l, params.forceLinearStretching));
  // Just below the snap of the falling chain: the cap acts for a few steps, too briefly for the
  // smoothed factor to break the link.
  const float strength = 0.9f * peak;
  const auto weak = runWith(strength, 0.0f, kSteps);
  for (const auto& r : weak)
    for (bool b : r.broken) ASSERT_FALSE(b);
  std::size_t diverged = 0;
  while (diverged < weak.size() && weak[diverged].forces == strong[diverged].forces) ++diverged;
  ASSERT_LT(diverged, weak.size()) << "the cap never acted";
  ASSERT_GT(diverged, 0u);  // the first steps, before the chain has fallen taut, are the same
  // Up to there the runs are the same bit for bit. Before, no spring force of the strong run
  // came near the weak strength; in the diverging step (between the recorded positions around
  // it) a spring reached it.
  for (std::size_t s = 0; s + 1 < diverged; ++s)
    for (int l = 0; l < 3; ++l)
      EXPECT_LT(springForce(strong[s], state, l, params.forceLinearStretching), strength) << "step " << s;
  float reached = 0.0f;
  for (std::size_t s = diverged - 1; s <= diverged; ++s)
    for (int l = 0; l < 3; ++l) reached = std::max(reached, springForce(strong[s], state, l, params.forceLinearStretching));
  EXPECT_GT(reached, 0.9f * strength);
  std::printf("forces diverge at step %zu of %zu (peak spring force %.1f, strength %.1f)\n", diverged, weak.size(),
              peak, strength);
}

}  // namespace
}  // namespace vidadetest
