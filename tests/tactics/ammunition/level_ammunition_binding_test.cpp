/*
 * Checks that the ammunition binding shows the level's entry for the selected survivor's
 * ammunition. The fixture puts a handler, a character root binding and the binding under test
 * below one services provider, and the binding finds the other two by their inject names. The test
 * changes the selection or the handler's config, lets the change settle, then compares the
 * binding's data with the address of an entry in the level config.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/queue/dependency_synchronizer.h"
#include "simulation/simulation_types.h"
#include "tactics/ammunition/level_ammunition_binding.h"
#include "tactics/ammunition/level_ammunition_config.h"
#include "tactics/ammunition/level_ammunition_handler.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/tactics_types.h"

namespace {

using namespace Morn::Tactics;
using Type = WaypointActionType;

class LevelAmmunitionBindingTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    registerSimulationTypes(app().types());
    registerTacticsTypes(app().types());
    startEmpty();
    engine::SceneObject& services = engine::SceneObject::create("Services");
    services.addComponent<Vt::Essentials::HierarchyServicesProvider>();
    handler = &add<LevelAmmunitionHandler>(services, "LevelAmmunitionHandler");
    selected = &add<CharacterRootBinding>(services, "SelectedCharacter");
    binding = &add<LevelAmmunitionBinding>(services, "Ammunition", [](LevelAmmunitionBinding& b) {
      b.levelAmmunitionHandlerName = "LevelAmmunitionHandler";
      b.characterBindingName = "SelectedCharacter";
    });
    config = &engine::SceneObject::create("Level").addComponent<LevelAmmunitionConfig>();
    config->config = {LevelAmmunitionConfigEntry(Type::Throw_Grenade, 2),
                      LevelAmmunitionConfigEntry(Type::Shoot_Crossbow, 5)};
    settle();
  }

  // Builds the object inactive and activates it last, so the inject name and the configured fields
  // are already in place when the component becomes active.
  template <class T, class F = void (*)(T&)>
  T& add(engine::SceneObject& parent, const char* name, F configure = [](T&) {}) {
    engine::SceneObject& o = engine::SceneObject::create(name, &parent.transform());
    o.setActive(false);
    T& c = o.addComponent<T>();
    c.setInjectName(name);
    configure(c);
    o.setActive(true);
    return c;
  }
  // Has to run between each change and the check that follows it: two engine steps, then the queue
  // of dependency updates. Without it the binding could still show the previous result.
  void settle() {
    step(2);
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  }

  LevelAmmunitionHandler* handler = nullptr;
  CharacterRootBinding* selected = nullptr;
  LevelAmmunitionBinding* binding = nullptr;
  LevelAmmunitionConfig* config = nullptr;
};

TEST_F(LevelAmmunitionBindingTest, SelectedSurvivorsFirstAmmunitionSkillPicksTheEntry) {
  // The skills name crossbow before grenade while the config lists grenade first, so expecting
  // index 1 proves that the skill order decides. Move stands before both and is passed over.
  const Character archer("c", "C", {Type::Move, Type::Shoot_Crossbow, Type::Throw_Grenade});
  const Character operatorOnly("o", "O", {Type::Operate});
  const Character bowman("b", "B", {Type::Shoot_Bow});

  selected->setImmediate(&archer);
  settle();
  EXPECT_EQ(binding->data(), nullptr) << "no config in the handler yet";

  handler->setAmmunitionConfig(config);
  settle();
  EXPECT_EQ(binding->data(), &config->config[1]) << "crossbow comes first in the skills";

  selected->setImmediate(&operatorOnly);
  settle();
  EXPECT_EQ(binding->data(), nullptr);
  selected->setImmediate(&bowman);
  settle();
  EXPECT_EQ(binding->data(), nullptr) << "no bow entry in this level";
  selected->setImmediate(nullptr);
  settle();
  EXPECT_EQ(binding->data(), nullptr) << "nobody selected counts as Move, which has no entry";
}

}  // namespace
