/*
 * Checks what a copy made from a template takes over and when its callbacks run. Templates live in
 * the application's store and stay inactive in the hierarchy. Instantiating one copies its objects
 * and components, points references within the tree at the copy, and then activates the copy
 * unless the template is switched off or the caller defers it. The Probe component writes its
 * callbacks to a shared journal, which the tests read to see what ran and in which order.
 */
#include <gtest/gtest.h>

#include "engine/core/rect_transform.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"
#include "probe.h"

using namespace engine;
using enginetest::journal;
using enginetest::Probe;

namespace {

// Holds one reference of each kind a copy has to treat differently, and a plain number that is
// just carried over.
class Door : public HostBehaviour {
  ENGINE_TYPE(Door, "Test.Door", HostBehaviour)
 public:
  Ref<Transform> hinge;          // inside the template
  Ref<SceneObject> outside;      // a scene object outside it
  std::vector<Ref<Door>> peers;  // itself, through a container
  int code = 0;
};

class Clone : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The journal outlives a single test, so entries from an earlier one are dropped first.
    journal().clear();
    startEmpty();
  }
};

TEST_F(Clone, ReferencesIntoTheTreeFollowTheCopyAndOutsideOnesStay) {
  SceneObject& world = SceneObject::create("World");
  app().templates().add("Door", [&](SceneObject& root) {
    // The hinge is made as a child of the root, so the reference to it lies inside the copied
    // tree.
    SceneObject& hinge = SceneObject::createIn(*root.sceneRecord(), "Hinge", &root.transform());
    auto& d = root.addComponent<Door>();
    d.hinge = Ref<Transform>(hinge.transform());
    d.outside = Ref<SceneObject>(world);
    d.peers.push_back(Ref<Door>(d));
    d.code = 7;
  });
  SceneObject* copy = instantiate("Door");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Door(Clone)");
  auto* d = copy->getComponent<Door>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->code, 7);
  // The reference must lead to the copy's own child, not to the hinge of the template.
  EXPECT_EQ(d->hinge.get(), copy->transform().find("Hinge"));
  EXPECT_EQ(d->outside.get(), &world);
  ASSERT_EQ(d->peers.size(), 1u);
  // The reference to itself is redirected as well, even though it sits in a vector.
  EXPECT_EQ(d->peers[0].get(), d);
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_FALSE(app().templates().get("Door")->activeInHierarchy());
  EXPECT_EQ(copy->transform().find("Hinge")->sceneObject().name(), "Hinge");
}

TEST_F(Clone, InactiveTemplateGivesInactiveCopyWithoutCallbacks) {
  SceneObject& t = app().templates().createTemplate("Box");
  t.addComponent<Probe>();
  t.setActive(false);
  SceneObject& copy = instantiate(t);
  // The copy takes over the template's own active flag. Its create and enable callbacks wait until
  // it is first switched on.
  EXPECT_FALSE(copy.activeSelf());
  EXPECT_TRUE(journal().empty());
  copy.setActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"probe.create", "probe.enable"}));
}

TEST_F(Clone, TemplateGetsNoCallbacksAndCopyRunsActivationAtOnce) {
  SceneObject& t = app().templates().createTemplate("Box");
  t.addComponent<Probe>();
  t.setActive(true);
  // Even an active template gets no callbacks when a frame runs.
  step(1);
  EXPECT_TRUE(journal().empty());
  instantiate(t);
  // No step is needed here: create and enable have both run by the time instantiate returns.
  EXPECT_EQ(journal(), (std::vector<std::string>{"probe.create", "probe.enable"}));
}

TEST_F(Clone, CopyUnderParentKeepsLocalPlacementAndRectTransformData) {
  SceneObject& parent = SceneObject::create("Parent");
  parent.transform().setLocalPosition({10, 0, 0});
  SceneObject& t = app().templates().createTemplate("Panel");
  RectTransform& rt = t.addRectTransform();
  rt.setSizeDelta({30, 40});
  rt.setLocalPosition({1, 2, 3});
  SceneObject& copy = instantiate(t, &parent.transform());
  ASSERT_NE(copy.rectTransform(), nullptr);
  EXPECT_EQ(copy.rectTransform()->sizeDelta(), Vec2(30, 40));
  EXPECT_EQ(copy.transform().localPosition(), Vec3(1, 2, 3));
  // The local position is kept under the new parent, so the world x is 10 + 1 = 11.
  EXPECT_EQ(copy.transform().position(), Vec3(11, 2, 3));
  EXPECT_EQ(copy.scene(), parent.scene());
}

TEST_F(Clone, DeferredActivationWaitsForTheCaller) {
  SceneObject& t = app().templates().createTemplate("Box");
  t.addComponent<Probe>();
  InstantiateOptions o;
  o.deferActivation = true;
  SceneObject& copy = instantiate(t, o);
  // With deferral instantiate returns before any callback has run, so the caller can set the copy
  // up first and then call activateDeferred.
  EXPECT_TRUE(journal().empty());
  activateDeferred(copy);
  EXPECT_EQ(journal(), (std::vector<std::string>{"probe.create", "probe.enable"}));
}

TEST_F(Clone, UnknownTemplateLogsAndGivesNull) {
  // An unknown name gives a null pointer and an error in the log, not an exception.
  EXPECT_EQ(instantiate("Nope"), nullptr);
  EXPECT_TRUE(log().contains("Nope", LogType::Error));
}

}  // namespace
