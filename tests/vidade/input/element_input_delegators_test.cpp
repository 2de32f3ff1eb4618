// The selected joint's and link's input, driven by scripted mouse input: short taps ask for a
// build or toggle a frame late, a double tap on one element deletes it instead, "Delete" deletes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/bindings/root_binding.h"
#include "tests/input/remap_test_support.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/input/joint_input_delegator_remap.h"
#include "vidade/input/link_input_delegator_remap.h"
#include "vidade/vidade_types.h"

namespace vidadeinputtest {

namespace V = Vt::VavaveReriRIZ;
using V::PlayerInput::Remap::JointInputDelegator_Remap;
using V::PlayerInput::Remap::LinkInputDelegator_Remap;

// Feeds scripted mouse and key input to the joint and link delegators and notes in a journal what
// they ask for. The selection bindings tell a delegator which element a tap is meant for, and the
// tests set them directly instead of pointing at anything. A delegator has to be active and
// registered before it reacts. Tap requests come a little after the input, so the tests step some
// frames further before they read the journal.
class TestJointSelection final : public Vt::Essentials::RootBinding<engine::Ref<V::VidadeJoint>> {
  ENGINE_TYPE(TestJointSelection, "Tests.TestJointSelection", Vt::Essentials::RootBinding<engine::Ref<V::VidadeJoint>>)
 public:
  static void reflect(engine::TypeBuilder<TestJointSelection>& t) { (void)t; }
};
class TestLinkSelection final : public Vt::Essentials::RootBinding<engine::Ref<V::VidadeLinkComponent>> {
  ENGINE_TYPE(TestLinkSelection, "Tests.TestLinkSelection", Vt::Essentials::RootBinding<engine::Ref<V::VidadeLinkComponent>>)
 public:
  static void reflect(engine::TypeBuilder<TestLinkSelection>& t) { (void)t; }
};

class ElementInputDelegatorsTest : public remaptest::RemapInputTest {
 protected:
  void SetUp() override {
    RemapInputTest::SetUp();
    registerVidadeTypes(app().types());
    app().types().add<TestJointSelection>();
    app().types().add<TestLinkSelection>();
    // Everything is switched off first so that no other category can react to the same button.
    player().disableAllMaps();
    player().enableCategory("Construction");
    jointSelection = &make<TestJointSelection>("JointSelection");
    linkSelection = &make<TestLinkSelection>("LinkSelection");
    // The ids are chosen by hand so that a test can name the element a delegator remembers, such
    // as 12 for this second joint.
    jointA = &element<V::VidadeJoint>("JointA", 11);
    jointB = &element<V::VidadeJoint>("JointB", 12);
    link = &element<V::VidadeLinkComponent>("Link", 21);
    step(2);
  }
  template <class T>
  T& element(const std::string& name, int id) {
    auto& o = engine::SceneObject::create(name);
    // The elements stay inactive for the whole test. They serve as selections with an id and need
    // no bridge around them.
    o.setActive(false);
    T& e = o.addComponent<T>();
    e.initElement(false, id);
    return e;
  }
  JointInputDelegator_Remap& joints() {
    auto& d = add<JointInputDelegator_Remap>("JointDelegator");
    // The binding and the listeners are in place before the object is switched on and before
    // Register() lets input through.
    d.selectedJointBinding = jointSelection;
    d.StartBuildPressed.add([this] { journal.push_back("build"); });
    d.DeleteJointPressed.add([this] { journal.push_back("delete"); });
    d.sceneObject().setActive(true);
    step(2);
    d.Register();
    return d;
  }
  LinkInputDelegator_Remap& links() {
    auto& d = add<LinkInputDelegator_Remap>("LinkDelegator");
    d.selectedLinkBinding = linkSelection;
    d.ToggleLinkPressed.add([this] { journal.push_back("toggle"); });
    d.DeleteLinkPressed.add([this] { journal.push_back("delete"); });
    d.sceneObject().setActive(true);
    step(2);
    d.Register();
    return d;
  }
  void select(V::VidadeJoint* j) {
    jointSelection->setImmediate(engine::Ref<V::VidadeJoint>(j));
    // Draining delivers the new selection before the next input, so a following tap belongs to
    // this joint.
    drain();
  }
  // Left button (mapped to "Build", "Toggle" and "DeleteTap") held for `frames` frames.
  void click(int frames) {
    app().input().mouseMove({400, 400}).mouseButton(0, true);
    // The release takes one more frame, so click(3) lasts 4 frames in all.
    step(frames);
    app().input().mouseButton(0, false);
    step();
  }
  TestJointSelection* jointSelection = nullptr;
  TestLinkSelection* linkSelection = nullptr;
  V::VidadeJoint* jointA = nullptr;
  V::VidadeJoint* jointB = nullptr;
  V::VidadeLinkComponent* link = nullptr;
  std::vector<std::string> journal;
};

// The left button is also "BuildSwipe", whose short hold asks for a build on its own.
TEST_F(ElementInputDelegatorsTest, APressAsksForABuildFromTheHoldAndAShortTapOnceMoreOnRelease) {
  joints();
  select(jointA);
  // The button is pressed by hand here because click() would leave no chance to look between the
  // hold and the release.
  app().input().mouseMove({400, 400}).mouseButton(0, true);
  step(3);
  EXPECT_EQ(journal, std::vector<std::string>{"build"}) << "the swipe hold";
  app().input().mouseButton(0, false);
  step(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"build", "build"})) << "the tap release";
  journal.clear();
  click(40);  // about 0.66 s: no tap, only the hold
  // Long enough for a late tap request to show up if the long press had wrongly counted as a tap.
  step(30);
  EXPECT_EQ(journal, std::vector<std::string>{"build"});
}

