// Instantiation through the framework (inactive until placed and named, activation through the
// start lock), framework names, component searches and name parsers, and timed destruction.
#include "framework/objects/scene_object_helper.h"

#include <gtest/gtest.h>

#include "engine/core/rect_transform.h"
#include "framework/lifecycle/initializer.h"
#include "framework/objects/destroy_in_seconds.h"
#include "framework/objects/shadow_prefab.h"
#include "tests/framework/objects/objects_test_support.h"

namespace objtest {
namespace {

using Vt::Essentials::ActivationType;
using Vt::Essentials::DestroyInSeconds;
using Vt::Essentials::Initializer;
using Vt::Essentials::PoolableObject;
using Vt::Essentials::SceneObjectHelper;
// The tests drive the helper with templates from the fixture and with plain scene objects, then
// read back names, transforms and active flags. Counter shows whether a copy's lifecycle has
// begun, because its creates rises in onCreate. The start lock is shared static state, so tests
// also check that its count and its pending activations are back at zero: a lock left behind would
// hold up later activations. This constant is the prefix the helper puts before the names of its
// copies.
const std::string kDeg = "\xC2\xB0";

class SceneObjectHelperTest : public ObjectsTest {};

TEST_F(SceneObjectHelperTest, AnActiveTemplateGivesAnActiveCopyWithTheFrameworkNameAndStaysActive) {
  auto& door = makeTemplate("Door");
  door.addComponent<Counter>();
  auto& copy = SceneObjectHelper::instantiate(door);
  EXPECT_EQ(copy.name(), kDeg + "Door");
  EXPECT_TRUE(copy.activeInHierarchy());
  // Exactly one creation: the copy is activated once, after it has been set up, and not switched
  // on and off along the way.
  EXPECT_EQ(copy.getComponent<Counter>()->creates, 1);
  // The copy starts out inactive although its template is active, and the template must show no
  // trace of that afterwards.
  EXPECT_TRUE(door.activeSelf());
  EXPECT_EQ(Initializer::lockCount(), 0);
}

TEST_F(SceneObjectHelperTest, ActivationTypeDecidesWhetherTheCopyIsActivated) {
  struct Case {
    bool templateActive;
    ActivationType activation;
    bool copyActive;
  };
  // Rows one and three share an inactive template, so the activation type alone makes the
  // difference between them. Rows two and four do the same for an active one.
  const Case cases[] = {
      {false, ActivationType::OnlyIfPrefabIsActive, false}, {true, ActivationType::OnlyIfPrefabIsActive, true},
      {false, ActivationType::AlwaysActivate, true},        {true, ActivationType::AlwaysDeactivate, false},
  };
  for (const Case& c : cases) {
    auto& t = makeTemplate("T");
    t.setActive(c.templateActive);
    // The activation type is the last parameter, so the placement and name before it are passed as
    // not given.
    auto& copy = SceneObjectHelper::instantiate(t, nullptr, std::nullopt, std::nullopt, std::nullopt, {}, c.activation);
    EXPECT_EQ(copy.activeSelf(), c.copyActive) << static_cast<int>(c.activation) << " " << c.templateActive;
    // The template's flag has to come back as it was, false as well as true; forcing it to true
    // after copying would fail in the first and third rows.
    EXPECT_EQ(t.activeSelf(), c.templateActive);
  }
}

TEST_F(SceneObjectHelperTest, UnderTheCallersLockTheCopyWaitsForTheRelease) {
  auto& t = makeTemplate("Row");
  t.addComponent<Counter>();
  engine::SceneObject* copy = nullptr;
  {
    // The helper takes the same lock inside this one, so its own release does not bring the count
    // to zero and the copy stays pending.
    auto lock = Initializer::lock();
    copy = &SceneObjectHelper::instantiate(t);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->getComponent<Counter>()->creates, 0);
  }
  // Leaving the scope released the last lock, and the activation ran within that release; no frame
  // was stepped.
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_EQ(copy->getComponent<Counter>()->creates, 1);
}

TEST_F(SceneObjectHelperTest, NamesPlacementAndParent) {
  auto& t = makeTemplate("Row");
  t.transform().setLocalPosition({1, 2, 3});
  t.transform().setLocalScale({2, 2, 2});
  auto& parent = engine::SceneObject::create("List");
  parent.transform().setPosition({10, 0, 0});

  auto& named = SceneObjectHelper::instantiate(t, &parent.transform(), std::nullopt, std::nullopt, std::nullopt, "Row 3");
  EXPECT_EQ(named.name(), "Row 3");
  EXPECT_EQ(named.transform().parent(), &parent.transform());
  // The parent stands at x = 10. Had the world position been kept instead, the local x would be 1
  // - 10 = -9.
  EXPECT_EQ(named.transform().localPosition(), (engine::Vec3{1, 2, 3})) << "local values are kept under the parent";
  EXPECT_EQ(named.transform().localScale(), (engine::Vec3{2, 2, 2}));

  // A given position is taken as local to the parent, so the copy stands at x = 15 in the world,
  // and a given scale replaces the template's 2 by 1 instead of multiplying it.
  auto& placed = SceneObjectHelper::instantiate(t, &parent.transform(), engine::Vec3{5, 0, 0}, std::nullopt,
                                                engine::Vec3{1, 1, 1});
  EXPECT_EQ(placed.transform().localPosition(), (engine::Vec3{5, 0, 0}));
  EXPECT_EQ(placed.transform().localScale(), (engine::Vec3{1, 1, 1}));

  auto& late = SceneObjectHelper::instantiateLateLoaded(t);
  // This way of instantiating leaves the plain template name, with neither the prefix nor a clone
  // suffix.
  EXPECT_EQ(late.name(), "Row");
}

TEST_F(SceneObjectHelperTest, APooledCopyKeepsItsSerialBehindTheCloneSuffix) {
  auto& t = makePoolable("Bullet");
  auto& copy = SceneObjectHelper::instantiate(t);
  // The serial follows "(Clone)", so the suffix is no longer at the end of the name and the naming
  // step, which cuts it only there, leaves it in place.
  EXPECT_EQ(copy.name(), kDeg + "Bullet(Clone)1");
  // For a pooled copy destroy means giving it back: the object is deactivated and stays alive, so
  // the reference may still be used below.
  EXPECT_TRUE(SceneObjectHelper::destroy(copy));
  EXPECT_FALSE(copy.activeSelf());
  auto& again = SceneObjectHelper::instantiate(t);
  // The same object comes out of the pool again, and its usage count of 2 stands for the two times
  // it was handed out.
  EXPECT_EQ(&again, &copy);
  EXPECT_TRUE(again.activeInHierarchy());
  EXPECT_EQ(again.getComponent<PoolableObject>()->getUsageCount(), 2);
}

TEST_F(SceneObjectHelperTest, UiLayoutCopiesGetTheirRectangleFromTheArguments) {
  auto& t = makeTemplate("Label");
  // The pairs are the pivot first, then the anchors, with {1, 1} as anchorMax, then the anchored
  // position and the size.
  auto& copy = SceneObjectHelper::instantiateWithRectTransform(t, nullptr, {0, 1}, {0, 0}, {1, 1}, {4, 5}, {30, 40});
  auto* rt = copy.rectTransform();
  // The template was given no rect transform, so the copy must have received one; the assert also
  // guards the reads below.
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->pivot(), (engine::Vec2{0, 1}));
  EXPECT_EQ(rt->anchorMax(), (engine::Vec2{1, 1}));
  EXPECT_EQ(rt->anchoredPosition(), (engine::Vec2{4, 5}));
  EXPECT_EQ(rt->sizeDelta(), (engine::Vec2{30, 40}));

