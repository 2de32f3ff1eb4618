#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "tactics/areas/physics_entity_intersection_area.h"
#include "tactics/tactics_types.h"
#include "tests/entities/support/entities_test.h"

namespace {

using Morn::Tactics::APhysicsEntityIntersectionArea;

// Writes "entered:<step>" and "exited:<step>" for every subclass call.
class JournalArea : public APhysicsEntityIntersectionArea {
  ENGINE_TYPE(JournalArea, "Tests.JournalArea", APhysicsEntityIntersectionArea)

 public:
  int32_t order() const override { return 0; }
  std::vector<std::string> journal;
  int32_t now = 0;
  // The engine's trigger callbacks, for tests that hand in colliders.
  using APhysicsEntityIntersectionArea::onTriggerBegin;
  using APhysicsEntityIntersectionArea::onTriggerEnd;
  using APhysicsEntityIntersectionArea::onTriggerStay;

 protected:
  void entered(const IntersectingEntity&) override { journal.push_back("entered:" + std::to_string(now)); }
  void exited(const IntersectingEntity&) override { journal.push_back("exited:" + std::to_string(now)); }
};

class IntersectionAreaTest : public enttest::EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    registerTacticsTypes(app().types());
    app().types().add<JournalArea>();
    makeEntityLevel();
    engine::SceneObject& o = engine::SceneObject::create("Area", stepper->sceneObject().transform().parent());
    area = &o.addComponent<JournalArea>();
    area->IntersectionsChanged.add([this] { ++changes; });
    entity = &spawn<enttest::ProbeEntity>("Walker");
  }

  // One character per step from step 1: T touches, L leaves, B touches and leaves, '.' nothing.
  // Each step first drops final exits, as before the physics step.
  void play(const std::string& pattern, int extraSteps) {
    int32_t s = 0;
    const auto runStep = [&](char c) {
      ++s;
      area->now = s;
      area->dropFinalExits(s);
      if (c == 'T' || c == 'B') area->entityTouching(*entity, s);
      if (c == 'L' || c == 'B') area->entityLeft(*entity, s);
    };
    for (char c : pattern) runStep(c);
    for (int i = 0; i < extraSteps; ++i) runStep('.');
  }

  JournalArea* area = nullptr;
  enttest::ProbeEntity* entity = nullptr;
  int changes = 0;
};

