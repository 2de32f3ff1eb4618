// Scene object, transform and layer helpers: child searches, destruction through the pool,
// transform resets and copies, layers, masks and the duplicate killer.
#include <gtest/gtest.h>

#include "core/scene_helpers/layer_extensions.h"
#include "core/scene_helpers/physics_extensions.h"
#include "core/scene_helpers/scene_components.h"
#include "core/scene_helpers/scene_object_extensions.h"
#include "core/scene_helpers/transform_extensions.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"
#include "framework/objects/object_pool_controller.h"

namespace {

namespace Ext = Vt::Essentials::ExtensionMethods;
namespace TExt = Vt::Essentials::TransformExtensions;
namespace LExt = Vt::Essentials::LayerExtensions;
using engine::SceneObject;
using engine::Transform;

// Registers the framework types, which the pool test needs, and the duplicate killer before the
// empty scene starts.
class SceneHelpersTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    app().types().add<Vt::Essentials::UniqueSceneObjectByName>();
    startEmpty();
  }
  void TearDown() override {
    // Layer names are static and outlive a test, so the names given to layers 9 and 10 must not
    // leak into the next one.
    engine::Layers::reset();
    EngineTest::TearDown();
  }
  SceneObject& child(const std::string& name, SceneObject& parent) { return SceneObject::create(name, &parent.transform()); }
  // root: a(x(target), target), b, target
  SceneObject& tree() {
    // The three objects called target get layers 1, 2 and 3 in depth-first order, so a test can
    // tell by the layer which of them a search found.
    auto& root = SceneObject::create("root");
    auto& a = child("a", root);
    auto& x = child("x", a);
    child("target", x).setLayer(1);
    child("target", a).setLayer(2);
    child("b", root);
    child("target", root).setLayer(3);
    return root;
  }
  static std::vector<int> layersOf(const std::vector<Transform*>& ts) {
    std::vector<int> out;
    for (auto* t : ts) out.push_back(t->sceneObject().layer());
    return out;
  }
};

TEST_F(SceneHelpersTest, FindSearchesDepthFirstAndOnlyWhenAskedBelowTheChildren) {
  auto& root = tree();
  EXPECT_EQ(Ext::find(root.transform(), "target")->sceneObject().layer(), 3) << "direct child only";
  // The search goes down through a and x before it looks at root's later children, so it meets
  // layer 1 first and not the direct child with layer 3.
  EXPECT_EQ(Ext::find(root.transform(), "target", true)->sceneObject().layer(), 1)
      << "a deeper match under an earlier sibling wins";
  EXPECT_EQ(Ext::find(root.transform(), "x"), nullptr);
  EXPECT_EQ(Ext::find(SceneObject::create("leaf").transform(), "x", true), nullptr);
  EXPECT_EQ(Ext::findContains(root.transform(), "arg", true)->sceneObject().layer(), 1);
  EXPECT_EQ(layersOf(Ext::findAll(root.transform(), "target", true)), (std::vector<int>{1, 2, 3}));
  // Starts with one entry, so a size of 2 means that entry plus the single direct child called
  // target.
  std::vector<Transform*> results{&root.transform()};
  Ext::findAll(root.transform(), "target", results);
  EXPECT_EQ(results.size(), 2u) << "appends to what is there";
  // findChild goes below the direct children unless told otherwise, the reverse of find.
  EXPECT_EQ(TExt::findChild(root.transform(), "target")->sceneObject().layer(), 1);
  EXPECT_EQ(TExt::findChild(root.transform(), "target", false)->sceneObject().layer(), 3);
  auto byLayer = [](Transform& t) { return t.sceneObject().layer() == 2; };
  EXPECT_EQ(TExt::findChild(root.transform(), byLayer)->sceneObject().name(), "target");
  EXPECT_EQ(TExt::getHierachyString(*Ext::find(root.transform(), "target", true)), "root/a/x/target");
}