  auto& ui = makeTemplate("Panel");
  ui.addRectTransform();
  auto& panel = SceneObjectHelper::instantiate(ui, nullptr, engine::Vec3{7, 8, 9});
  // For a copy with a rect transform the position argument ends up as the anchored position: x and
  // y give (7, 8), and the z of 9 has no place in a Vec2.
  EXPECT_EQ(panel.rectTransform()->anchoredPosition(), (engine::Vec2{7, 8}));
}

TEST_F(SceneObjectHelperTest, CreateEmptyIsActiveNamedAndPlaced) {
  auto& parent = engine::SceneObject::create("Root");
  // The position is local to the parent, as with instantiate.
  auto& e = SceneObjectHelper::createEmpty("Holder", &parent.transform(), engine::Vec3{1, 0, 0});
  EXPECT_EQ(e.name(), "Holder");
  EXPECT_TRUE(e.activeSelf());
  EXPECT_EQ(e.transform().parent(), &parent.transform());
  EXPECT_EQ(e.transform().localPosition(), (engine::Vec3{1, 0, 0}));
  auto& unnamed = SceneObjectHelper::createEmpty("");
  EXPECT_EQ(unnamed.name(), kDeg);
}

// A component whose copy fails, to break instantiation half way.
class FailsToCopy : public engine::HostBehaviour {
  ENGINE_TYPE(FailsToCopy, "Tests.Objects.FailsToCopy", engine::HostBehaviour)

