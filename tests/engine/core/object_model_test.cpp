/*
 * Exercises the object model: component casts and look-ups, transforms, live references, tags,
 * layers and object descriptions. Small component classes with extra interface bases supply
 * pointers that differ from their Component pointer, so that cast results can be compared with
 * dynamic_cast. The tests create objects in the scene the fixture starts, change them through the
 * public calls and read the results back. Removal has two forms here: destroy keeps a component
 * reachable until the frame ends, so a step must follow, while destroyImmediate takes effect at
 * once.
 */
#include <gtest/gtest.h>

#include "engine/core/component_cast.h"
#include "engine/core/rect_transform.h"
#include "engine/core/tags_layers.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"
#include "probe.h"

using namespace engine;

namespace {

// An interface with no tie to the engine's types. Its virtual functions make it polymorphic, so a
// component pointer can be cast across to it with dynamic_cast.
struct Marker {
  virtual ~Marker() = default;
  virtual int id() const = 0;
};
// Marker is the second base, so its part of the object sits at another address than the Component
// part. A cast that merely reinterpreted the pointer would give the wrong address.
class Marked : public HostBehaviour, public Marker {
  ENGINE_TYPE(Marked, "Test.Marked", HostBehaviour)
 public:
  int id() const override { return 5; }
};

// An interface reached through a virtual base, on two component classes at different offsets.
struct Face {
  virtual ~Face() = default;
  virtual int face() const = 0;
};
// Adds one more step between a component and Face. FacedB reaches Face through it, while FacedA
// derives from Face directly.
struct FaceMore : virtual Face {};
class FacedA : public HostBehaviour, public virtual Face {
  ENGINE_TYPE(FacedA, "Test.FacedA", HostBehaviour)
 public:
  int face() const override { return 1; }
};
class FacedB : public HostBehaviour, public FaceMore, public Marker {
  ENGINE_TYPE(FacedB, "Test.FacedB", HostBehaviour)
 public:
  int face() const override { return 2; }
  int id() const override { return 6; }
};

class ObjectModel : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEmpty();
  }
};

// The remembered cast answers as dynamic_cast does, for every class met, in any order and
// again (a second base at an offset, a miss, the component base, a transform).
TEST_F(ObjectModel, ComponentCastAnswersAsDynamicCast) {
  SceneObject& o = SceneObject::create("O");
  Component* marked = &o.addComponent<Marked>();
  Component* probe = &o.addComponent<enginetest::Probe>();
  Component* rect = &o.addRectTransform();
  // Taken from a second object, because addRectTransform has replaced the plain transform of the
  // first.
  Component* plain = &SceneObject::create("P").transform();
  // The first round meets the classes for the first time, and later rounds ask again. Having
  // marked at both ends of the list also repeats a class after others were asked about.
  for (int round = 0; round < 3; ++round)
    for (Component* c : {marked, probe, rect, plain, marked}) {
      EXPECT_EQ(componentCast<Marker>(c), dynamic_cast<Marker*>(c)) << round;
      EXPECT_EQ(componentCast<Marked>(c), dynamic_cast<Marked*>(c)) << round;
      EXPECT_EQ(componentCast<HostBehaviour>(c), dynamic_cast<HostBehaviour*>(c)) << round;
      EXPECT_EQ(componentCast<RectTransform>(c), dynamic_cast<RectTransform*>(c)) << round;
      EXPECT_EQ(componentCast<Transform>(c), dynamic_cast<Transform*>(c)) << round;
      EXPECT_EQ(componentCast<Component>(c), c) << round;
    }
  // The comparisons above would also hold if both casts gave null, so a real hit is required here.
  ASSERT_NE(componentCast<Marker>(marked), nullptr);
  EXPECT_EQ(componentCast<Marker>(marked)->id(), 5);
  // Comparing a Marker pointer with a Component pointer needs a common type. Casting both to void*
  // compares the raw addresses, which differ because of the second base.
  EXPECT_NE(static_cast<void*>(componentCast<Marker>(marked)), static_cast<void*>(marked)) << "a base at an offset";
}

