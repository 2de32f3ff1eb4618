// Ammunition pictures: the level config's first picture of a type, and the icon binding that
// shows the level's picture of the selected survivor's ammunition (its own list only where the
// level has none).
#include <gtest/gtest.h>

#include "framework/queue/dependency_synchronizer.h"
#include "tactics/widgets/character_data_widgets.h"
#include "tests/tactics/support/decisions_test.h"

namespace decisiontest {
namespace {

// Root binding the test writes to directly, so an entry can be handed to the icon binding without
// selecting a survivor.
class IconEntryRoot : public Vt::Essentials::RootBinding<const LevelAmmunitionConfigEntry*> {
  ENGINE_TYPE(IconEntryRoot, "Tests.AmmunitionIconEntryRoot", Vt::Essentials::RootBinding<const LevelAmmunitionConfigEntry*>)
};

using SpriteRef = std::shared_ptr<engine::Sprite>;

// Grenade is listed twice, at index 0 and index 2, with different pictures. Expecting the first
// one shows that a later duplicate does not override an earlier one, and types that are not listed
// give null.
TEST(LevelAmmunitionSpriteConfigTest, FirstPictureOfTheTypeOrNone) {
  LevelAmmunitionConfig config;
  const SpriteRef grenade = std::make_shared<engine::Sprite>(), grenade2 = std::make_shared<engine::Sprite>(),
                  bolt = std::make_shared<engine::Sprite>();
  config.spriteConfig = {{WaypointActionType::Throw_Grenade, grenade},
                         {WaypointActionType::Shoot_Crossbow, bolt},
                         {WaypointActionType::Throw_Grenade, grenade2}};
  const struct {
    WaypointActionType type;
    SpriteRef expected;
  } cases[] = {
      {WaypointActionType::Throw_Grenade, grenade},
      {WaypointActionType::Shoot_Crossbow, bolt},
      {WaypointActionType::Shoot_Bow, nullptr},
      {WaypointActionType::Move, nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(config.GetSprite(c.type), c.expected) << static_cast<int>(c.type);
  EXPECT_EQ(config.spriteConfig[1].Action(), WaypointActionType::Shoot_Crossbow);
  EXPECT_EQ(config.spriteConfig[1].AmmunitionIcon(), bolt);
}

class AmmunitionIconBindingTest : public DecisionsTest {
 protected:
  void SetUp() override {
    DecisionsTest::SetUp();
    // The test's own component type must be registered before the entry object below adds it.
    app().types().add<IconEntryRoot>();
    ui = &engine::SceneObject::create("TacticUi", level);
    entry = &add<IconEntryRoot>("Entry");
    // The source name matches the inject name given to the root binding above, which is how the
    // icon binding finds its entry.
    icon = &add<LevelAmmunitionToSpriteBinding>("AmmoIcon", [](auto& b) { b.sourceName = "Entry"; });
    drain();
  }
  // Parents the object to the tactic UI object and keeps it inactive until its name and settings
  // are in place, so activation already sees the source name.
  template <class T, class F = void (*)(T&)>
  T& add(const char* name, F configure = [](T&) {}) {
    engine::SceneObject& o = engine::SceneObject::create(name, &ui->transform());
    o.setActive(false);
    T& c = o.addComponent<T>();
    c.setInjectName(name);
    configure(c);
    o.setActive(true);
    return c;
  }
  // Needed after each change of entry or config, before the picture is read: it steps the engine
  // and then runs the queued dependency updates.
  void drain() {
    step(2);
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  }
  engine::SceneObject* ui = nullptr;
  IconEntryRoot* entry = nullptr;
  LevelAmmunitionToSpriteBinding* icon = nullptr;
};

// Grenade has a picture in both lists, crossbow only in the binding's own and bow in neither, so
// the cases cover preference, fallback and no picture at all.
TEST_F(AmmunitionIconBindingTest, LevelPictureOfTheEntrysTypeComesFirst) {
  const SpriteRef levelGrenade = std::make_shared<engine::Sprite>(), ownGrenade = std::make_shared<engine::Sprite>(),
                  ownBolt = std::make_shared<engine::Sprite>();
  config->spriteConfig = {{WaypointActionType::Throw_Grenade, levelGrenade}};
  icon->icons = {{WaypointActionType::Throw_Grenade, ownGrenade}, {WaypointActionType::Shoot_Crossbow, ownBolt}};
  // Only the type of these entries matters for the picture; the amounts 2, 4 and 1 play no part in
  // the expected results.
  LevelAmmunitionConfigEntry grenades(WaypointActionType::Throw_Grenade, 2), bolts(WaypointActionType::Shoot_Crossbow, 4),
      arrows(WaypointActionType::Shoot_Bow, 1);
  const struct {
    const LevelAmmunitionConfigEntry* entry;
    SpriteRef expected;
    const char* why;
  } cases[] = {
      {&grenades, levelGrenade, "the level's picture, not the binding's own"},
      {&bolts, ownBolt, "the level has no crossbow picture: the binding's own"},
      {&arrows, nullptr, "nobody has a bow picture"},
      {nullptr, nullptr, "unbound"},
  };
  for (const auto& c : cases) {
    entry->setImmediate(c.entry);
    drain();
    EXPECT_EQ(icon->data(), c.expected) << c.why;
  }
  // The entry is null after the last case, so setting the grenade entry again is a real change.
  // The same type that gave the level's picture in the first case now falls back to the binding's
  // own.
  ammunition->setAmmunitionConfig(nullptr);
  entry->setImmediate(&grenades);
  drain();
  EXPECT_EQ(icon->data(), ownGrenade) << "a level without config";
  entry->setImmediate(nullptr);  // the entries are this test's locals
  drain();
}

}  // namespace
}  // namespace decisiontest