TEST_F(SceneHelpersTest, DestroyChildrenByNameAndAll) {
  struct Case {
    const char* name;
    bool immediate;
    int left;
  };
  // Root has three direct children: a, b and target. Removing by name takes the direct match and
  // leaves 2, without touching the deeper targets. An empty name removes every child, like the
  // call without a name that a null entry selects.
  const Case cases[] = {{"target", true, 2}, {"", true, 0}, {nullptr, true, 0}, {"target", false, 2}, {"", false, 0}};
  for (const Case& c : cases) {
    auto& root = tree();
    if (c.immediate) {
      c.name ? Ext::destroyChildrenImmediate(root.transform(), c.name) : Ext::destroyChildrenImmediate(root.transform());
    } else {
      c.name ? Ext::destroyChildren(root.transform(), c.name) : Ext::destroyChildren(root.transform());
      // This kind of destruction takes effect at the end of the frame, so the children are counted
      // after a step.
      step();
    }
    EXPECT_EQ(root.transform().childCount(), c.left) << (c.name ? c.name : "null") << " " << c.immediate;
  }
}

TEST_F(SceneHelpersTest, DestroyChildrenParksPooledChildrenAndGoesOn) {
  auto& t = engine().templates().createTemplate("Row");
  t.addComponent<Vt::Essentials::PoolableObject>();
  auto& list = SceneObject::create("List");
  // The rows must come from the pool, since that is what makes the call below park them instead of
  // destroying them.
  for (int i = 0; i < 3; ++i) Vt::Essentials::ObjectPoolController::instantiate(t, &list.transform());
  SceneObject::create("Header", &list.transform());
  Ext::destroyChildren(list.transform());
  EXPECT_EQ(list.transform().childCount(), 1) << "pooled rows leave at once, the plain one at the frame's end";
  step();
  EXPECT_EQ(list.transform().childCount(), 0);
  // The three rows still exist under the pool's hidden parent, ready to be handed out again.
  EXPECT_EQ(Vt::Essentials::ObjectPoolController::findPool(t)->hiddenParent()->childCount(), 3);
}

TEST_F(SceneHelpersTest, ResetAndPlace) {
  auto& parent = SceneObject::create("parent");
  // The parent's scale and offset make local and world values differ, so the checks below can tell
  // which of them was set.
  parent.transform().setLocalScale({2, 2, 2});
  parent.transform().setPosition({5, 0, 0});
  auto& o = child("o", parent);
  o.transform().setLocalPosition({1, 2, 3});
  o.transform().setLocalEulerAngles({0, 0, 45});
  o.transform().setLocalScale({3, 3, 3});
  Ext::reset(o.transform());
  EXPECT_EQ(o.transform().localPosition(), engine::Vec3{});
  EXPECT_EQ(o.transform().localScale(), engine::Vec3::one());
  // A local position of zero puts the object exactly on its parent at (5, 0, 0).
  EXPECT_EQ(o.transform().position(), (engine::Vec3{5, 0, 0}));

  auto& other = SceneObject::create("other");
  other.transform().setPosition({1, 1, 0});
  other.transform().setLocalEulerAngles({0, 0, 90});
  other.transform().setLocalScale({4, 4, 4});
  // Position and rotation are matched in world space, but the local scale is copied as a number:
  // it reads 4 even under a parent scaled by 2.
  Ext::place(o.transform(), other.transform());
  EXPECT_LT((o.transform().position() - engine::Vec3{1, 1, 0}).magnitude(), 1e-4f);
  EXPECT_LT(std::abs(o.transform().eulerAngles().z - 90.0f), 1e-3f);
  EXPECT_EQ(o.transform().localScale(), (engine::Vec3{4, 4, 4}));

  TExt::setParentKeepScale(other.transform(), &parent.transform());
  // The local scale stays 4 rather than dropping to 2 to make up for the parent's scale, while the
  // world position is kept.
  EXPECT_EQ(other.transform().localScale(), (engine::Vec3{4, 4, 4}));
  EXPECT_LT((other.transform().position() - engine::Vec3{1, 1, 0}).magnitude(), 1e-4f);
}

