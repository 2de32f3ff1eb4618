/*
 * Checks how several components vote on whether one control is interactable. Votes on an object
 * meet in a single shared handler, which keeps the control off as long as at least one voter has
 * said off, and passes the result to a selectable or, failing that, to a canvas group. The canvas
 * group form skips the handler and writes its value straight to the group, so the latest call
 * decides. Test voters take their value from a boolean binding, and drain() lets a change of that
 * binding arrive before the result is checked.
 */
#include "framework/ui/interactability/interactability.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/instantiate.h"
#include "framework/bindings/root_bindings.h"
#include "framework/ui/interactability/interactability_handler.h"
#include "tests/framework/ui/ui_test_support.h"

namespace uifw {
namespace {

using Vt::Essentials::CanvasGroupInteractability;
using Vt::Essentials::Interactability;
using Vt::Essentials::InteractabilityHandler;

// A requester without behaviour of its own.
class Voter : public Interactability<> {
  ENGINE_TYPE(Voter, "Tests.Voter", Interactability<>)
};

// Votes the bool datum of one binding on every refresh.
class BoolVoter : public Interactability<Vt::Essentials::BoolRootBinding> {
  ENGINE_TYPE(BoolVoter, "Tests.BoolVoter", Interactability<>)

 protected:
  void onServiceChanged() override {
    // Without a service no vote is cast, so a missing binding does not switch the control off.
    if (Source) setInteractable(Source->data());
  }
};

// Same reaction to the binding as BoolVoter, but through the base that writes to the canvas group
// directly, so the two forms can be compared.
class GroupSwitch : public CanvasGroupInteractability<Vt::Essentials::BoolRootBinding> {
  ENGINE_TYPE(GroupSwitch, "Tests.GroupSwitch", CanvasGroupInteractability<>)

