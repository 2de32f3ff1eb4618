// The link being built, driven by scripted input: listeners exist only while the builder is
// busy, and they follow the pointer type.
#include "vidade/input/link_building_input_delegator_remap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/action_input.h"
#include "input/input_types.h"
#include "input/pointer/pointer_type_manager.h"
#include "tests/vidade/support/vidade_test.h"
#include "vidade/builder/vidade_builder.h"

namespace vidadetest {
namespace {

using Vt::GameSDK::PlayerInput::PointerType;
using Vt::GameSDK::PlayerInput::PointerTypeManager;
using Vt::VavaveReriRIZ::PlayerInput::Remap::LinkBuildingInputDelegator_Remap;

// Drives a real builder and input delegator with scripted mouse and keyboard input and records
// each delegator event in a shared journal as "auto", "end" or "cancel". A test first sets the
// pointer type, which decides what the delegator listens to, then calls prepare() to start a link
// at the anchor joint. Input steps follow, and the journal shows which of them got through.
// Changes to the builder or pointer type are drained before anything is checked.
class LinkBuildingDelegatorTest : public VidadeTest {
 protected:
  void SetUp() override {
    VidadeTest::SetUp();
    Vt::GameSDK::PlayerInput::registerInputTypes(app().types());
    app().types().add<LinkBuildingInputDelegator_Remap>();
    makeBridgeLevel(10000);
    ASSERT_TRUE(engine::actions::ActionInput::current().ready());
    auto& player = *engine::actions::ActionInput::current().player(0);
    // Every map goes off first, so that only the Construction category can feed the delegator.
    player.disableAllMaps();
    player.enableCategory("Construction");
    auto& o = engine::SceneObject::create("BuildInput");
    // The object stays inactive until its three components and the journal handlers are in place,
    // so activation finds them complete.
    o.setActive(false);
    manager = &o.addComponent<PointerTypeManager>();
    builder = &o.addComponent<V::VidadeBuilder>();
    delegator = &o.addComponent<LinkBuildingInputDelegator_Remap>();
    delegator->EndBuildPressed.add([this](bool autoBuild) { journal.push_back(autoBuild ? "auto" : "end"); });
    delegator->CancelPressed.add([this] { journal.push_back("cancel"); });
    o.setActive(true);
    step(2);
    drain();
    // prepare() looks this joint up by its position, so every test needs it.
    anchor({0, 0});
  }
  void prepare() {
    builder->prepareBuildingElement(jointAt({0, 0}), woodConfig);
    drain();
  }
  void key(engine::Key k) {
    app().input().keyDown(k);
    step();
    app().input().keyUp(k);
    step();
  }
  PointerTypeManager* manager = nullptr;
  V::VidadeBuilder* builder = nullptr;
  LinkBuildingInputDelegator_Remap* delegator = nullptr;
  std::vector<std::string> journal;
};

TEST_F(LinkBuildingDelegatorTest, WithKeysAndMouseItListensOnlyWhileALinkIsUnderWay) {
  manager->setLastPointerType(PointerType::MOUSE);
  key(engine::Key::Space);
  EXPECT_FALSE(delegator->IsRegistered());
  EXPECT_TRUE(journal.empty()) << "an idle builder has no end-build listeners";

  prepare();
  EXPECT_TRUE(delegator->IsRegistered());
  key(engine::Key::Space);
  // The right button cancels; Escape is left to the level's quit.
  app().input().mouseButton(1, true);
  step();
  app().input().mouseButton(1, false);
  step();
  app().input().mouseMove({300, 300}).mouseButton(0, true);
  step();
  app().input().mouseButton(0, false);
  step();
  // Three gestures give three entries: a key or button counts once for its press and release
  // together, and "end" after "cancel" shows that the listeners outlast a cancel press.
  EXPECT_EQ(journal, (std::vector<std::string>{"auto", "cancel", "end"}));

  builder->cancelBuild();
  drain();
  EXPECT_FALSE(delegator->IsRegistered());
  // Cleared so that the last check sees only the right click made after the build was cancelled.
  journal.clear();
  app().input().mouseButton(1, true);
  step();
  app().input().mouseButton(1, false);
  step();
  EXPECT_TRUE(journal.empty());
}

TEST_F(LinkBuildingDelegatorTest, AFingerEndsTheLinkOnLiftAndAPointerChangeSwapsTheListeners) {
  manager->setLastPointerType(PointerType::TOUCH);
  prepare();
  app().input().mouseMove({300, 300}).mouseButton(0, true);  // "BuildSwipe" on the mouse map as well
  step(3);
  EXPECT_TRUE(journal.empty()) << "pressing is no end with a finger";
  key(engine::Key::Space);
  EXPECT_TRUE(journal.empty()) << "no key listeners with touch";
  app().input().mouseButton(0, false);
  step();
  EXPECT_EQ(journal, std::vector<std::string>{"end"});

  journal.clear();
  manager->setLastPointerType(PointerType::CONTROLLER);  // touch keeps precedence over the mouse for a while
  drain();
  // Waits until touch no longer takes precedence; before that the switch to MOUSE might not take
  // hold, which the assertion below guards.
  step(40);
  manager->setLastPointerType(PointerType::MOUSE);
  drain();
  ASSERT_EQ(PointerTypeManager::LastPointerType(), PointerType::MOUSE);
  // There is no second prepare(): the build begun under touch is still running, so the key
  // listener must come from the pointer change.
  key(engine::Key::Space);
  EXPECT_EQ(journal, std::vector<std::string>{"auto"});
}

TEST_F(LinkBuildingDelegatorTest, WithTheMouseAReleaseEndsOnlyALinkDraggedOutWhileHeld) {
  manager->setLastPointerType(PointerType::MOUSE);
  prepare();
  // Pressed and released where the link starts: the press ends (the builder then goes on from
  // the joint), the release does nothing more.
  app().input().mouseMove({300, 300}).mouseButton(0, true);
  step();
  EXPECT_EQ(journal, std::vector<std::string>{"end"});
  app().input().mouseButton(0, false);
  step();
  EXPECT_EQ(journal, std::vector<std::string>{"end"});
  // Pressed, dragged out, released: the release ends it.
  app().input().mouseButton(0, true);
  step();
  // Moves the loose end away from the start joint at (0, 0) while the button is held, which is
  // what makes the coming release count.
  builder->updateElementEndPoint({2.0f, 0.0f}, true);
  drain();
  ASSERT_EQ(builder->buildState(), V::VidadeBuilder::BuildState::Building);
  app().input().mouseButton(0, false);
  step();
  // The first click gave one "end"; the second press and its release after the drag gave one each.
  EXPECT_EQ(journal, (std::vector<std::string>{"end", "end", "end"}));
}

}  // namespace
}  // namespace vidadetest
