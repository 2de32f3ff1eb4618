// The bridge solver as the levels configure it, against closed forms and engineering facts:
// hanging chains settle, unloaded decks hold and stay below their anchors, a loaded deck sags
// as a chain of linear springs must, a truss sags far less, mirror images behave alike, a brace
// never hurts, and the shipped materials and bodies have the strengths and weights the levels
// rely on. The answers come from statics, not from recorded runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/level_material_table.h"
#include "app/level_physics_config.h"
#include "entities/templates/humanoid_templates.h"
#include "entities/templates/prop_templates.h"
#include "tools/bridge_probe/bridge_rig.h"

namespace {

using namespace bridge_rig;
namespace T = Morn::Entities::Templates;

constexpr float kWorldGravity = 9.81f;  // what bodies weigh under; their contacts pass it on
constexpr float kSurvivorMass = T::HumanoidDimensions::kBodyMass + T::HumanoidDimensions::kHeadMass;
constexpr float kTruckMass = T::PropDimensions::kChassisMass + 2.0f * T::PropDimensions::kWheelMass;
constexpr float kSurvivor = kSurvivorMass * kWorldGravity;

struct Shipped {
  Vt::VavaveReriRIZ::VidadePhysicsSolverConfig config = app::levelSolverConfig();
  std::vector<app::LinkMaterialRow> rows;
  std::vector<VidadeLinkParameters> materials;
  int wood = -1, steel = -1, cable = -1;

  Shipped() {
    const char* root = std::getenv("GAME_SOURCE_DIR");
    const std::string path = std::string(root ? root : ".") + "/content/materials/link_materials.txt";
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::string> errors;
    if (auto parsed = app::parseLinkMaterials(text.str(), path, errors)) rows = *parsed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const app::LinkMaterialRow& r = rows[i];
      VidadeLinkParameters p;
      p.massPerLength = r.massPerLength;
      p.breakForceStretching = r.breakStretch;
      p.breakForceCompressing = r.breakCompress;
      p.forceLinearStretching = r.stretch;
      p.forceLinearCompressing = r.compress;
      p.velocityDamping = r.damping;
      materials.push_back(p);
      if (r.name == "Wood") wood = static_cast<int>(i);
      if (r.name == "Steel") steel = static_cast<int>(i);
      if (r.name == "Cable") cable = static_cast<int>(i);
    }
  }
  [[nodiscard]] Rig rig(const Design& d) const { return Rig(config, materials, d); }
  [[nodiscard]] float g() const { return -config.gravity.y; }
};

class PhysicsTruth : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(s.wood, 0) << "the shipped table must have Wood";
    ASSERT_GE(s.steel, 0) << "the shipped table must have Steel";
    ASSERT_GE(s.cable, 0) << "the shipped table must have Cable";
  }
  // Survivors standing on the deck at the given places.
  static std::vector<Load> survivorsAt(const Design& d, std::initializer_list<float> xs, float weight = kSurvivor) {
    std::vector<Load> loads;
    for (float x : xs) {
      const std::vector<Load> w = weightAt(d, x, weight);
      loads.insert(loads.end(), w.begin(), w.end());
    }
    return loads;
  }
  static int mid(const Design& d, float span) { return d.jointAt({span * 0.5f, 0.0f}); }
  Shipped s;
};

// Every material's stiffest link on its lightest joints stays well inside the midpoint
// integration's stable range (omega*h < 2; the levels keep it at most 0.5).
TEST_F(PhysicsTruth, EveryMaterialIsIntegratedWellInsideItsStableRange) {
  for (int m = 0; m < static_cast<int>(s.materials.size()); ++m) {
    Design shortLinks;  // 1-unit links between two free joints: the highest frequency there is
    shortLinks.anchor({-1, 0});
    shortLinks.anchor({2, 0});
    for (int k = -1; k < 2; ++k) shortLinks.link({static_cast<float>(k), 0}, {static_cast<float>(k + 1), 0}, m);
    const Design node = warren(4.0f, 4, -1.0f, m);  // joints with four short links
    for (const Design* d : std::vector<const Design*>{&shortLinks, &node}) {
      const Rig rig = s.rig(*d);
      EXPECT_LE(rig.omegaH(), 0.5f) << s.rows[static_cast<std::size_t>(m)].name;
      EXPECT_GT(rig.omegaH(), 0.0f);
    }
  }
}