// The object's look-ups answer as a cast of each component would, for engine types and for
// interfaces beside them (virtual bases included), and skip a component being torn down.
TEST_F(ObjectModel, ComponentLookUpsFindInterfacesAsDynamicCastDoes) {
  SceneObject& o = SceneObject::create("O");
  o.addComponent<enginetest::Probe>();
  FacedA& a = o.addComponent<FacedA>();
  FacedB& b = o.addComponent<FacedB>();
  SceneObject& child = SceneObject::create("C", &o.transform());
  FacedB& deep = child.addComponent<FacedB>();
  for (int round = 0; round < 2; ++round) {
    // Two rounds, so that a repeated look-up must give the same answer as the first one.
    ASSERT_NE(o.getComponent<Face>(), nullptr);
    EXPECT_EQ(o.getComponent<Face>(), dynamic_cast<Face*>(static_cast<Component*>(&a))) << round;
    EXPECT_EQ(o.getComponent<Face>()->face(), 1);
    EXPECT_EQ(o.getComponent<FaceMore>(), dynamic_cast<FaceMore*>(static_cast<Component*>(&b)));
    // FacedA is no Marker, so the search passes over it and finds FacedB, whose id is 6.
    EXPECT_EQ(o.getComponent<Marker>()->id(), 6);
    // Results come in the order the components were added, a before b.
    EXPECT_EQ(o.getComponents<Face>(), (std::vector<Face*>{&a, &b}));
    EXPECT_EQ(o.getComponent<FacedB>(), &b);
    EXPECT_EQ(o.getComponent<Marked>(), nullptr);
    // The child has a FacedB but no FacedA, so the search goes on to the parent and finds a there.
    EXPECT_EQ(child.getComponentInParent<FacedA>(), &a);
    EXPECT_EQ(o.getComponentsInChildren<Marker>(), (std::vector<Marker*>{&b, &deep}));
    EXPECT_EQ(findObjectsOfType<FaceMore>().size(), 2u);
  }
  // From here the two destroy forms differ: a is still found until step ends the frame, after
  // which the same look-up falls to b and face() gives 2.
  destroy(a);
  EXPECT_EQ(o.getComponent<Face>(), &a) << "still there until the end of the frame";
  step();
  EXPECT_EQ(o.getComponent<Face>()->face(), 2);
  EXPECT_EQ(o.getComponents<Face>(), (std::vector<Face*>{&b}));
}

TEST_F(ObjectModel, WorldValuesFollowTheParentChain) {
  SceneObject& p = SceneObject::create("P");
  SceneObject& c = SceneObject::create("C", &p.transform());
  p.transform().setLocalPosition({1, 0, 0});
  p.transform().setLocalRotation(Quat::euler(0, 0, 90));
  p.transform().setLocalScale({2, 2, 2});
  c.transform().setLocalPosition({1, 0, 0});
  // The child's (1, 0, 0) is scaled by 2 to (2, 0, 0), turned 90 degrees about z to (0, 2, 0),
  // then moved by the parent's (1, 0, 0) to (1, 2, 0).
  EXPECT_EQ(c.transform().position(), Vec3(1, 2, 0));
  EXPECT_EQ(c.transform().lossyScale(), Vec3(2, 2, 2));
  // The point is the child's own world position, so in its local space it is the origin.
  EXPECT_EQ(c.transform().inverseTransformPoint({1, 2, 0}), Vec3(0, 0, 0));
  // Cached values refresh when an ancestor moves.
  p.transform().setLocalPosition({0, 0, 0});
  EXPECT_EQ(c.transform().position(), Vec3(0, 2, 0));
  EXPECT_TRUE(c.transform().hasChanged());
}

TEST_F(ObjectModel, SetParentKeepsWorldPlacementUnlessAskedNotTo) {
  SceneObject& p = SceneObject::create("P");
  p.transform().setLocalPosition({5, 0, 0});
  SceneObject& a = SceneObject::create("A");
  a.transform().setLocalPosition({1, 1, 0});
  a.transform().setParent(&p.transform());
  EXPECT_EQ(a.transform().position(), Vec3(1, 1, 0));
  // To stay at (1, 1, 0) in the world under a parent at (5, 0, 0), the local position becomes (1 -
  // 5, 1, 0) = (-4, 1, 0).
  EXPECT_EQ(a.transform().localPosition(), Vec3(-4, 1, 0));
  SceneObject& b = SceneObject::create("B");
  b.transform().setLocalPosition({1, 1, 0});
  b.transform().setParent(&p.transform(), false);
  // With false the local (1, 1, 0) is kept, so the object jumps to (5 + 1, 1, 0) in the world.
  EXPECT_EQ(b.transform().position(), Vec3(6, 1, 0));
  // Cycles are refused.
  p.transform().setParent(&a.transform());
  // a is already below p, so the call logs an error and p stays a root.
  EXPECT_EQ(p.transform().parent(), nullptr);
  EXPECT_TRUE(log().contains("child of itself", LogType::Error));
}

TEST_F(ObjectModel, SiblingOrderFindAndRoots) {
  SceneObject& root = SceneObject::create("Root");
  SceneObject& a = SceneObject::create("a", &root.transform());
  SceneObject& b = SceneObject::create("b", &root.transform());
  SceneObject& deep = SceneObject::create("deep", &b.transform());
  EXPECT_EQ(root.transform().find("b/deep"), &deep.transform());
  EXPECT_EQ(root.transform().find("b/none"), nullptr);
  // Moving b to the front pushes a from index 0 to 1. The root still has two children, so child(5)
  // further down is out of range and throws.
  b.transform().setSiblingIndex(0);
  EXPECT_EQ(&root.transform().child(0), &b.transform());
  EXPECT_EQ(a.transform().siblingIndex(), 1);
  EXPECT_EQ(&deep.transform().root(), &root.transform());
  EXPECT_THROW(root.transform().child(5), IndexOutOfRangeError);
  SceneObject& other = SceneObject::create("Other");
  // Roots have a sibling order too. Other was created after Root, and this puts it ahead in the
  // scene's root list.
  other.transform().setAsFirstSibling();
  EXPECT_EQ(root.scene().rootObjects().front(), &other);
}