 protected:
  void onServiceChanged() override {
    if (Source) setInteractable(Source->data());
  }
};

class InteractabilityTest : public UiFrameworkTest {
 protected:
  void SetUp() override {
    UiFrameworkTest::SetUp();
    app().types().add<Voter>();
    app().types().add<BoolVoter>();
    app().types().add<GroupSwitch>();
  }
  // Makes a named binding and gives it its value after activation. Call it before activating the
  // object that names it in SourceName, so that the service can be found.
  Vt::Essentials::BoolRootBinding& boolService(const std::string& name, bool value) {
    SceneObject& o = SceneObject::create(name, &canvas().transform());
    o.setActive(false);
    auto& b = o.addComponent<Vt::Essentials::BoolRootBinding>();
    b.setInjectName(name);
    o.setActive(true);
    b.setImmediate(value);
    return b;
  }
};

// In the first case both voters say off, so the on vote of voter 0 still leaves the control off
// until voter 1 agrees. Off votes are kept per voter and not counted: two offs from voter 0 are
// lifted by a single on.
TEST_F(InteractabilityTest, HandlerIsOnOnlyWhileNoRequesterSaysOff) {
  // Votes by requester index; the expected interactable flag after each vote.
  struct Vote {
    int requester;
    bool on;
    bool expected;
  };
  struct Case {
    const char* name;
    std::vector<Vote> votes;
  };
  const Case cases[] = {
      {"two requesters", {{0, false, false}, {1, false, false}, {0, true, false}, {1, true, true}}},
      {"repeated off counts once", {{0, false, false}, {0, false, false}, {0, true, true}}},
      {"on without off changes nothing", {{1, true, true}, {0, false, false}, {1, true, false}}},
      {"order does not matter", {{1, false, false}, {0, false, false}, {1, true, false}, {0, true, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = control("Control");
    auto& button = o.addComponent<Button>();
    auto& a = o.addComponent<Voter>();
    auto& b = o.addComponent<Voter>();
    o.setActive(true);
    step();
    Voter* voters[] = {&a, &b};
    for (const Vote& v : c.votes) {
      voters[v.requester]->setInteractable(v.on);
      EXPECT_EQ(button.interactable(), v.expected);
    }
    // In the repeated off case voter 1 casts no vote and may hold no handler, so the pointers are
    // compared only when both exist. The component count below covers every case.
    if (a.handler() && b.handler()) {
      EXPECT_EQ(a.handler(), b.handler()) << "one handler per object";
    }
    EXPECT_EQ(o.getComponents<InteractabilityHandler>().size(), 1u);
    engine::destroy(o);
    step();
  }
}

// The inversion applies to the vote before it reaches the control, so saying on registers an off
// and saying off withdraws it.
TEST_F(InteractabilityTest, InvertTurnsAnOnVoteIntoOff) {
  SceneObject& o = control("Control");
  auto& button = o.addComponent<Button>();
  auto& v = o.addComponent<Voter>();
  v.invert = true;
  o.setActive(true);
  step();
  v.setInteractable(true);
  EXPECT_FALSE(button.interactable());
  v.setInteractable(false);
  EXPECT_TRUE(button.interactable());
}

// With both a button and a canvas group on the object, just the button is switched. An object with
// neither still gets a handler, whose enabled flag drops to false while it remembers who voted
// off.
TEST_F(InteractabilityTest, SelectableWinsOverCanvasGroupAndBareHandlerKeepsItsList) {
  SceneObject& o = control("Control");
  auto& button = o.addComponent<Button>();
  auto& group = o.addComponent<CanvasGroup>();
  auto& v = o.addComponent<Voter>();
  SceneObject& bare = control("Bare", {0, 100});
  auto& bareVoter = bare.addComponent<Voter>();
  o.setActive(true);
  bare.setActive(true);
  step();

  v.setInteractable(false);
  EXPECT_FALSE(button.interactable());
  EXPECT_TRUE(group.interactable);

  bareVoter.setInteractable(false);
  ASSERT_NE(bareVoter.handler(), nullptr);
  EXPECT_FALSE(bareVoter.handler()->enabled());
  EXPECT_TRUE(bareVoter.handler()->isDisabling(&bareVoter));
  bareVoter.setInteractable(true);
  // An on vote removes the voter from the list rather than storing a vote for on, so the list is
  // empty again.
  EXPECT_EQ(bareVoter.handler()->disablerCount(), 0u);
}

// The group is the fallback target: without a selectable on the object, the same vote switches the
// group's flag in both directions.
TEST_F(InteractabilityTest, HandlerSwitchesCanvasGroupWithoutSelectable) {
  SceneObject& o = control("Panel");
  auto& group = o.addComponent<CanvasGroup>();
  auto& v = o.addComponent<Voter>();
  o.setActive(true);
  step();
  v.setInteractable(false);
  EXPECT_FALSE(group.interactable);
  v.setInteractable(true);
  EXPECT_TRUE(group.interactable);
}

// The binding supplies one vote and a plain voter another. When the flag turns false the control
// goes off, and the other voter's on cannot lift it; the binding has to turn true again.
TEST_F(InteractabilityTest, TypedFormFollowsItsServiceAfterEachChange) {
  auto& flag = boolService("Allowed", true);
  SceneObject& o = control("Control");
  auto& button = o.addComponent<Button>();
  o.addComponent<BoolVoter>().SourceName = "Allowed";
  auto& other = o.addComponent<Voter>();
  o.setActive(true);
  step(2);
  EXPECT_TRUE(button.interactable());

  flag.setImmediate(false);
  drain();
  EXPECT_FALSE(button.interactable());
  // Another requester's on vote does not override it.
  other.setInteractable(true);
  EXPECT_FALSE(button.interactable());
  flag.setImmediate(true);
  drain();
  EXPECT_TRUE(button.interactable());
}

// Here a direct call and the service overwrite each other. The flag is still false when
// setInteractable(true) turns the group on, which the voting form would not allow.
TEST_F(InteractabilityTest, CanvasGroupFormHasNoArbitration) {
  auto& flag = boolService("Allowed", false);
  SceneObject& o = control("Panel");
  auto& group = o.addComponent<CanvasGroup>();
  auto& sw = o.addComponent<GroupSwitch>();
  sw.SourceName = "Allowed";
  sw.invert = false;
  o.setActive(true);
  step(2);
  EXPECT_FALSE(group.interactable);
  // The last call wins, whoever makes it.
  sw.setInteractable(true);
  EXPECT_TRUE(group.interactable);
  // Brings the flag to true first, in line with the group, so that setting it to false afterwards
  // is a real change and is reported.
  flag.setImmediate(true);
  drain();
  EXPECT_TRUE(group.interactable);
  flag.setImmediate(false);
  drain();
  EXPECT_FALSE(group.interactable);
  sw.invert = true;
  // With invert on, false is written to the group as true. The flag itself is still false at this
  // point, so the result comes from this call.
  sw.setInteractable(false);
  EXPECT_TRUE(group.interactable);

  // Without a canvas group nothing happens.
  SceneObject& bare = control("Bare", {0, 100});
  auto& bareSwitch = bare.addComponent<GroupSwitch>();
  bare.setActive(true);
  step();
  EXPECT_EQ(bareSwitch.canvasGroup(), nullptr);
  // The call has to return without touching a group, since canvasGroup() is null here.
  bareSwitch.setInteractable(false);
}

}  // namespace
}  // namespace uifw