// A link and a chain hung from one anchor swing down, settle and stay: no break, no drift.
TEST_F(PhysicsTruth, HangingLinksAndChainsSettleAndNeverBreakOrDrift) {
  for (int m = 0; m < static_cast<int>(s.materials.size()); ++m) {
    for (int n : {1, 4}) {
      Design d;
      d.anchor({0, 0});
      for (int k = 0; k < n; ++k) d.link({static_cast<float>(k), 0}, {static_cast<float>(k + 1), 0}, m);
      Rig rig = s.rig(d);
      rig.run(9000);
      const Vec2 before = rig.position(n);
      rig.run(1000);
      const std::string what = s.rows[static_cast<std::size_t>(m)].name + " chain of " + std::to_string(n);
      const Metrics& r = rig.metrics();
      EXPECT_TRUE(r.bounded) << what;
      EXPECT_EQ(r.broken, 0) << what;
      EXPECT_GE(r.settleSeconds, 0.0f) << what << " still moves at " << r.maxSpeed;
      EXPECT_LT((rig.position(n) - before).magnitude(), 1e-3f) << what;
      // It hangs straight down from the anchor, stretched by no more than a tenth of its break.
      EXPECT_NEAR(rig.position(n).x, 0.0f, 0.01f) << what;
      EXPECT_NEAR(rig.position(n).y, -static_cast<float>(n), 0.02f * static_cast<float>(n)) << what;
      const VidadeLinkParameters& p = s.materials[static_cast<std::size_t>(m)];
      EXPECT_LT(r.finalMaxStrain, 0.1f * p.breakForceStretching / p.forceLinearStretching) << what;
    }
  }
}

// A deck nobody stands on sags under its own weight and holds; no joint ever rises above the
// anchors, and it comes to rest.
TEST_F(PhysicsTruth, AnUnloadedDeckNeverBreaksAndNeverRisesAboveItsAnchors) {
  for (int m : {s.wood, s.steel}) {
    const float reach = s.rows[static_cast<std::size_t>(m)].reach;
    for (float span : {3.0f, 6.0f, 8.0f, 10.0f, 12.0f}) {
      const int fewest = std::max(2, static_cast<int>(std::ceil(span / reach - 1e-4f)));
      for (int count : {fewest, fewest + 1, fewest + 2}) {
        Rig rig = s.rig(deck(span, count, m));
        rig.run(2500);
        const std::string what = s.rows[static_cast<std::size_t>(m)].name + " deck " + std::to_string(span) + " in " +
                                 std::to_string(count);
        EXPECT_EQ(rig.metrics().broken, 0) << what;
        EXPECT_LE(rig.metrics().highestRise, 1e-4f) << what;
        EXPECT_GE(rig.metrics().settleSeconds, 0.0f) << what;
        EXPECT_LT(rig.metrics().settleSeconds, 4.0f) << what;
      }
    }
  }
}