TEST_F(ElementInputDelegatorsTest, ADoubleTapOnOneJointDeletesItAndOnTwoJointsDeletesNothing) {
  auto& d = joints();
  select(jointA);
  click(3);
  click(3);
  step(3);
  ASSERT_FALSE(journal.empty());
  // The hold and the first tap have already left build requests, so the test looks at the last
  // entry and counts the deletions.
  EXPECT_EQ(journal.back(), "delete") << "the second tap's build request is dropped";
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "delete"), 1);
  // -1 means that no element is waiting for a second tap, so a third tap cannot delete again.
  EXPECT_EQ(d.deletePreparedElementId(), -1);

  // Otherwise the next click would count as the second tap of the pair above.
  step(60);  // past the double-press window
  journal.clear();
  click(3);
  // The timing matches the double tap above and the selected joint is the one difference, so it
  // must be what prevents the deletion.
  select(jointB);
  click(3);
  step(3);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "delete"), 0);
  EXPECT_EQ(d.deletePreparedElementId(), 12) << "the second tap prepares the other joint";
}

TEST_F(ElementInputDelegatorsTest, TheDeleteButtonDeletesAtOnceOnlyWhileRegistered) {
  auto& d = joints();
  select(jointA);
  app().input().keyDown(engine::Key::Backspace);
  step();
  // Unlike a tap, the button has nothing to wait for, so one step is enough.
  EXPECT_EQ(journal, std::vector<std::string>{"delete"}) << "in the frame of the press";
  app().input().keyUp(engine::Key::Backspace);
  step();
  d.UnRegister();
  journal.clear();
  app().input().keyDown(engine::Key::Backspace);
  step();
  app().input().keyUp(engine::Key::Backspace);
  // The extra frames give a delayed request time to appear before the journal is checked.
  step(2);
  EXPECT_TRUE(journal.empty());
}

TEST_F(ElementInputDelegatorsTest, ALinkTapTogglesAndADoubleTapWithoutASelectionDeletesNothing) {
  links();
  // Set here directly because select() takes a joint.
  linkSelection->setImmediate(engine::Ref<V::VidadeLinkComponent>(link));
  drain();
  click(3);
  step(2);
  EXPECT_EQ(journal, std::vector<std::string>{"toggle"});
  // Lets the first tap expire, so that the two clicks below form a pair of their own.
  step(60);
  journal.clear();
  // With nothing selected there is no element that both taps could share, so the double tap has
  // nothing to delete.
  linkSelection->setImmediate({});
  drain();
  click(3);
  click(3);
  step(2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "delete"), 0);
}

}  // namespace vidadeinputtest