TEST_F(IntersectionAreaTest, TouchPatternsGiveStepExactEntriesAndFinalExits) {
  struct Case {
    const char* pattern;
    std::vector<std::string> journal;
    bool listedAtEnd;
  };
  const std::vector<Case> cases = {
      // Last contact in step 1: gone before the physics of step 7, not earlier.
      {"TL.....", {"entered:1", "exited:7"}, false},
      {"TL....", {"entered:1"}, true},
      // Staying moves the deadline with the last contact.
      {"TTTTL", {"entered:1", "exited:10"}, false},
      // A hop out and back within the tolerance is neither an exit nor an entry.
      {"TTL.T", {"entered:1"}, true},
      {"TL...T", {"entered:1"}, true},
      // Coming back one step too late is a new visit.
      {"TL....T", {"entered:1", "exited:7", "entered:7"}, true},
      // In and out within one step: removed at once.
      {"B", {"entered:1", "exited:1"}, false},
      // Leaving without a record, and staying after a leave, change nothing odd.
      {"L.T", {"entered:3"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    area->setIntersectingEntities({});
    area->journal.clear();
    play(c.pattern, c.listedAtEnd ? 0 : 6);
    EXPECT_EQ(area->journal, c.journal);
    EXPECT_EQ(area->entityStillIntersecting(*entity), c.listedAtEnd);
  }
}

TEST_F(IntersectionAreaTest, RecordsKeepTheirStepsWhilePendingExit) {
  play("TTTL", 0);
  ASSERT_EQ(area->intersectingEntities().size(), 1u);
  const auto& r = area->intersectingEntities().front();
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.enteredStep, 1);
  EXPECT_EQ(r.lastStayStep, 3);
  EXPECT_TRUE(area->entityStillIntersecting(*entity)) << "a pending exit still counts as inside";
}

TEST_F(IntersectionAreaTest, ListedEntitiesForwardTheirChangesUntilRemoved) {
  play("T", 0);
  EXPECT_EQ(changes, 1);
  entity->setChanged();
  EXPECT_EQ(changes, 2);
  play("B", 0);  // a fresh visit in the same step numbering is ignored: already listed
  area->entityLeft(*entity, 2);
  area->dropFinalExits(8);
  EXPECT_EQ(changes, 3);
  entity->setChanged();
  EXPECT_EQ(changes, 3) << "no subscription is left behind";
}

TEST_F(IntersectionAreaTest, InAndOutInOneStepLeavesNoSubscription) {
  play("B", 0);
  EXPECT_EQ(changes, 2);
  entity->setChanged();
  EXPECT_EQ(changes, 2);
}

TEST_F(IntersectionAreaTest, ContactsCountOnlyForEntitiesOnTheMaskedLayers) {
  constexpr int kEntities = 9, kScenery = 10;
  area->entitiesLayerMask = engine::LayerMask{1u << kEntities};
  const auto colliderOn = [](engine::SceneObject& parent, int layer) -> engine::Collider2D& {
    engine::SceneObject& o = engine::SceneObject::create("Part", &parent.transform());
    o.setLayer(layer);
    auto& c = o.addComponent<engine::BoxCollider2D>();
    c.setIsTrigger(true);
    return c;
  };
  engine::SceneObject& rock = engine::SceneObject::create("Rock");
  area->onTriggerBegin(colliderOn(rock, kEntities));
  area->onTriggerBegin(colliderOn(entity->sceneObject(), kScenery));
  EXPECT_TRUE(area->intersectingEntities().empty()) << "no entity, or a layer outside the mask";
  auto& limb = colliderOn(entity->sceneObject(), kEntities);
  area->onTriggerBegin(limb);
  ASSERT_EQ(area->intersectingEntities().size(), 1u) << "the entity is found from its child collider";
  EXPECT_EQ(area->intersectingEntities().front().entity.get(), entity);
  area->onTriggerEnd(limb);
  EXPECT_TRUE(area->intersectingEntities().empty()) << "entered and left in the same step";
}

// A body at a non-finite place (its bounds overlap everything) once counted as inside the finish
// area and won a level: it never enters, and one listed already leaves.
TEST_F(IntersectionAreaTest, ABodyAtANonFinitePlaceIsInsideNoArea) {
  engine::SceneObject& part = engine::SceneObject::create("Part", &entity->sceneObject().transform());
  auto& body = part.addComponent<engine::RigidBody2D>();
  body.setBodyType(engine::RigidbodyType2D::Kinematic);
  auto& collider = part.addComponent<engine::BoxCollider2D>();
  collider.setIsTrigger(true);
  step(1);
  ASSERT_NE(body.b2body(), nullptr);
  const auto place = [&](float x) { body.b2body()->SetTransform(b2Vec2(x, 0.0f), 0.0f); };
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(bad);
    place(bad);
    area->onTriggerBegin(collider);
    area->onTriggerStay(collider);
    EXPECT_TRUE(area->intersectingEntities().empty());
    place(1.0f);
    area->onTriggerBegin(collider);
    ASSERT_EQ(area->intersectingEntities().size(), 1u);
    place(bad);
    area->onTriggerStay(collider);
    EXPECT_TRUE(area->intersectingEntities().empty() || area->intersectingEntities().front().exited)
        << "the contact that goes on no longer counts";
    area->setIntersectingEntities({});
  }
}

TEST_F(IntersectionAreaTest, DebugLinesNameTheAreaAndTheTimeSinceEachEntry) {
  auto& other = spawn<enttest::ProbeEntity>("Other");
  area->entityTouching(*entity, 10);
  area->entityTouching(other, 25);
  EXPECT_EQ(area->intersectingEntitiesLines(1.0f, 0.02f),
            (std::vector<std::string>{"-----Area:", "Walker Time: 0.8", "Other Time: 0.5"}));
}

TEST_F(IntersectionAreaTest, WritingTheListMovesTheSubscriptions) {
  auto& other = spawn<enttest::ProbeEntity>("Other");
  play("T", 0);
  APhysicsEntityIntersectionArea::IntersectingEntity r;
  r.entity = &other;
  r.lastStayStep = r.enteredStep = 4;
  area->setIntersectingEntities({r});
  changes = 0;
  entity->setChanged();
  EXPECT_EQ(changes, 0);
  other.setChanged();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(area->entityStillIntersecting(other));
  EXPECT_FALSE(area->entityStillIntersecting(*entity));
}

}  // namespace
