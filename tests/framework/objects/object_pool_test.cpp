// The object pool: pooled and plain copies, serial numbers and names, parking under the hidden
// parent, nested pools, emulated lifecycle messages, preloading and pool-aware references.
#include "framework/objects/object_pool_controller.h"

#include <gtest/gtest.h>

#include "engine/scene/instantiate.h"
#include "framework/objects/poolable_reference.h"
#include "tests/framework/objects/objects_test_support.h"

namespace objtest {
namespace {

using Vt::Essentials::ObjectPoolController;
using Vt::Essentials::PoolableObject;
using Vt::Essentials::PoolableReference;

class ObjectPoolTest : public ObjectsTest {};

TEST_F(ObjectPoolTest, PoolOfTwoGivesTwoPooledCopiesThenAPlainOneAndReusesAReturnedCopy) {
  auto& spark = makePoolable("Spark", 2);
  auto& a = ObjectPoolController::instantiate(spark);
  auto& b = ObjectPoolController::instantiate(spark);
  ASSERT_TRUE(a.getComponent<PoolableObject>()->isPooledInstance());
  ASSERT_TRUE(b.getComponent<PoolableObject>()->isPooledInstance());
  // The pool's limit of two is used up, so this call still returns a copy, but one that the pool
  // does not count. The frame stepped before the check gives the removal of its marker time to
  // take effect.
  auto& c = ObjectPoolController::instantiate(spark);
  step();
  EXPECT_EQ(c.getComponent<PoolableObject>(), nullptr) << "the plain copy keeps no pool marker";
  EXPECT_EQ(ObjectPoolController::findPool(spark)->elementCount(), 2);

  const int serialA = a.getComponent<PoolableObject>()->getSerialNumber();
  EXPECT_TRUE(ObjectPoolController::destroy(a));
  auto& again = ObjectPoolController::instantiate(spark);
  // The address and serial number stay the same on reuse, while the usage count goes from 1 to 2.
  // Code that keeps a reference to a pooled copy can tell one use from the next by that count, not
  // by the serial.
  EXPECT_EQ(&again, &a);
  EXPECT_EQ(again.getComponent<PoolableObject>()->getSerialNumber(), serialA);
  EXPECT_EQ(again.getComponent<PoolableObject>()->getUsageCount(), 2);
  EXPECT_FALSE(again.getComponent<PoolableObject>()->isDeactivated());
}

TEST_F(ObjectPoolTest, SerialNumbersAreSharedByAllPoolsAndEndTheCopyName) {
  auto& spark = makePoolable("Spark");
  auto& smoke = makePoolable("Smoke");
  auto& first = ObjectPoolController::instantiate(spark);
  auto& second = ObjectPoolController::instantiate(smoke);
  // The second Spark copy gets number 3, not 2, because the Smoke copy took a number in between.
  // The exact values need a counter that starts afresh for each test.
  auto& third = ObjectPoolController::instantiate(spark);
  EXPECT_EQ(first.getComponent<PoolableObject>()->getSerialNumber(), 1);
  EXPECT_EQ(second.getComponent<PoolableObject>()->getSerialNumber(), 2);
  EXPECT_EQ(third.getComponent<PoolableObject>()->getSerialNumber(), 3);
  EXPECT_EQ(third.name(), "Spark(Clone)3");
  EXPECT_EQ(second.name(), "Smoke(Clone)2");
}

TEST_F(ObjectPoolTest, DestroyParksAPooledCopyUnderItsHiddenParentAndLeavesOrdinaryObjectsToTheEngine) {
  auto& spark = makePoolable("Spark");
  auto& copy = ObjectPoolController::instantiate(spark);
  ASSERT_TRUE(copy.activeSelf());
  EXPECT_TRUE(ObjectPoolController::destroy(copy));
  EXPECT_FALSE(copy.activeSelf());
  EXPECT_TRUE(copy.getComponent<PoolableObject>()->isDeactivated());
  ASSERT_NE(copy.transform().parent(), nullptr);
  // The expected chain is copy, then POOL:Spark, then ObjectPools, which is a root object.
  engine::Transform& hidden = *copy.transform().parent();
  EXPECT_EQ(hidden.sceneObject().name(), "POOL:Spark");
  ASSERT_NE(hidden.parent(), nullptr);
  EXPECT_EQ(hidden.parent()->sceneObject().name(), "ObjectPools");
  EXPECT_EQ(hidden.parent()->parent(), nullptr);

  auto& plain = engine::SceneObject::create("Plain");
  // False means that no pool took the object. The engine destroys it later, so it is still alive
  // directly after the call.
  EXPECT_FALSE(ObjectPoolController::destroy(plain));
  EXPECT_TRUE(plain.isAlive());
  // The frame would carry out a destruction queued for the parked copy; that it survives shows
  // none was queued.
  step();
  EXPECT_TRUE(copy.isAlive());
}

TEST_F(ObjectPoolTest, DestroyImmediateOfAnOrdinaryObjectDestroysAtOnce) {
  auto& plain = engine::SceneObject::create("Plain");
  auto life = plain.liveness();
  // Here true is returned for an ordinary object too, unlike destroy() above. The object is gone
  // afterwards, so its end is read from the liveness record.
  EXPECT_TRUE(ObjectPoolController::destroyImmediate(plain));
  EXPECT_FALSE(life->alive);
}

TEST_F(ObjectPoolTest, DestroyingAnOuterCopyReturnsTheNestedPooledCopyToItsOwnPoolFirst) {
  auto& outerT = makePoolable("Outer");
  auto& innerT = makePoolable("Inner");
  auto& outer = ObjectPoolController::instantiate(outerT);
  auto& inner = ObjectPoolController::instantiate(innerT, &outer.transform());
  ASSERT_EQ(inner.transform().parent(), &outer.transform());
  // The inner copy has to leave before the outer one is parked. Otherwise it would be put away
  // inside the outer copy and come back with it on the next use, while its own pool could not hand
  // it out.
  EXPECT_TRUE(ObjectPoolController::destroy(outer));
  EXPECT_TRUE(inner.getComponent<PoolableObject>()->isDeactivated());
  EXPECT_EQ(inner.transform().parent()->sceneObject().name(), "POOL:Inner");
  EXPECT_EQ(outer.transform().parent()->sceneObject().name(), "POOL:Outer");
  EXPECT_EQ(outer.transform().childCount(), 0);
}

TEST_F(ObjectPoolTest, AReusedCopyGetsEmulatedCreationMessagesButTheFirstUseDoesNot) {
  auto& t = makePoolable("Bullet");
  // Added to the template before the first copy is made, so the copies carry a Counter as well.
  t.addComponent<Counter>();
  auto& copy = ObjectPoolController::instantiate(t);
  // The frame lets the engine deliver its own start message. Counts of exactly 1 show that the
  // pool sent no second set on the first use.
  step();
  auto* counter = copy.getComponent<Counter>();
  EXPECT_EQ(counter->creates, 1);
  EXPECT_EQ(counter->starts, 1);

  ObjectPoolController::destroy(copy);
  EXPECT_EQ(counter->destroys, 1) << "parking sends the destruction message";
  EXPECT_TRUE(copy.isAlive());
  // The pool hands back the same copy, so `counter` stays valid. No frame is stepped afterwards:
  // the emulated messages, start included, are sent inside instantiate().
  ObjectPoolController::instantiate(t);
  EXPECT_EQ(counter->creates, 2);
  EXPECT_EQ(counter->starts, 2);
  EXPECT_EQ(counter->enables, 2);
}

TEST_F(ObjectPoolTest, PoolableNotificationsAreSentOnlyWhenAskedFor) {
  auto& t = makePoolable("Bullet");
  t.addComponent<Counter>();
  auto& copy = ObjectPoolController::instantiate(t);
  auto* counter = copy.getComponent<Counter>();
  ObjectPoolController::destroy(copy);
  ObjectPoolController::instantiate(t);
  EXPECT_EQ(counter->poolActivated, 0);
  EXPECT_EQ(counter->poolDeactivated, 0);

  // The flags are changed on the template after the copy was made, and the next parking already
  // follows them. The settings that count are therefore the template's, not the ones the copy was
  // created with.
  t.getComponent<PoolableObject>()->sendPoolableActivateDeactivateMessages = true;
  t.getComponent<PoolableObject>()->useReflectionInsteadOfMessages = true;
  ObjectPoolController::destroy(copy);
  EXPECT_EQ(counter->poolDeactivated, 1);
  ObjectPoolController::instantiate(t);
  EXPECT_EQ(counter->poolActivated, 1);
}

TEST_F(ObjectPoolTest, PreloadParksTheMissingCopiesOnceWithoutNotifications) {
  auto& t = makePoolable("Spark");
  // Five copies are asked for against a limit of two, and all five are made. The second preload
  // finds none missing (5 - 5 = 0) and adds nothing.
  t.getComponent<PoolableObject>()->preloadCount = 5;
  t.getComponent<PoolableObject>()->maxPoolSize = 2;
  t.addComponent<Counter>();
  ObjectPoolController::preload(t);
  auto* pool = ObjectPoolController::findPool(t);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->elementCount(), 5) << "the pool size does not limit preloading";
  EXPECT_FALSE(ObjectPoolController::isDuringPreload());
  ObjectPoolController::preload(t);
  EXPECT_EQ(pool->elementCount(), 5);
  auto& hidden = *pool->hiddenParent();
  ASSERT_EQ(hidden.childCount(), 5);
  // Preloaded copies are parked but unused: the usage count is 0 and no destruction message was
  // sent, although parking a used copy does send one.
  for (auto* child : hidden.children()) {
    EXPECT_TRUE(child->sceneObject().getComponent<PoolableObject>()->isDeactivated());
    EXPECT_EQ(child->sceneObject().getComponent<PoolableObject>()->getUsageCount(), 0);
    EXPECT_EQ(child->sceneObject().getComponent<Counter>()->destroys, 0);
  }
}

TEST_F(ObjectPoolTest, PreloadOfATemplateWithoutPoolMarkerWarnsAndDoesNothing) {
  auto& t = makeTemplate("Rock");
  ObjectPoolController::preload(t);
  EXPECT_LOGGED(log(), "Can not preload because prefab 'Rock' is not poolable");
  EXPECT_EQ(ObjectPoolController::findPool(t), nullptr);
}

TEST_F(ObjectPoolTest, MisuseIsLoggedAndIgnored) {
  auto& t = makePoolable("Spark");
  auto& copy = ObjectPoolController::instantiate(t);
  ObjectPoolController::destroy(copy);
  // Cleared so that the line count below covers only the deactivation call.
  log().clear();
  copy.getComponent<PoolableObject>()->deactivateAllPoolableObjectsOfMyKind();
  EXPECT_EQ(log().lines().size(), 0u) << "parked copies are skipped";
  // Returning a parked copy a second time is reported and otherwise ignored; it must not fall
  // through to a real destruction, as the pool still owns the copy.
  ObjectPoolController::destroy(copy);
  EXPECT_LOGGED(log(), "Object is already in Pool");
  EXPECT_TRUE(copy.isAlive());
}

TEST_F(ObjectPoolTest, DeactivateAllParksEveryCopyInUse) {
  auto& t = makePoolable("Spark");
  auto& a = ObjectPoolController::instantiate(t);
  auto& b = ObjectPoolController::instantiate(t);
  ObjectPoolController::destroy(b);
  // A copy from another pool is in use and `b` is already parked, so the expected result of 1
  // counts `a` alone.
  ObjectPoolController::instantiate(makePoolable("Other"));
  EXPECT_EQ(a.getComponent<PoolableObject>()->deactivateAllPoolableObjectsOfMyKind(), 1);
  EXPECT_TRUE(a.getComponent<PoolableObject>()->isDeactivated());
}

TEST_F(ObjectPoolTest, ACopyDestroyedByTheEngineLeavesItsPool) {
  auto& t = makePoolable("Spark");
  auto& copy = ObjectPoolController::instantiate(t);
  // This goes round the pool, which still has to drop its entry: the count falls to 0. If the
  // entry stayed, a later instantiate() could hand out a dead object.
  engine::destroyImmediate(copy);
  EXPECT_EQ(ObjectPoolController::findPool(t)->elementCount(), 0);
  auto& fresh = ObjectPoolController::instantiate(t);
  EXPECT_TRUE(fresh.getComponent<PoolableObject>()->isPooledInstance());
}

TEST_F(ObjectPoolTest, PersistentPoolsParkUnderTheRootThatSurvivesSceneLoads) {
  auto& t = makePoolable("Music");
  // Set before the first copy is made, so that the pool is created with the setting and parks
  // under the persistent root.
  t.getComponent<PoolableObject>()->doNotDestroyOnLoad = true;
  auto& copy = ObjectPoolController::instantiate(t);
  ObjectPoolController::destroy(copy);
  engine::Transform* root = copy.transform().parent()->parent();
  EXPECT_EQ(root->sceneObject().name(), "PersistentObjectPools");
  EXPECT_EQ(root->sceneObject().scene().name(), engine::SceneManager::kPersistentSceneName);
  // Taken without a parent it joins the active scene again.
  ObjectPoolController::instantiate(t);
  EXPECT_EQ(copy.scene(), engine().scenes().activeScene());
}

TEST_F(ObjectPoolTest, PoolableReferenceTurnsNullOnceTheCopyWentBackEvenAfterReuse) {
  auto& t = makePoolable("Bullet");
  t.addComponent<Counter>();
  auto& copy = ObjectPoolController::instantiate(t);
  PoolableReference<Counter> ref(copy.getComponent<Counter>());
  EXPECT_EQ(ref.get(), copy.getComponent<Counter>());
  ObjectPoolController::destroy(copy);
  // The same component is alive and active again, so a plain pointer would look valid here. The
  // reference must still give null, because it was taken during an earlier use of the copy.
  ObjectPoolController::instantiate(t);
  EXPECT_EQ(ref.get(), nullptr);

  PoolableReference<Counter> second;
  // A reference set after the reuse belongs to the current use and is valid.
  second.set(copy.getComponent<Counter>());
  EXPECT_NE(second.get(), nullptr);
}

TEST_F(ObjectPoolTest, PoolableReferenceToAPlainComponentIsLoggedUnlessAllowed) {
  auto& o = engine::SceneObject::create("Plain");
  auto& c = o.addComponent<Counter>();
  PoolableReference<Counter> ref;
  // The pointer is stored despite the logged message, so get() still returns it. Passing true as
  // the second argument accepts a plain component without logging.
  ref.set(&c);
  EXPECT_LOGGED(log(), "Object for PoolableReference must be poolable");
  EXPECT_EQ(ref.get(), &c);
  log().clear();
  ref.set(&c, true);
  EXPECT_EQ(log().lines().size(), 0u);
  // A reference to a plain component has no pool use to follow, but it still turns null once the
  // object is destroyed.
  engine::destroyImmediate(o);
  EXPECT_EQ(ref.get(), nullptr);
  ref.set(nullptr);
  EXPECT_EQ(ref.get(), nullptr);
}

}  // namespace
}  // namespace objtest