TEST_F(SceneHelpersTest, LayersByNumberAndName) {
  engine::Layers::setName(9, "Bridge");
  auto& root = tree();
  auto& hidden = child("hidden", root);
  hidden.setActive(false);
  Ext::setLayer(&root, "Bridge", true);
  EXPECT_EQ(root.layer(), 9);
  EXPECT_EQ(hidden.layer(), 9) << "inactive descendants too";
  EXPECT_EQ(Ext::find(root.transform(), "target", true)->sceneObject().layer(), 9);
  // Without the third argument just this object changes, so hidden keeps layer 9.
  Ext::setLayer(&root, 4);
  EXPECT_EQ(root.layer(), 4);
  EXPECT_EQ(hidden.layer(), 9);
  log().clear();
  // An unknown name leaves the layers as they are and logs nothing, unlike nameToLayerBitMask,
  // which reports it.
  Ext::setLayer(&root, "NoSuchLayer", true);
  EXPECT_EQ(root.layer(), 4);
  EXPECT_EQ(log().lines().size(), 0u);
  // A null object must be ignored. The cast picks the overload, as there is one for transforms
  // too.
  Ext::setLayer(static_cast<SceneObject*>(nullptr), 3);
  Ext::setLayer(&hidden.transform(), 5);
  EXPECT_EQ(hidden.layer(), 5);
}

TEST_F(SceneHelpersTest, LayerMasks) {
  engine::Layers::setName(9, "Bridge");
  engine::Layers::setName(10, "Cars");
  EXPECT_EQ(LExt::nameToLayerBitMask("Bridge"), 1 << 9);
  log().clear();
  EXPECT_EQ(LExt::nameToLayerBitMask("Boats"), 0);
  EXPECT_LOGGED(log(), "Layer with name \"Boats\" does not exist");
  const std::vector<std::string> names{"Bridge", "Boats", "Cars"};
  // The unknown name in the middle adds no bit and does not stop the names after it: 512 | 1024 =
  // 1536.
  EXPECT_EQ(LExt::namesToLayerMask(names), (1 << 9) | (1 << 10));
  EXPECT_EQ(LExt::namesToLayerMask({}), 0);
  // Bits 1 and 2 are set. Layer numbers wrap at 32, so 33 is tested as 1 and found, while 32 is
  // tested as 0 and is not.
  const engine::LayerMask mask{0b110};
  EXPECT_TRUE(Ext::containsLayer(mask, 1));
  EXPECT_TRUE(Ext::containsLayer(mask, 33));
  EXPECT_FALSE(Ext::containsLayer(mask, 0));
  EXPECT_FALSE(Ext::containsLayer(mask, 32));
}

TEST_F(SceneHelpersTest, CollidingLayersFollowTheCollisionMatrix) {
  auto& o = SceneObject::create("car");
  o.setLayer(3);
  auto& world = engine::PhysicsWorld2D::of(o);
  world.ignoreLayerCollision(3, 5);
  // A layer can also be told to ignore itself, which must clear its own bit in the mask.
  world.ignoreLayerCollision(3, 3);
  const engine::LayerMask mask = LExt::getCollidingLayers(o);
  EXPECT_FALSE(mask.contains(5));
  EXPECT_FALSE(mask.contains(3));
  EXPECT_TRUE(mask.contains(0));
  // There are 32 layers, and the two ignored pairs take away layers 3 and 5, which leaves 30.
  EXPECT_EQ(__builtin_popcount(mask.value), 30);
}

TEST_F(SceneHelpersTest, RigidBodyVelocitiesAreCleared) {
  auto& o = SceneObject::create("body");
  auto& body = o.addComponent<engine::RigidBody2D>();
  // Both velocities start away from zero, or the checks after the call would prove nothing.
  body.setVelocity({3, 4});
  body.setAngularVelocity(90);
  Ext::setKinematicResetVelocities(body, true);
  EXPECT_EQ(body.bodyType(), engine::RigidbodyType2D::Kinematic);
  EXPECT_EQ(body.velocity(), engine::Vec2{});
  EXPECT_EQ(body.angularVelocity(), 0.0f);
  Ext::setKinematicResetVelocities(body, false);
  EXPECT_EQ(body.bodyType(), engine::RigidbodyType2D::Dynamic);
}

