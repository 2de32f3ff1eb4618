// The entity registry and its counters: registration order and lookup, the notices that keep
// counters current (also on registration and removal), typed views, and the per-step probes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/instantiate.h"
#include "engine/testing/support/log_capture.h"
#include "tests/entities/support/entities_test.h"

namespace enttest {
namespace {

// Exercises the registry, the counters that follow it and the ground state of single entities.
// Each test first builds a level with makeEntityLevel, which sets the registry pointer and
// provides the parent that spawn puts entities under. Enabling an entity registers it and probes
// its ground; disabling its scene object removes it again. Counters are checked after a step and a
// drain, when the notices have been handled.
class PhysicsEntitiesRegistryTest : public EntitiesTest {};

TEST_F(PhysicsEntitiesRegistryTest, EntitiesListInEnableOrderAndAreFoundByInstanceId) {
  makeEntityLevel();
  auto& a = spawn<ProbeEntity>("A");
  auto& b = spawn<OtherEntity>("B");
  auto& c = spawn<ProbeEntity>("C");
  EXPECT_EQ(registry->entities(), (std::vector<Morn::Entities::PhysicsEntity_Base*>{&a, &b, &c}));
  EXPECT_EQ(registry->findByInstanceId(b.instanceId()), &b);
  EXPECT_EQ(registry->findByInstanceId(-12345), nullptr);

  // This switches off the scene object, which takes the entity out of the registry. The entity's
  // own setActive, used in later tests, leaves it registered.
  b.sceneObject().setActive(false);
  step();
  EXPECT_EQ(registry->entities(), (std::vector<Morn::Entities::PhysicsEntity_Base*>{&a, &c}));
  EXPECT_EQ(registry->findByInstanceId(b.instanceId()), nullptr);

  // Enabled again: appended at the end.
  b.sceneObject().setActive(true);
  step();
  EXPECT_EQ(registry->entities(), (std::vector<Morn::Entities::PhysicsEntity_Base*>{&a, &c, &b}));
}

TEST_F(PhysicsEntitiesRegistryTest, TypedViewFollowsTheCurrentRegistrations) {
  makeEntityLevel();
  spawn<ProbeEntity>("A");
  auto& b = spawn<OtherEntity>("B");
  // Both views are taken before D exists. The loop further down reuses this one, so it passes only
  // if a view reads the registry when iterated and holds no copy of the list.
  const auto others = registry->getPhysicsEntities<OtherEntity>();
  const auto all = registry->getPhysicsEntities<IPhysicsEntity>();
  EXPECT_EQ(others.count(), 1);
  EXPECT_EQ(*others.begin(), &b);
  EXPECT_EQ(all.count(), 2);

  auto& d = spawn<OtherEntity>("D");
  std::vector<OtherEntity*> seen;
  for (OtherEntity* e : others) seen.push_back(e);
  EXPECT_EQ(seen, (std::vector<OtherEntity*>{&b, &d})) << "the same view shows the later entity";
}

TEST_F(PhysicsEntitiesRegistryTest, ActiveNotifiesOnlyWhenItChanges) {
  makeEntityLevel();
  auto& a = spawn<ProbeEntity>("A");
  int notices = 0;
  auto counter = [&](Vt::Essentials::IDependencyObject*) { ++notices; };
  // The callable is built from the address of the local lambda, which in turn refers to the local
  // count. That is why the test unsubscribes before it ends, while the entity lives on in the
  // scene.
  auto cb = Vt::Essentials::DependencyChanged::callable(&counter);
  a.subscribeChanged(cb);
  // A spawned entity is already active, so setting the same value must not notify.
  a.setActive(true);
  EXPECT_EQ(notices, 0);
  a.setActive(false);
  EXPECT_EQ(notices, 1);
  a.setActive(false);
  EXPECT_EQ(notices, 1);
  a.unsubscribeChanged(cb);
}

TEST_F(PhysicsEntitiesRegistryTest, CounterIsCurrentAfterEveryRegistrationRemovalAndChange) {
  makeEntityLevel();
  engine::SceneObject& co = engine::SceneObject::create("Counter", stepper->sceneObject().transform().parent());
  auto& counter = co.addComponent<ProbeEntitiesCounter>();
  // The counter is up before any entity exists, so every later number has to come from a
  // registration, a removal or a change.
  step(2);
  drain();
  EXPECT_EQ(counter.count(), 0);
  EXPECT_EQ(counter.activeCount(), 0);

  spawn<ProbeEntity>("NotCounted");
  auto& z1 = spawn<OtherEntity>("Z1");
  auto& z2 = spawn<OtherEntity>("Z2");
  step();
  drain();
  EXPECT_EQ(counter.count(), 2) << "registration alone recounts";
  EXPECT_EQ(counter.activeCount(), 2);
  EXPECT_EQ(*counter.entities().begin(), &z1);

  // Inactive but still registered: the count stays 2 while the active count drops to 1.
  z1.setActive(false);
  step();
  drain();
  EXPECT_EQ(counter.count(), 2);
  EXPECT_EQ(counter.activeCount(), 1);

  // Z2 leaves the registry and Z1 remains as an inactive entry, which gives a count of 1 with 0
  // active.
  z2.sceneObject().setActive(false);
  step();
  drain();
  EXPECT_EQ(counter.count(), 1) << "removal alone recounts";
  EXPECT_EQ(counter.activeCount(), 0);
}

TEST_F(PhysicsEntitiesRegistryTest, RegisteringTwiceIsRefusedAndLeavesOneEntry) {
  makeEntityLevel();
  auto& a = spawn<ProbeEntity>("A");
  engine::testing::LogCapture log;
  // Spawning has already registered the entity, so this is the second attempt. The single
  // Unregister below must then empty both the list and the lookup by id, which shows that no
  // second entry was kept.
  registry->Register(&a);
  EXPECT_TRUE(log.contains("already registered", engine::LogType::Error));
  EXPECT_EQ(registry->entities().size(), 1u);
  registry->Unregister(&a);
  EXPECT_TRUE(registry->entities().empty());
  EXPECT_EQ(registry->findByInstanceId(a.instanceId()), nullptr);
}

TEST_F(PhysicsEntitiesRegistryTest, DisablingAnEntityAfterTheRegistryIsGoneIsQuiet) {
  makeEntityLevel();
  auto& a = spawn<ProbeEntity>("A");
  engine::destroyImmediate(registry->sceneObject());
  // The fixture's pointer would otherwise refer to a destroyed component.
  registry = nullptr;
  step();
  engine::testing::LogCapture log;
  a.setActive(false);  // no notice reaches the destroyed registry
  // The second way an entity reaches its registry: the line above tries the change notice, this
  // one the removal on disable.
  a.sceneObject().setActive(false);
  step();
  EXPECT_FALSE(log.contains("", engine::LogType::Error)) << log.dump();
  EXPECT_FALSE(log.contains("", engine::LogType::Exception)) << log.dump();
}

TEST_F(PhysicsEntitiesRegistryTest, EnabledEntityIsProbedAtOnceAndAfterEveryPhysicsStep) {
  makeEntityLevel();
  // spawn sets the ground flag while the object is still inactive, so the very first probe already
  // finds ground.
  auto& a = spawn<ProbeEntity>("A", true);
  EXPECT_EQ(a.probes, 1) << "probed when enabled, before any step";
  EXPECT_TRUE(a.grounded());
  // The probe reports the normal (0, 1), and the tangent is perpendicular to it, pointing right.
  // Without ground it is (0, 0), as checked at the end.
  EXPECT_EQ(a.groundTangent().x, 1.0f);
  EXPECT_EQ(a.groundTangent().y, 0.0f);

  setState("SimulateMode");
  ASSERT_TRUE(runUntilStepping());
  EXPECT_EQ(a.initialized, 1) << "run start calls the entity's start hook";
  const int before = a.probes;
  // Probes are compared with the stepper's own counter, because three app steps need not be three
  // physics steps.
  const int32_t steps = simtest::PhysicsStepper::step();
  step(3);
  EXPECT_EQ(a.probes - before, simtest::PhysicsStepper::step() - steps) << "one probe per physics step";

  a.groundBelow = false;
  step();
  EXPECT_FALSE(a.grounded());
  EXPECT_EQ(a.groundTangent().x, 0.0f);
  EXPECT_EQ(a.groundTangent().y, 0.0f);
}

TEST_F(PhysicsEntitiesRegistryTest, RestoringASnapshotReprobesTheGround) {
  makeEntityLevel();
  auto& a = spawn<ProbeEntity>("A", false);
  EXPECT_FALSE(a.grounded());
  // Changing the flag does not probe, so the entity stays ungrounded until the restore asks again.
  // No snapshot was recorded here, which is what makes the restore fall back to a probe.
  a.groundBelow = true;
  auto restore = a.afterRestoreSnapshot();
  ASSERT_TRUE(restore);
  restore(0);
  EXPECT_TRUE(a.grounded()) << "without a recorded ground the restore probes";
}

// The bodies below an entity are restored after it and a probe would ask the last run's world:
// a restore gives back the ground recorded with the snapshot, and none once that ground is gone.
TEST_F(PhysicsEntitiesRegistryTest, RestoringASnapshotGivesBackTheRecordedGround) {
  makeEntityLevel();
  auto& a = spawn<ProbeEntity>("A", true);
  a.groundBelow = true;
  a.updateProperties();
  ASSERT_TRUE(a.grounded());
  auto record = a.beforeCreateSnapshot();
  ASSERT_TRUE(record);
  // Records the ground while the entity stands on it. The flag is then cleared and a probe run, so
  // the live state and the record disagree, and the restore has to pick the record.
  record(0);
  a.groundBelow = false;
  a.updateProperties();
  ASSERT_FALSE(a.grounded());
  const int probes = a.probes;
  a.afterRestoreSnapshot()(0);
  EXPECT_TRUE(a.grounded()) << "the recorded ground, though a probe now finds none";
  EXPECT_EQ(a.probes, probes) << "no probe";

  // A probe's ground that was destroyed since is none.
  engine::SceneObject& plank = engine::SceneObject::create("Plank");
  engine::RayHit2D hit{};
  hit.collider = &plank.addComponent<engine::BoxCollider2D>();
  // Needs a real collider, since the point is what happens once it is destroyed. The next line
  // records again and replaces the earlier ground.
  a.setProbedGroundHit(hit);
  a.beforeCreateSnapshot()(0);
  // Restored once while the plank exists and once after its destruction, from the same record.
  // Only the second may end without ground.
  a.afterRestoreSnapshot()(0);
  EXPECT_EQ(a.groundHit().collider, hit.collider);
  engine::destroyImmediate(plank);
  a.afterRestoreSnapshot()(0);
  EXPECT_FALSE(a.grounded());
}

TEST_F(PhysicsEntitiesRegistryTest, FacingControlAndChildren) {
  makeEntityLevel();
  auto& a = spawn<ProbeEntity>("A");
  engine::SceneObject& child = engine::SceneObject::create("Visual", &a.transform());
  a._flippableChilds.push_back(engine::Ref<engine::Transform>(&child.transform()));

  EXPECT_EQ(a.lookDirection(), Morn::Directions::Direction::Right);
  EXPECT_NEAR(a.forward().x, 1.0f, 1e-6f);
  a.setFlipped(true);
  EXPECT_EQ(a.lookDirection(), Morn::Directions::Direction::Left);
  EXPECT_NEAR(a.forward().x, -1.0f, 1e-6f);
  EXPECT_NEAR(a.forward().y, 0.0f, 1e-6f);
  // lookDirection and forward change at once, but the listed children are checked only after a
  // step.
  step();
  EXPECT_NEAR(child.transform().right().x, -1.0f, 1e-5f) << "the child turned to face left";

  // A facing change undone within one frame turns nothing.
  a.setFlipped(false);
  // Ends on the facing the child already has. If each of the two changes turned it, or if the last
  // one were lost, its right vector could end up pointing the other way.
  a.setFlipped(true);
  step();
  EXPECT_NEAR(child.transform().right().x, -1.0f, 1e-5f);

  IEntityController walker, portal;
  a.setEntityController(&walker);
  EXPECT_TRUE(a.isInControl(&walker));
  EXPECT_FALSE(a.isInControl(&portal));
  // The controller is still the walker; the inactive flag alone makes the answer false.
  a.setActive(false);
  EXPECT_FALSE(a.isInControl(&walker)) << "an inactive entity is in no one's control";
}

}  // namespace
}  // namespace enttest