TEST_F(ObjectModel, RectTransformReplacesTransformInPlace) {
  SceneObject& root = SceneObject::create("Root");
  SceneObject& mid = SceneObject::create("Mid", &root.transform());
  SceneObject::create("Sibling", &root.transform());
  SceneObject& leaf = SceneObject::create("Leaf", &mid.transform());
  mid.transform().setLocalPosition({3, 4, 5});
  // addRectTransform puts a new component in place of the old transform, so this reference goes
  // dead. A plain Transform reference taken before the call must not be used after it.
  Ref<Transform> old(mid.transform());
  RectTransform& rt = mid.addRectTransform();
  EXPECT_FALSE(old);
  EXPECT_EQ(&mid.transform(), &rt);
  EXPECT_EQ(rt.localPosition(), Vec3(3, 4, 5));
  EXPECT_EQ(rt.siblingIndex(), 0);
  EXPECT_EQ(rt.parent(), &root.transform());
  // The leaf must be linked to the new transform as well, or it would point at the destroyed one.
  EXPECT_EQ(leaf.transform().parent(), &rt);
  EXPECT_EQ(&mid.addRectTransform(), &rt);  // a second call changes nothing
  rt.setSizeDelta({100, 50});
  rt.setPivot({0, 0});
  EXPECT_EQ(rt.rect(), Rect(0, 0, 100, 50));
  auto corners = rt.worldCorners();
  // With the pivot at (0, 0) the rect extends from the object's position (3, 4, 5), so the far
  // corner is (3 + 100, 4 + 50, 5).
  EXPECT_EQ(corners[2], Vec3(103, 54, 5));
}

// An unset reference and one whose target was destroyed both equal null, but remain
// distinguishable: isSet stays true for the latter, and using it throws MissingReferenceError
// instead of NullReferenceError.
TEST_F(ObjectModel, RefLivenessAndEquality) {
  Ref<SceneObject> empty;
  EXPECT_TRUE(empty == nullptr);
  EXPECT_THROW(empty->name(), NullReferenceError);
  SceneObject& o = SceneObject::create("O");
  Ref<SceneObject> a(o), b(o);
  EXPECT_TRUE(a == b);
  destroyImmediate(o);
  EXPECT_TRUE(a == nullptr);
  EXPECT_TRUE(a.isSet());
  EXPECT_THROW(a->name(), MissingReferenceError);
  EXPECT_TRUE(a == empty);  // a destroyed entry equals none
}

TEST_F(ObjectModel, InterfaceQueriesUseDynamicCast) {
  SceneObject& o = SceneObject::create("O");
  o.addComponent<Marked>();
  Marker* m = o.getComponent<Marker>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->id(), 5);
  EXPECT_EQ(findObjectsOfType<Marker>().size(), 1u);
  // The search upward begins at the object itself, so it finds m without a parent.
  EXPECT_EQ(o.transform().getComponentInParent<Marker>(), m);
}

TEST_F(ObjectModel, TagsAndLayersByProjectNames) {
  SceneObject& o = SceneObject::create("O");
  o.setTag("GUICamera");
  EXPECT_TRUE(o.compareTag("GUICamera"));
  EXPECT_EQ(SceneObject::findWithTag("GUICamera"), &o);
  o.setTag("NoSuchTag");
  EXPECT_TRUE(log().contains("NoSuchTag", LogType::Error));
  // An unknown tag is refused with an error, and the previous tag stays.
  EXPECT_EQ(o.tag(), "GUICamera");
  Layers::setName(8, "Bridge");
  EXPECT_EQ(Layers::nameToLayer("Bridge"), 8);
  EXPECT_EQ(Layers::nameToLayer("Missing"), -1);
  // A mask has one bit for each named layer: UI is 5 and Bridge is 8, so the value is 32 + 256 =
  // 288.
  EXPECT_EQ(LayerMask::getMask({"UI", "Bridge"}).value, (1u << 5) | (1u << 8));
  // 40 does not fit a 32-bit layer mask; the object keeps layer 0.
  o.setLayer(40);
  EXPECT_EQ(o.layer(), 0);
}

// A component is described by its object's name with its short type name in brackets, and null
// gives a fixed text.
TEST_F(ObjectModel, ContextDescriberNamesTheObject) {
  SceneObject& o = SceneObject::create("Door");
  auto& p = o.addComponent<enginetest::Probe>();
  EXPECT_EQ(Object::describe(&p), "Door (Probe)");
  EXPECT_EQ(Object::describe(nullptr), "null");
}

}  // namespace