TEST_F(SceneHelpersTest, ParentSearchesWithAndWithoutInactiveObjects) {
  auto& top = SceneObject::create("top");
  auto& holder = top.addComponent<Vt::Essentials::UniqueSceneObjectByName>();
  auto& mid = child("mid", top);
  auto& leaf = child("leaf", mid);
  auto& probe = leaf.addComponent<engine::RigidBody2D>();
  // Switching off the top object makes mid and leaf inactive in the hierarchy as well, so the
  // whole chain up from the probe is inactive.
  top.setActive(false);
  EXPECT_EQ(Ext::getComponentInParent<Vt::Essentials::UniqueSceneObjectByName>(probe, false), nullptr);
  EXPECT_EQ(Ext::getComponentInParent<Vt::Essentials::UniqueSceneObjectByName>(probe, true), &holder);
  // This variant takes no flag and still finds the holder on the inactive top object.
  EXPECT_EQ(Ext::getComponentInParent_Active<Vt::Essentials::UniqueSceneObjectByName>(leaf), &holder);
}

TEST_F(SceneHelpersTest, NormalsGoThroughTheInverseTransposeAndWarn) {
  auto& o = SceneObject::create("o");
  o.transform().setLocalScale({2, 1, 1});
  log().clear();
  const engine::Vec3 n = TExt::transformNormal(o.transform(), engine::Vec3{1, 1, 0});
  EXPECT_LOGGED(log(), "TransformNormal: Not tested function!");
  // worldToLocal scales x by 1/2; its transpose keeps that for a pure scale.
  const float len = std::sqrt(0.25f + 1.0f);
  // The normal (1, 1) becomes (0.5, 1), whose length is the root of 1.25, and the result is scaled
  // to length one.
  EXPECT_NEAR(n.x, 0.5f / len, 1e-5f);
  EXPECT_NEAR(n.y, 1.0f / len, 1e-5f);
  const engine::Vec3 m = TExt::inverseTransformNormal(o.transform(), engine::Vec3{1, 1, 0});
  EXPECT_LOGGED(log(), "InverseTransformNormal: Not tested function!");
  // The other direction doubles x instead, so (1, 1) becomes (2, 1), divided by its length, the
  // root of 5.
  EXPECT_NEAR(m.x, 2.0f / std::sqrt(5.0f), 1e-5f);
  // A zero vector has no direction to normalise and comes back as zero.
  EXPECT_EQ(TExt::transformNormal(o.transform(), engine::Vec3{}), engine::Vec3{});
}

TEST_F(SceneHelpersTest, UniqueSceneObjectByNameKeepsOneOfTwoNamesakes) {
  auto& keep = SceneObject::create("Music");
  keep.addComponent<Vt::Essentials::UniqueSceneObjectByName>();
  auto& fresh = SceneObject::create("Music");
  // Kept inactive so that the check for a namesake waits for the activation below, after the
  // liveness record has been taken.
  fresh.setActive(false);
  fresh.addComponent<Vt::Essentials::UniqueSceneObjectByName>();
  // The record can still be read once the object is gone, when the reference to it must no longer
  // be used.
  auto life = fresh.liveness();
  fresh.setActive(true);
  step();
  EXPECT_FALSE(life->alive) << "the newcomer goes";
  EXPECT_TRUE(keep.isAlive());
  auto& other = SceneObject::create("Other");
  // No other object has this name, so the component leaves its own object alone.
  other.addComponent<Vt::Essentials::UniqueSceneObjectByName>();
  EXPECT_TRUE(other.isAlive());
}

TEST_F(SceneHelpersTest, RectangleInWorldSpace) {
  auto& o = SceneObject::create("ui");
  auto& rt = o.addRectTransform();
  rt.setSizeDelta({100, 50});
  // With the pivot at the lower left corner, the rectangle's origin should match the first world
  // corner, and its size is the 100 by 50 set above because no scale applies.
  rt.setPivot({0, 0});
  rt.setAnchoredPosition({10, 20});
  const engine::Rect r = Ext::rectTransformToWorldSpace(rt);
  const auto corners = rt.worldCorners();
  EXPECT_FLOAT_EQ(r.x, corners[0].x);
  EXPECT_FLOAT_EQ(r.y, corners[0].y);
  EXPECT_FLOAT_EQ(r.width, 100);
  EXPECT_FLOAT_EQ(r.height, 50);
}

}  // namespace
