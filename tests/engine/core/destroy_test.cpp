/*
 * Checks when destroyed objects and components really go away and what their references report
 * afterwards. destroy only files a request that is carried out at the end of the frame, so these
 * tests run step(1) before looking at the result; destroyImmediate acts within the call. The order
 * of callbacks is read from the shared journal that the Probe components write to, and several
 * tests clear it after their setup so that create and enable entries do not get in the way.
 */
#include <gtest/gtest.h>

#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"
#include "probe.h"

using namespace engine;
using enginetest::journal;
using enginetest::Probe;

namespace {

class Destroy : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    journal().clear();
    startEmpty();
  }
};

TEST_F(Destroy, DeferredDestroyKeepsObjectAliveUntilEndOfFrame) {
  SceneObject& o = SceneObject::create("Victim");
  auto& p = o.addComponent<Probe>();
  Ref<SceneObject> ref(o);
  Ref<Probe> pref(p);
  bool aliveInLate = false;
  p.whenFrame = [&](Probe& self) {
    // Keeps the callback from asking again while the first request is still waiting.
    if (self.sceneObject().isPendingDestroy()) return;
    destroy(self.sceneObject());
  };
  // The late callback runs after the frame callback of the same frame, so a live reference here
  // shows that the request has not been carried out yet.
  p.whenLate = [&](Probe&) { aliveInLate = bool(ref); };
  step(1);
  EXPECT_TRUE(aliveInLate);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_FALSE(pref);
  // Using a dead reference throws instead of reaching the destroyed component.
  EXPECT_THROW(pref->enabled(), MissingReferenceError);
  EXPECT_EQ(journal().back(), "probe.destroy");
}

TEST_F(Destroy, RequestsAreCarriedOutInRequestOrder) {
  SceneObject& a = SceneObject::create("A");
  SceneObject& b = SceneObject::create("B");
  b.addComponent<Probe>().label = "b";
  a.addComponent<Probe>().label = "a";
  journal().clear();
  destroy(b);
  destroy(a);
  // The first request keeps its place, so "b" is destroyed once and ahead of "a".
  destroy(b);  // a second request changes nothing
  step(1);
  std::vector<std::string> destroys;
  for (auto& l : journal())
    if (l.find(".destroy") != std::string::npos) destroys.push_back(l);
  EXPECT_EQ(destroys, (std::vector<std::string>{"b.destroy", "a.destroy"}));
}

TEST_F(Destroy, DestroyingParentDestroysChildrenPreOrderAndKillsAllRefs) {
  SceneObject& root = SceneObject::create("Root");
  SceneObject& child = SceneObject::create("Child", &root.transform());
  root.addComponent<Probe>().label = "root";
  child.addComponent<Probe>().label = "child";
  Ref<Transform> childT(child.transform());
  journal().clear();
  destroyImmediate(root);
  // The whole tree is disabled before anything in it is destroyed, and in both rounds the parent
  // comes before the child.
  EXPECT_EQ(journal(), (std::vector<std::string>{"root.disable", "child.disable", "root.destroy", "child.destroy"}));
  EXPECT_FALSE(childT);
  EXPECT_EQ(SceneObject::find("Child"), nullptr);
}

TEST_F(Destroy, DestroyImmediateOfAnotherReceiverDuringADispatchIsSkippedSafely) {
  // Two receivers of one callback walk; the first destroys the second immediately.
  SceneObject& a = SceneObject::create("A");
  SceneObject& b = SceneObject::create("B");
  auto& pa = a.addComponent<Probe>();
  pa.label = "a";
  b.addComponent<Probe>().label = "b";
  // One full frame first, so both probes are already running as receivers when the destroying
  // starts.
  step(1);
  journal().clear();
  pa.whenFrame = [&](Probe&) {
    // The lookup finds nothing once B is gone, so the callback does no harm in the later step.
    if (SceneObject* victim = SceneObject::find("B")) destroyImmediate(*victim);
  };
  step(1);
  // A was created first and its turn comes first, so B is gone before the walk reaches it: no
  // frame callback, but exactly one destroy.
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "b.frame"), 0);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "b.destroy"), 1);
  step(1);  // the list no longer holds the destroyed receiver
}

TEST_F(Destroy, ComponentDestroyLeavesObjectAndTransformCannotBeDestroyed) {
  SceneObject& o = SceneObject::create("A");
  auto& p = o.addComponent<Probe>();
  destroy(p);
  EXPECT_EQ(o.getComponent<Probe>(), &p);  // still there until the end of the frame
  step(1);
  EXPECT_EQ(o.getComponent<Probe>(), nullptr);
  // A transform cannot be taken off its object. The request is refused with an error in the log
  // and the transform stays alive.
  destroyImmediate(o.transform());
  EXPECT_TRUE(log().contains("Can't destroy Transform", LogType::Error));
  EXPECT_TRUE(o.transform().isAlive());
}

TEST_F(Destroy, InstanceIdsAreNeverReused) {
  std::int32_t first = SceneObject::create("A").instanceId();
  // The first object is gone before the second is made, so an id handed out again would show up
  // here.
  destroyImmediate(*SceneObject::find("A"));
  std::int32_t second = SceneObject::create("B").instanceId();
  EXPECT_NE(first, second);
}

}  // namespace
