// Ordered removal of components: dependants before what they require, joints before bodies.
#include "framework/objects/component_destroyer.h"

#include <gtest/gtest.h>

#include "engine/core/marker_components.h"
#include "tests/framework/objects/objects_test_support.h"

namespace objtest {
namespace {

using Vt::Essentials::ComponentDestroyer::ComponentDestroyer;

// Points at the fixture's vector while a test runs and is null otherwise, so the destructors must
// check it before they write.
std::vector<std::string>* gOrder = nullptr;

// Components that note their destruction: A requires B, D derives from A.
class NodeB : public engine::Component {
  ENGINE_TYPE(NodeB, "Tests.Destroyer.NodeB", engine::Component)
 public:
  ~NodeB() override {
    if (gOrder) gOrder->push_back("B");
  }
};
class NodeA : public engine::Component {
  ENGINE_TYPE(NodeA, "Tests.Destroyer.NodeA", engine::Component)
 public:
  // Declares the requirement that the destroyer sorts by. The engine uses it too:
  // addComponent<NodeA> brings a NodeB along, which the tests fetch with getComponent.
  static void reflect(engine::TypeBuilder<NodeA>& t) { t.require<NodeB>(); }
  ~NodeA() override {
    if (gOrder) gOrder->push_back("A");
  }
};
class NodeD : public NodeA {
  ENGINE_TYPE(NodeD, "Tests.Destroyer.NodeD", NodeA)
 public:
  // The base destructor runs after this one, so destroying a single NodeD notes D and then A.
  ~NodeD() override {
    if (gOrder) gOrder->push_back("D");
  }
};
class Hinge : public engine::Joint3D {
  ENGINE_TYPE(Hinge, "Tests.Destroyer.Hinge", engine::Joint3D)
 public:
  ~Hinge() override {
    if (gOrder) gOrder->push_back("Hinge");
  }
};
class Body : public engine::RigidBody3D {
  ENGINE_TYPE(Body, "Tests.Destroyer.Body", engine::RigidBody3D)
};

class ComponentDestroyerTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    gOrder = &order;
  }
  void TearDown() override {
    // Cleared before the base TearDown, so that components destroyed there add nothing to the
    // list.
    gOrder = nullptr;
    ObjectsTest::TearDown();
  }
  std::vector<std::string> order;
};

TEST_F(ComponentDestroyerTest, RequiredTypesIncludeInheritedDeclarations) {
  // NodeD declares nothing itself; its one entry comes from NodeA's declaration.
  auto req = ComponentDestroyer::requiredTypes(engine::typeOf<NodeD>());
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0], &engine::typeOf<NodeB>());
}

TEST_F(ComponentDestroyerTest, DependantsGoBeforeWhatTheyRequireWhateverTheListOrder) {
  auto& o = engine::SceneObject::create("O");
  auto& a = o.addComponent<NodeA>();
  auto* b = o.getComponent<NodeB>();
  // Both list orders, {B, A} and {A, B}, must give the same destruction order A, B. A fresh object
  // is needed in each round because the previous pair is gone.
  for (bool bFirst : {true, false}) {
    auto& obj = engine::SceneObject::create("O2");
    auto& a2 = obj.addComponent<NodeA>();
    auto* b2 = obj.getComponent<NodeB>();
    std::vector<engine::Component*> list =
        bFirst ? std::vector<engine::Component*>{b2, &a2} : std::vector<engine::Component*>{&a2, b2};
    order.clear();
    EXPECT_TRUE(ComponentDestroyer::destroy(list));
    // On success the caller's list is emptied, so no pointers to destroyed components are left in
    // it.
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B"})) << "B first in list: " << bFirst;
  }
  (void)a;
  (void)b;
}

TEST_F(ComponentDestroyerTest, TheJointGoesBeforeTheRigidBody) {
  auto& o = engine::SceneObject::create("O");
  auto& body = o.addComponent<engine::RigidBody3D>();
  auto& hinge = o.addComponent<Hinge>();
  std::vector<engine::Component*> list{&body, &hinge};
  // The liveness record is taken beforehand because it outlives the component; `body` itself must
  // not be touched after destroy().
  auto bodyLife = body.liveness();
  EXPECT_TRUE(ComponentDestroyer::destroy(list));
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(bodyLife->alive);
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "Hinge");
}

TEST_F(ComponentDestroyerTest, ARequiredTypeAloneIsDestroyedAndEmptyListsSucceed) {
  auto& o = engine::SceneObject::create("O");
  o.addComponent<NodeA>();
  // The NodeA on the object still requires this NodeB but is not in the list. Just the listed
  // components are destroyed, so the order holds B and no A.
  std::vector<engine::Component*> list{o.getComponent<NodeB>()};
  EXPECT_TRUE(ComponentDestroyer::destroy(list));
  EXPECT_EQ(order, (std::vector<std::string>{"B"}));
  std::vector<engine::Component*> empty;
  EXPECT_TRUE(ComponentDestroyer::destroy(empty));
}

TEST_F(ComponentDestroyerTest, TwoOfOneTypeGoInTheSameLayerLaterOneFirst) {
  auto& o = engine::SceneObject::create("O");
  auto& b1 = o.addComponent<NodeB>();
  auto& b2 = o.addComponent<NodeB>();
  auto& a = o.addComponent<NodeA>();
  auto l1 = b1.liveness();
  auto l2 = b2.liveness();
  std::vector<engine::Component*> list{&b1, &a, &b2};
  EXPECT_TRUE(ComponentDestroyer::destroy(list));
  // A forms the first layer and the two NodeB the second. Both note the same letter, so the
  // liveness records are what confirm that each of them is gone.
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "B"}));
  EXPECT_FALSE(l1->alive);
  EXPECT_FALSE(l2->alive);
}

TEST_F(ComponentDestroyerTest, ASubclassIsItsOwnNode) {
  auto& o = engine::SceneObject::create("O");
  // The engine adds only the type's own required components; the base's declaration still counts here.
  auto& b = o.addComponent<NodeB>();
  auto& d = o.addComponent<NodeD>();
  ASSERT_EQ(o.getComponent<NodeB>(), &b);
  std::vector<engine::Component*> list{o.getComponent<NodeB>(), &d};
  EXPECT_TRUE(ComponentDestroyer::destroy(list));
  // Two components give three notes: D, then A from NodeD's base destructor, then B. Sorting by
  // NodeA's declaration alone would not be enough, since the listed component is a NodeD.
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], "D");
  EXPECT_EQ(order[2], "B");
}

}  // namespace
}  // namespace objtest