 public:
  // Lets the template hold the component; the failure is kept for the copy constructor, which runs
  // when the template is instantiated.
  FailsToCopy() = default;
  // Throws after the base part has been copied, so the failure comes in the middle of making the
  // copy, while the helper holds the lock.
  FailsToCopy(const FailsToCopy& o) : engine::HostBehaviour(o) { throw std::runtime_error("copy failed"); }
};

TEST_F(SceneObjectHelperTest, AFailingCopyReleasesTheLockRestoresTheTemplateAndReachesTheCaller) {
  auto& t = makeTemplate("Broken");
  t.addComponent<FailsToCopy>();
  EXPECT_THROW(SceneObjectHelper::instantiate(t), std::runtime_error);
  // The error leaves through the helper, which must undo its state on the way: the lock is
  // released, the template is active again, and no half-made copy is left waiting for activation.
  EXPECT_EQ(Initializer::lockCount(), 0);
  EXPECT_TRUE(t.activeSelf());
  EXPECT_EQ(Initializer::pendingActivationCount(), 0u);
}

TEST_F(SceneObjectHelperTest, FixInstanceNameTable) {
  // One suffix is cut from the very end and the prefix is added if it is not there yet.
  // "Door(Clone)7" keeps its suffix because the 7 comes after it.
  const std::pair<std::string, std::string> cases[] = {
      {"Door(Clone)", kDeg + "Door"},
      {kDeg + "Door", kDeg + "Door"},
      {"Door(Clone)(Clone)", kDeg + "Door(Clone)"},
      {"Door(Clone)7", kDeg + "Door(Clone)7"},
      {"", kDeg},
  };
  for (const auto& [in, out] : cases) {
    auto& o = engine::SceneObject::create(in);
    SceneObjectHelper::fixInstanceName(o);
    EXPECT_EQ(o.name(), out) << in;
    // Such a result still ends in a suffix, so another call would cut that too: "°Door(Clone)"
    // would become "°Door". The repeat check holds for the other rows only.
    if (out.ends_with("(Clone)")) continue;
    SceneObjectHelper::fixInstanceName(o);
    EXPECT_EQ(o.name(), out) << "repeatable: " << in;
  }
  // Gives the framework name from a string alone, which lets callers look for an instance without
  // having one.
  EXPECT_EQ(SceneObjectHelper::getInstanceName("Music"), kDeg + "Music");
}

TEST_F(SceneObjectHelperTest, NamePostfixParsing) {
  struct Case {
    std::string name;
    std::optional<int> number;
    std::optional<std::string> stem;
  };
  // The number is the run of digits at the end and the stem is the run of non-digits right before
  // it, so "a1b2" gives 2 and "b", and the leading "a1" is dropped. A name without trailing digits
  // still has a stem, and one made of digits alone has a number but no stem.
  const Case cases[] = {
      {"Slot12", 12, "Slot"},  {"Enemy12", 12, "Enemy"}, {"a1b2", 2, "b"},  {"Slot", std::nullopt, "Slot"},
      {"123", 123, std::nullopt}, {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    auto& o = engine::SceneObject::create(c.name);
    if (c.number) {
      EXPECT_EQ(SceneObjectHelper::parseIntPostfix(o), *c.number) << c.name;
    } else {
      // Caught by hand since the message is checked as well as the type. ADD_FAILURE records the
      // miss without leaving the test, so the remaining rows still run.
      try {
        SceneObjectHelper::parseIntPostfix(o);
        ADD_FAILURE() << "no error for " << c.name;
      } catch (const engine::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "The SceneObject does not carry an integer postfix in its name!");
      }
    }
    if (c.stem) {
      EXPECT_EQ(SceneObjectHelper::parseNameWithoutPostfix(o), *c.stem) << c.name;
    } else {
      try {
        SceneObjectHelper::parseNameWithoutPostfix(o);
        ADD_FAILURE() << "no error for " << c.name;
      } catch (const engine::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "The SceneObject does not carry a name!");
      }
    }
  }
  // The digits are found but exceed the int maximum of 2147483647, which is a format error and not
  // the error for a missing postfix.
  auto& huge = engine::SceneObject::create("Slot99999999999");
  EXPECT_THROW(SceneObjectHelper::parseIntPostfix(huge), engine::FormatError);
}