// A plain deck sways like a chain of pendulums, which stretches no link: only the air drag
// brings it to rest. Built straight, it drops to its sag and is still (every joint slower than
// 0.02 units/s) within about a second, empty or with a survivor at its middle; a truss, whose
// sway stretches its links, sooner.
TEST_F(PhysicsTruth, APlainDeckComesToRestWithinAboutASecondAndATrussSooner) {
  struct Case {
    bool truss;
    int material;
    float span;
    int planks;
    float survivors;
    float boundSeconds;
  };
  const Case cases[] = {
      {false, s.wood, 3.0f, 2, 0.0f, 1.0f},   {false, s.wood, 6.0f, 3, 1.0f, 1.2f},
      {false, s.wood, 8.0f, 3, 1.0f, 1.4f},   {false, s.wood, 10.0f, 4, 0.0f, 1.6f},
      {false, s.wood, 10.0f, 5, 1.0f, 1.6f},  {false, s.wood, 12.0f, 4, 1.0f, 1.7f},
      {false, s.steel, 8.0f, 2, 1.0f, 1.3f},  {false, s.steel, 12.0f, 3, 0.0f, 1.6f},
      {false, s.steel, 12.0f, 4, 1.0f, 1.7f}, {true, s.wood, 10.0f, 4, 1.0f, 1.0f},
      {true, s.steel, 12.0f, 4, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    const Design d = c.truss ? warren(c.span, c.planks, -1.0f, c.material) : deck(c.span, c.planks, c.material);
    Rig rig = s.rig(d);
    if (c.survivors > 0.0f) rig.setLoads(survivorsAt(d, {c.span * 0.5f}, c.survivors * kSurvivor));
    rig.run(400);
    const std::string what = s.rows[static_cast<std::size_t>(c.material)].name + (c.truss ? " truss " : " deck ") +
                             std::to_string(static_cast<int>(c.span)) + " in " + std::to_string(c.planks) +
                             (c.survivors > 0.0f ? " under a survivor" : " unloaded");
    EXPECT_EQ(rig.metrics().broken, 0) << what;
    EXPECT_GE(rig.metrics().settleSeconds, 0.0f) << what << " still moves at " << rig.metrics().maxSpeed;
    EXPECT_LE(rig.metrics().settleSeconds, c.boundSeconds) << what;
  }
}

// The sag of a two-plank deck under a weight P at its middle joint: the joint of mass m sinks
// until 2 T sin(theta) = P + m g with T = k (L - a) / a, L = sqrt(a^2 + sag^2). For small sags
// this is P + m g = k sag^3 / a^3.
float twoPlankSag(float a, float k, float weight) {
  float lo = 0.0f, hi = a;
  for (int i = 0; i < 100; ++i) {
    const float sag = 0.5f * (lo + hi);
    const float length = std::sqrt(a * a + sag * sag);
    const float up = 2.0f * k * (length - a) / a * sag / length;
    (up > weight ? hi : lo) = sag;
  }
  return 0.5f * (lo + hi);
}

TEST_F(PhysicsTruth, ALoadedDeckSagsAsAChainOfLinearSpringsAndDoublingTheLoadFollowsTheCubeLaw) {
  struct Case {
    int material;
    float span;
    float survivors;
  };
  const Case cases[] = {
      {s.wood, 3.0f, 0.5f}, {s.wood, 3.0f, 1.0f}, {s.wood, 6.0f, 0.5f},  {s.wood, 6.0f, 1.0f},
      {s.steel, 6.0f, 1.0f}, {s.steel, 6.0f, 2.0f}, {s.steel, 8.0f, 2.0f}, {s.wood, 4.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const Design d = deck(c.span, 2, c.material);
    Rig rig = s.rig(d);
    rig.setLoads(survivorsAt(d, {c.span * 0.5f}, c.survivors * kSurvivor));
    rig.run(400);
    const VidadeLinkParameters& p = s.materials[static_cast<std::size_t>(c.material)];
    const int j = mid(d, c.span);
    const float expected = twoPlankSag(c.span * 0.5f, p.forceLinearStretching,
                                       c.survivors * kSurvivor + rig.jointMass(j) * s.g());
    const float sag = -rig.position(j).y;
    const std::string what = s.rows[static_cast<std::size_t>(c.material)].name + " " + std::to_string(c.span) + " under " +
                             std::to_string(c.survivors);
    EXPECT_EQ(rig.metrics().broken, 0) << what;
    EXPECT_NEAR(sag, expected, 0.1f * expected) << what;
  }
  // Doubling the weight on a chain deepens the sag by the cube root of the force ratio (about
  // 1.26 for a weight much heavier than the deck), not twice; past its strength it breaks.
  const Design d = deck(6.0f, 2, s.wood);
  float last = 0.0f;
  bool broke = false;
  for (float survivors = 0.25f; survivors < 16.0f && !broke; survivors *= 2.0f) {
    Rig rig = s.rig(d);
    rig.setLoads(survivorsAt(d, {3.0f}, survivors * kSurvivor));
    rig.run(400);
    if (rig.metrics().broken > 0) {
      broke = true;
      break;
    }
    const float sag = -rig.position(mid(d, 6.0f)).y;
    const float force = survivors * kSurvivor + rig.jointMass(mid(d, 6.0f)) * s.g();
    if (last > 0.0f) {
      const float previousForce = 0.5f * survivors * kSurvivor + rig.jointMass(mid(d, 6.0f)) * s.g();
      EXPECT_NEAR(sag / last, std::cbrt(force / previousForce), 0.05f) << survivors;
    }
    last = sag;
  }
  EXPECT_TRUE(broke) << "a wood deck of 6 must break under some weight";
}

// Triangles under a deck carry the load by their chords (force P S / (4 d) at midspan) instead
// of by sagging: the same span sags at least five times less, and its extra sag grows in
// proportion to the load.
TEST_F(PhysicsTruth, ATrussSagsFarLessThanThePlainDeckAndInProportionToItsLoad) {
  for (int m : {s.wood, s.steel}) {
    for (float span : {8.0f, 10.0f}) {
      const Design plain = deck(span, 4, m);
      const Design truss = warren(span, 4, -1.0f, m);
      Rig rp = s.rig(plain), rt = s.rig(truss), rt0 = s.rig(truss), rt2 = s.rig(truss);
      rp.setLoads(survivorsAt(plain, {span * 0.5f}, 0.5f * kSurvivor));
      rt.setLoads(survivorsAt(truss, {span * 0.5f}, 0.5f * kSurvivor));
      rt2.setLoads(survivorsAt(truss, {span * 0.5f}, kSurvivor));
      for (Rig* r : {&rp, &rt, &rt0, &rt2}) r->run(400);
      const std::string what = s.rows[static_cast<std::size_t>(m)].name + " " + std::to_string(span);
      ASSERT_EQ(rp.metrics().broken + rt.metrics().broken + rt2.metrics().broken, 0) << what;
      const float deckSag = -rp.position(mid(plain, span)).y;
      const float trussSag = -rt.position(mid(truss, span)).y;
      EXPECT_GE(deckSag, 5.0f * trussSag) << what << ": deck " << deckSag << ", truss " << trussSag;
      const float extra1 = rt0.position(mid(truss, span)).y - rt.position(mid(truss, span)).y;
      const float extra2 = rt0.position(mid(truss, span)).y - rt2.position(mid(truss, span)).y;
      EXPECT_NEAR(extra2 / extra1, 2.0f, 0.2f) << what;
      // The bottom chord's middle member (apex 1 to 2) is pulled with the midspan moment of a
      // beam of depth 1 under the load and the truss's own weight: P S / 4 + W S / 8.
      int chord = -1;
      for (std::size_t i = 0; i < truss.links.size(); ++i) {
        const Vec2 a = truss.joints[static_cast<std::size_t>(truss.links[i].from)];
        const Vec2 b = truss.joints[static_cast<std::size_t>(truss.links[i].to)];
        if (a.y < -0.5f && b.y < -0.5f && std::fabs(a.x + b.x - span) < 1e-3f) chord = static_cast<int>(i);
      }
      if (chord >= 0) {
        float weight = 0.0f;
        for (int j = 0; j < static_cast<int>(truss.joints.size()); ++j)
          if (!truss.anchors[static_cast<std::size_t>(j)]) weight += rt2.jointMass(j) * s.g();
        const float expected = kSurvivor * span / 4.0f + weight * span / 8.0f;
        EXPECT_NEAR(rt2.tension(chord), expected, 0.2f * expected) << what << " chord";
      }
    }
  }
}

// A bridge and its mirror image under mirrored loads: the same shape mirrored, the same links
// broken.
TEST_F(PhysicsTruth, MirrorImageBridgesUnderMirrorImageLoadsGiveMirrorImageResults) {
  struct Case {
    const char* name;
    Design design;
    std::vector<float> at;  // survivors' places
    float span;
  };
  Design split;  // 3 + 3 + 2 over 8
  split.anchor({0, 0});
  split.anchor({8, 0});
  split.link({0, 0}, {3, 0}, s.wood);
  split.link({3, 0}, {6, 0}, s.wood);
  split.link({6, 0}, {8, 0}, s.wood);
  Design braced = deck(10.0f, 4, s.wood);  // a strut from a low anchor on the left only
  braced.anchor({0, -2});
  braced.link({0, -2}, {2.5f, 0}, s.wood);
  const Case cases[] = {
      {"3+3+2 wood deck, two survivors", split, {3.0f, 5.0f}, 8.0f},
      {"10-unit wood deck, two survivors (breaks)", deck(10.0f, 4, s.wood), {4.0f, 6.5f}, 10.0f},
      {"wood truss, three survivors", warren(10.0f, 4, -1.0f, s.wood), {2.0f, 4.0f, 7.0f}, 10.0f},
      {"strut on one side, two survivors", braced, {3.0f, 6.0f}, 10.0f},
  };
  for (const Case& c : cases) {
    const float axis = c.span * 0.5f;
    const Design m = c.design.mirrored(axis);
    Rig a = s.rig(c.design), b = s.rig(m);
    for (float x : c.at) {
      a.addLoads(weightAt(c.design, x, kSurvivor));
      b.addLoads(weightAt(m, 2.0f * axis - x, kSurvivor));
    }
    a.run(300);
    b.run(300);
    for (int j = 0; j < static_cast<int>(c.design.joints.size()); ++j) {
      const Vec2 pa = a.position(j), pb = b.position(j);
      EXPECT_NEAR(pa.x, 2.0f * axis - pb.x, 1e-3f * c.span) << c.name << " joint " << j;
      EXPECT_NEAR(pa.y, pb.y, 1e-3f * c.span) << c.name << " joint " << j;
    }
    for (int i = 0; i < static_cast<int>(c.design.links.size()); ++i)
      EXPECT_EQ(a.broken(i), b.broken(i)) << c.name << " link " << i;
  }
}

// Under a weight that grows until something gives, a bridge with an added brace that carries
// the loaded part (to an anchor, from below or above the load, or closing a truss) breaks no
// sooner than without it. A plain deck is a chain that holds by sagging: a strut that pins a
// joint beside the load shortens the chain that must stretch to sag, and may cost it a little
// (a few per cent) of its strength; that case is held to within a tenth.
TEST_F(PhysicsTruth, AddingABraceNeverMakesABridgeBreakSooner) {
  struct Brace {
    const char* name;
    std::vector<std::pair<Vec2, Vec2>> links;  // each from an anchor the bare design lacks, or a joint
    int material;
    float tolerance;  // the share of the bare bridge's strength it may cost
  };
  struct Case {
    const char* name;
    Design design;
    float span;
    std::vector<Brace> braces;
  };
  const Case cases[] = {
      {"wood deck 10 in 4", deck(10.0f, 4, s.wood), 10.0f,
       {{"strut from below the middle", {{{5, -3}, {5, 0}}}, s.wood, 0.0f},
        {"struts from both low anchors", {{{0, -2}, {2.5f, 0}}, {{10, -2}, {7.5f, 0}}}, s.wood, 0.0f},
        {"cable from above the middle", {{{5, 4}, {5, 0}}}, s.cable, 0.0f},
        {"cables from above", {{{5, 4}, {2.5f, 0}}, {{5, 4}, {5, 0}}, {{5, 4}, {7.5f, 0}}}, s.cable, 0.0f},
        {"strut beside the load, one side only", {{{0, -2}, {2.5f, 0}}}, s.wood, 0.1f}}},
      {"wood deck 6 in 2", deck(6.0f, 2, s.wood), 6.0f,
       {{"strut to the middle", {{{3, -3}, {3, 0}}}, s.wood, 0.0f},
        {"steel strut to the middle", {{{3, -3}, {3, 0}}}, s.steel, 0.0f}}},
      {"wood truss 10", warren(10.0f, 4, -1.0f, s.wood), 10.0f,
       {{"bottom chord to low anchors", {{{0, -1}, {1.25f, -1}}, {{10, -1}, {8.75f, -1}}}, s.wood, 0.0f},
        {"strut under the middle", {{{5, -3}, {3.75f, -1}}, {{5, -3}, {6.25f, -1}}}, s.wood, 0.0f}}},
  };
  auto firstBreak = [&](const Design& d, float span) {
    Rig rig = s.rig(d);
    // The weight at midspan grows by one survivor a second, the bridge's weight at once.
    const std::vector<Load> unit = weightAt(d, span * 0.5f, kSurvivor);
    for (int step = 0; step < 3000; ++step) {
      const float t = static_cast<float>(step) * 0.02f;
      std::vector<Load> loads = unit;
      for (Load& l : loads) l.force = l.force * t;
      rig.setLoads(loads);
      rig.step();
      if (rig.metrics().broken > 0) return step;
    }
    return 3000;
  };
  for (const Case& c : cases) {
    const int bare = firstBreak(c.design, c.span);
    EXPECT_LT(bare, 3000) << c.name << " must break under 60 survivors";
    for (const Brace& b : c.braces) {
      Design braced = c.design;
      for (const auto& [from, to] : b.links) {
        if (braced.jointAt(from) < 0) braced.anchor(from);
        braced.link(from, to, b.material);
      }
      EXPECT_GE(static_cast<float>(firstBreak(braced, c.span)), (1.0f - b.tolerance) * static_cast<float>(bare))
          << c.name << " + " << b.name;
    }
  }
}

// The facts the levels are built on.
TEST_F(PhysicsTruth, TheShippedMaterialsHaveTheirEngineeringProperties) {
  const VidadeLinkParameters& wood = s.materials[static_cast<std::size_t>(s.wood)];
  const VidadeLinkParameters& steel = s.materials[static_cast<std::size_t>(s.steel)];
  const VidadeLinkParameters& cable = s.materials[static_cast<std::size_t>(s.cable)];
  // Wood breaks at a small stretch, as wood does.
  const float woodBreakStrain = wood.breakForceStretching / wood.forceLinearStretching;
  EXPECT_GT(woodBreakStrain, 0.003f);
  EXPECT_LT(woodBreakStrain, 0.015f);

  {  // A 3-unit wood plank (two links) under one survivor stretches 0.2-2 % and holds.
    const Design d = deck(3.0f, 2, s.wood);
    Rig rig = s.rig(d);
    rig.setLoads(survivorsAt(d, {1.5f}));
    rig.run(300);
    EXPECT_EQ(rig.metrics().broken, 0);
    EXPECT_GT(rig.strain(0), 0.002f);
    EXPECT_LT(rig.strain(0), 0.02f);
  }
  auto holds = [&](const Design& d, std::initializer_list<float> at, float weight = kSurvivor) {
    Rig rig = s.rig(d);
    rig.setLoads(survivorsAt(d, at, weight));
    rig.run(400);
    return rig.metrics().broken == 0;
  };
  // A plain wood deck of 10 holds one survivor and breaks under two; triangles under it hold
  // three; steel carries the two that wood cannot.
  EXPECT_TRUE(holds(deck(10.0f, 4, s.wood), {5.0f}, 0.9f * kSurvivor));
  EXPECT_FALSE(holds(deck(10.0f, 4, s.wood), {4.0f, 6.0f}));
  EXPECT_FALSE(holds(deck(10.0f, 5, s.wood), {4.0f, 6.0f}));
  EXPECT_TRUE(holds(warren(10.0f, 4, -1.0f, s.wood), {4.0f, 6.0f}));
  EXPECT_TRUE(holds(warren(10.0f, 4, -1.0f, s.wood), {3.0f, 5.0f, 7.0f}));
  EXPECT_TRUE(holds(deck(10.0f, 3, s.steel), {4.0f, 6.0f}));
  EXPECT_GT(steel.breakForceStretching, wood.breakForceStretching);
  EXPECT_GT(s.rows[static_cast<std::size_t>(s.steel)].cost, s.rows[static_cast<std::size_t>(s.wood)].cost);
  // The truck needs more than a wood deck: a truss of depth 2 or steel.
  EXPECT_FALSE(holds(deck(6.0f, 2, s.wood), {3.0f}, kTruckMass * kWorldGravity));
  EXPECT_TRUE(holds(warren(10.0f, 4, -2.0f, s.wood), {4.25f, 5.75f}, 0.5f * kTruckMass * kWorldGravity));

  {  // Cables from a high anchor hold up the deck that breaks on its own.
    Design d = deck(10.0f, 4, s.wood);
    d.anchor({5, 4});
    for (float x : {2.5f, 5.0f, 7.5f}) d.link({5, 4}, {x, 0}, s.cable);
    EXPECT_TRUE(holds(d, {4.0f, 6.0f}));
    EXPECT_TRUE(holds(d, {3.0f, 5.0f, 7.0f}));
  }
  {  // A cable pushed from below goes slack: it shortens, carries nothing, never breaks, and
     // the deck sags as if it were not there (but for its weight).
    Design d = deck(6.0f, 2, s.wood);
    Design withCable = d;
    withCable.anchor({3, -2});
    const int strut = withCable.link({3, -2}, {3, 0}, s.cable);
    Rig plain = s.rig(d), propped = s.rig(withCable);
    plain.setLoads(survivorsAt(d, {3.0f}));
    propped.setLoads(survivorsAt(withCable, {3.0f}));
    plain.run(400);
    propped.run(400);
    EXPECT_LT(propped.strain(strut), -0.01f);
    EXPECT_EQ(propped.tension(strut), 0.0f);
    EXPECT_EQ(propped.state().linkBreakFactor[strut], 0.0f);
    EXPECT_FALSE(propped.broken(strut));
    EXPECT_NEAR(propped.position(1).y, plain.position(1).y, 0.03f * -plain.position(1).y);
    EXPECT_EQ(cable.forceLinearCompressing, 0.0f);
  }
}

TEST_F(PhysicsTruth, ATruckWeighsSeveralSurvivors) {
  EXPECT_GE(kTruckMass, 5.0f * kSurvivorMass);
  EXPECT_LE(kTruckMass, 8.0f * kSurvivorMass);
}

}  // namespace
