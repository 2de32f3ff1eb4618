// Widgets that follow an actor: the item binding from an entity to the sprite binding on its
// object, and the walker's moved-entity count that follows the walker every frame.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/graphic.h"
#include "entities/movers/physics_moved_entity.h"
#include "framework/bindings/root_binding.h"
#include "levels/play/entity_widgets.h"
#include "tests/entities/support/level_props_test.h"

namespace levelstest {
namespace {

using namespace Vt::GameSDK::Levels;

// A concrete sprite binding that a test can attach to an entity's object, for the item to find.
class IconBinding : public Vt::Essentials::RootBinding<std::shared_ptr<engine::Sprite>> {
  ENGINE_TYPE(IconBinding, "Tests.Levels.IconBinding", Vt::Essentials::RootBinding<std::shared_ptr<engine::Sprite>>)
};

// An entity that also counts as a moved one. It reports that it is moving but has no body and no
// force, so the walker can count it without having anything to push.
class WalkingEntity : public enttest::ProbeEntity, public Morn::Entities::IPhysicsMovedEntity {
  ENGINE_TYPE(WalkingEntity, "Tests.Levels.WalkingEntity", enttest::ProbeEntity)

 public:
  bool moving() const override { return true; }
  engine::RigidBody2D* movedBody() const override { return nullptr; }
  float movementForce() const override { return 0.0f; }
  float maxRelativeMovementSpeed() const override { return 0.0f; }
};

class EntityItemWidgetsTest : public enttest::LevelPropsTest {
 protected:
  void SetUp() override {
    LevelPropsTest::SetUp();
    // Both types are registered before a test adds or spawns them, and after the base SetUp, which
    // prepares the app.
    app().types().add<IconBinding>();
    app().types().add<WalkingEntity>();
  }
};

TEST_F(EntityItemWidgetsTest, AnItemFindsTheSpriteBindingOnItsEntitysObject) {
  makeEntityLevel();
  auto& withIcon = spawn<enttest::ProbeEntity>("WithIcon");
  auto& icon = withIcon.sceneObject().addComponent<IconBinding>();
  auto& plain = spawn<enttest::ProbeEntity>("Plain");

  auto& item = engine::SceneObject::create("Item", services());
  // The item is inactive until both bindings are on it, so the derived one finds the entity
  // binding beside it when it starts.
  item.setActive(false);
  auto& entity = item.addComponent<IPhysicsEntityRootBinding>();
  auto& sprite = item.addComponent<IPhysicsEntityToSpriteBindingBinding>();
  item.setActive(true);
  step(3);
  drain();
  EXPECT_EQ(sprite.data(), nullptr) << "no entity yet";

  entity.setImmediate(&withIcon);
  drain();
  EXPECT_EQ(sprite.data(), &icon);
  entity.setImmediate(&plain);
  drain();
  EXPECT_EQ(sprite.data(), nullptr) << "an entity without a sprite binding";
  // The icon is bound again first, so that the last check sees a real change from a found binding
  // to none.
  entity.setImmediate(&withIcon);
  drain();
  entity.setImmediate(nullptr);
  drain();
  EXPECT_EQ(sprite.data(), nullptr) << "the item emptied";
}

TEST_F(EntityItemWidgetsTest, AnItemWhoseEntityWasDestroyedEmptiesSafely) {
  makeEntityLevel();
  auto& withIcon = spawn<enttest::ProbeEntity>("WithIcon");
  withIcon.sceneObject().addComponent<IconBinding>();

  auto& item = engine::SceneObject::create("Item", services());
  item.setActive(false);
  auto& entity = item.addComponent<IPhysicsEntityRootBinding>();
  auto& sprite = item.addComponent<IPhysicsEntityToSpriteBindingBinding>();
  item.setActive(true);
  step(3);
  drain();
  entity.setImmediate(&withIcon);
  drain();
  // Without a binding found here, the null checks after the destruction would prove nothing.
  ASSERT_NE(sprite.data(), nullptr);

  // Destroyed at once, with no frame and no drain before the two reads, so both bindings must
  // notice the loss when they are read.
  engine::destroyImmediate(withIcon.sceneObject());
  EXPECT_EQ(entity.data(), nullptr) << "a destroyed entity reads as none";
  EXPECT_EQ(sprite.data(), nullptr) << "its sprite binding went with it";
  // The binding already reads as null, but it still has to be cleared for isBound to become false.
  entity.setImmediate(nullptr);  // the derived binding re-reads it inside the change
  drain();
  EXPECT_EQ(sprite.data(), nullptr);
  EXPECT_FALSE(entity.isBound());
}

TEST_F(EntityItemWidgetsTest, TheMovedCountFollowsTheWalkerEveryFrame) {
  makeEntityLevel();
  auto& walker = service<Morn::Entities::PhysicsObjectMover_Linear>("Walker");
  auto& label = engine::SceneObject::create("Moved", services());
  label.setActive(false);
  auto& text = label.addComponent<engine::ui::Text>();
  // Sits on the same object as the text it writes to.
  label.addComponent<PhysicsObjectMover_Linear_MovedObjectsText>();
  label.setActive(true);
  step(3);
  // The text is filled even while no entity is moved.
  EXPECT_EQ(text.text(), "0");
  spawn<WalkingEntity>("Cart");
  auto& second = spawn<WalkingEntity>("Cart2");
  // One frame is enough for both carts to be counted and for the label to show it.
  step();
  EXPECT_EQ(walker.movedObjectsCount(), 2);
  EXPECT_EQ(text.text(), "2");
  // Unlike destroyImmediate, this removal is not done at once, so two frames pass before the count
  // is read.
  engine::destroy(second.sceneObject());
  step(2);
  EXPECT_EQ(text.text(), "1");
}

}  // namespace
}  // namespace levelstest