TEST_F(SceneObjectHelperTest, ComponentSearchesGoDepthFirstAndSkipInactiveOnlyWhenAsked) {
  auto& root = engine::SceneObject::create("Root");
  auto& a = engine::SceneObject::create("A", &root.transform());
  auto& hidden = engine::SceneObject::create("Hidden", &a.transform());
  auto& b = engine::SceneObject::create("B", &root.transform());
  auto& ca = a.addComponent<Counter>();
  auto& ch = hidden.addComponent<Counter>();
  auto& cb = b.addComponent<Counter>();
  hidden.setActive(false);
  // Hidden lies under A, so depth first gives A, Hidden, B; going level by level would give A, B,
  // Hidden.
  EXPECT_EQ(SceneObjectHelper::findComponentsRecursive<Counter>(root), (std::vector<Counter*>{&ca, &ch, &cb}));
  EXPECT_EQ(SceneObjectHelper::findComponentsRecursive<Counter>(root, false), (std::vector<Counter*>{&ca, &cb}));
  // The non-recursive search looks at the root's own components, and the counters all sit on its
  // descendants.
  EXPECT_EQ(SceneObjectHelper::findFirstComponent<Counter>(root), nullptr);
  EXPECT_EQ(SceneObjectHelper::findFirstComponentRecursive<Counter>(root), &ca);
  std::function<bool(Counter*)> notA = [&](Counter* c) { return c != &ca; };
  // A's counter is rejected by the predicate, but the search still goes down into A's children and
  // finds the one on Hidden.
  EXPECT_EQ(SceneObjectHelper::findFirstComponentRecursive<Counter>(root, notA), &ch);
  // Both filters together: the predicate drops A, skipping inactive objects drops Hidden, and B
  // remains.
  EXPECT_EQ(SceneObjectHelper::findFirstComponentRecursive<Counter>(root, notA, false), &cb);
  // Asking for the base class finds the derived Counter too.
  EXPECT_EQ(SceneObjectHelper::findComponents<engine::HostBehaviour>(a).size(), 1u);
}

TEST_F(SceneObjectHelperTest, DestroyInSecondsWithZeroDestroysInTheFirstFrameOnce) {
  auto& o = engine::SceneObject::create("Shot");
  o.addComponent<DestroyInSeconds>();
  // This record is held apart from the object, so it can still be read once the object is gone.
  auto life = o.liveness();
  step();
  // A second frame would bring out a repeated destroy, which should show as an error in the log.
  step();
  EXPECT_FALSE(life->alive);
  EXPECT_EQ(log().countOfType(engine::LogType::Error), 0);
}

TEST_F(SceneObjectHelperTest, DestroyInSecondsWaitsAndCanDestroyAnotherObject) {
  auto& target = engine::SceneObject::create("Target");
  auto& o = engine::SceneObject::create("Timer");
  // Kept inactive until its fields are set, so the timer does not start with the default delay and
  // destroy its own object.
  o.setActive(false);
  auto& d = o.addComponent<DestroyInSeconds>();
  d.seconds = 1000.0f;
  d.transformOverride = &target.transform();
  auto targetLife = target.liveness();
  o.setActive(true);
  step(3);
  EXPECT_TRUE(targetLife->alive);
  // Shortened while the timer is already running: the delay is read again during the wait, not
  // fixed when it starts.
  d.seconds = 0.0f;
  step(2);
  EXPECT_FALSE(targetLife->alive);
  // With an override the other object is destroyed in place of the timer's own.
  EXPECT_TRUE(o.isAlive());
}

TEST_F(SceneObjectHelperTest, AShadowPrefabTurnsIntoACopyOfItsTemplate) {
  auto& t = makeTemplate("Lamp");
  t.addComponent<Counter>();
  t.transform().setLocalPosition({3, 0, 0});
  auto& parent = engine::SceneObject::create("Room");
  auto& placeholder = engine::SceneObject::create("Lamp (Left)", &parent.transform());
  // The component has to know its template before it becomes active, because it does its replacing
  // then.
  placeholder.setActive(false);
  auto& shadow = placeholder.addComponent<Vt::Essentials::ShadowPrefab::ShadowPrefab>();
  shadow.prefab = &t;
  auto placeholderLife = placeholder.liveness();
  placeholder.setActive(true);
  step(2);
  EXPECT_FALSE(placeholderLife->alive);
  // One child means the placeholder has left and the copy has taken its place under the same
  // parent.
  ASSERT_EQ(parent.transform().childCount(), 1);
  auto& copy = parent.transform().child(0).sceneObject();
  EXPECT_EQ(copy.name(), "Lamp (Left)");
  EXPECT_NE(copy.getComponent<Counter>(), nullptr);
  // The name comes from the placeholder, but the position is the template's; the placeholder was
  // given none.
  EXPECT_EQ(copy.transform().localPosition(), (engine::Vec3{3, 0, 0}));
}

}  // namespace
}  // namespace objtest
