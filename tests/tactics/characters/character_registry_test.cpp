/*
 * Checks how a registry of level characters keeps its order, its lookups, the selected character
 * and its change notice, and also covers a lookup by exact id and the skills of a single
 * character. The fixture puts a named selection binding and the registry below a services object
 * and steps two frames, so that the registry can find the binding by name. Tests then register and
 * unregister directly: lookups and selection are compared right after the call, while the change
 * count moves when a frame is stepped.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "tactics/characters/all_characters_lookup.h"
#include "tactics/characters/character_registry.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/tactics_types.h"

namespace {

using Morn::Tactics::Character;
using Morn::Tactics::CharacterRegistry;
using Morn::Tactics::CharacterRootBinding;
using Morn::Tactics::WaypointActionType;
using Protagonist = CharacterRegistry::Protagonist;

// The registry only stores the entity pointers; these are never followed.
Protagonist* fakeEntity(std::uintptr_t n) { return reinterpret_cast<Protagonist*>(n * 0x10); }

class CharacterRegistryTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    registerTacticsTypes(app().types());
    startEmpty();
    engine::SceneObject& services = engine::SceneObject::create("Services");
    services.addComponent<Vt::Essentials::HierarchyServicesProvider>();
    engine::SceneObject& b = engine::SceneObject::create("Selected", &services.transform());
    // The object stays inactive until the inject name is set, so the binding starts up under the
    // name the registry will look for.
    b.setActive(false);
    binding = &b.addComponent<CharacterRootBinding>();
    binding->setInjectName("SelectedCharacter");
    b.setActive(true);
    engine::SceneObject& r = engine::SceneObject::create("Registry", &services.transform());
    // Again inactive first: the binding name must be in place before start-up, when the registry
    // searches for it.
    r.setActive(false);
    registry = &r.addComponent<CharacterRegistry>();
    registry->selectedCharacterBindingName = "SelectedCharacter";
    r.setActive(true);
    // Start-up runs in these frames. Subscribing after them keeps its changes out of the count.
    step(2);
    registry->subscribeChanged(Vt::Essentials::DependencyChanged::callable(&countChange));
  }
  void TearDown() override {
    registry->unsubscribeChanged(Vt::Essentials::DependencyChanged::callable(&countChange));
    EngineTest::TearDown();
  }

  [[nodiscard]] std::vector<std::string> ids() const {
    std::vector<std::string> out;
    // Ids are taken in the registry's own order, so a comparison checks sorting as well as
    // membership.
    for (const Character* c : registry->levelCharacters()) out.push_back(c->id());
    return out;
  }

  CharacterRootBinding* binding = nullptr;
  CharacterRegistry* registry = nullptr;
  int changes = 0;
  // A member and not a local lambda, because subscribing and unsubscribing both take its address
  // and must name the same living object.
  std::function<void(Vt::Essentials::IDependencyObject*)> countChange = [this](Vt::Essentials::IDependencyObject*) {
    ++changes;
  };
};

TEST_F(CharacterRegistryTest, StartUpFindsTheSelectionBindingByName) { EXPECT_EQ(registry->selectedBinding(), binding); }

TEST_F(CharacterRegistryTest, RegistrationsKeepIdOrderAndReselectTheFirst) {
  Character b("b", "NameB"), a("a", "NameA");
  registry->registerCharacter(&b, fakeEntity(2));
  EXPECT_EQ(binding->storedData(), &b);
  // a arrives second but sorts before b, so the list becomes a, b and the selection moves from b
  // to the new first entry.
  registry->registerCharacter(&a, fakeEntity(1));
  EXPECT_EQ(ids(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(binding->storedData(), &a);
  EXPECT_EQ(registry->getCharacterById("b"), &b);
  EXPECT_EQ(registry->getCharacterEntityById("a"), fakeEntity(1));
  EXPECT_EQ(registry->getCharacterOfEntity(fakeEntity(2)), &b);
  EXPECT_EQ(registry->getCharacterById("B"), nullptr) << "ids compare exactly";
}

TEST_F(CharacterRegistryTest, RepeatsNoneAndDuplicateIdsChangeNothing) {
  Character b("b", "NameB"), a("a", "NameA"), otherA("a", "Impostor");
  registry->registerCharacter(&b, fakeEntity(2));
  registry->registerCharacter(&a, fakeEntity(1));
  // Selecting b by hand makes a renewed selection of the first entry visible: it would switch back
  // to a.
  binding->setImmediate(&b);
  registry->registerCharacter(&a, fakeEntity(1));
  EXPECT_EQ(binding->storedData(), &b) << "a repeat does not select again";
  registry->registerCharacter(nullptr, fakeEntity(3));
  // Same id, other object and other entity: the first registration wins, so the id still leads to
  // a and entity 1.
  registry->registerCharacter(&otherA, fakeEntity(3));
  EXPECT_EQ(ids(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(registry->getCharacterById("a"), &a);
  EXPECT_EQ(registry->getCharacterEntityById("a"), fakeEntity(1));
}

TEST_F(CharacterRegistryTest, UnregisteringTheSelectedKeepsTheSelection) {
  Character a("a", "NameA"), b("b", "NameB");
  registry->registerCharacter(&a, fakeEntity(1));
  registry->registerCharacter(&b, fakeEntity(2));
  registry->unRegisterCharacter(&a);
  // The selection neither empties nor moves on to b, so the selected character can be one the
  // registry no longer finds.
  EXPECT_EQ(binding->storedData(), &a);
  EXPECT_EQ(registry->getCharacterById("a"), nullptr);
  EXPECT_EQ(registry->getCharacterEntityById("a"), nullptr);
  EXPECT_EQ(ids(), (std::vector<std::string>{"b"}));
}

TEST_F(CharacterRegistryTest, ChangesAreAnnouncedOnceAtTheEndOfTheFrame) {
  Character a("a", "A"), b("b", "B"), c("c", "C");
  registry->registerCharacter(&c, fakeEntity(3));
  registry->registerCharacter(&a, fakeEntity(1));
  registry->registerCharacter(&b, fakeEntity(2));
  EXPECT_EQ(changes, 0) << "nothing before the frame ends";
  // Three registrations fell into one frame, and its end announces them together.
  step();
  EXPECT_EQ(changes, 1);
  step(2);
  EXPECT_EQ(changes, 1) << "quiet frames announce nothing";
  registry->unRegisterCharacter(&b);
  // The repeat finds nothing to remove; both calls share a frame and raise the count just from 1
  // to 2.
  registry->unRegisterCharacter(&b);
  step();
  EXPECT_EQ(changes, 2);
}

TEST_F(CharacterRegistryTest, LookupFindsTheFirstCharacterWithTheExactId) {
  auto& lookup = engine::SceneObject::create("All").addComponent<Morn::Tactics::AllCharactersLookup>();
  lookup.characters = {Character("anna", "First"), Character("ben", "B"), Character("anna", "Second")};
  ASSERT_NE(lookup.getCharacter("anna"), nullptr);
  EXPECT_EQ(lookup.getCharacter("anna")->nameKey(), "First");
  // The result points into the lookup's own vector, so it holds only as long as that vector is not
  // changed.
  EXPECT_EQ(lookup.getCharacter("ben"), &lookup.characters[1]);
  EXPECT_EQ(lookup.getCharacter("Anna"), nullptr);
  EXPECT_EQ(lookup.getCharacter(""), nullptr);
}

TEST(CharacterTest, EverybodyMovesOtherSkillsMustBeListed) {
  const Character none("n", "N");
  const Character thrower("t", "T", {WaypointActionType::Shoot_Crossbow, WaypointActionType::Throw_Grenade});
  // Move needs no entry in the skill list, while the other actions asked for here depend on it.
  EXPECT_TRUE(none.isSkilled(WaypointActionType::Move));
  EXPECT_FALSE(none.isSkilled(WaypointActionType::Throw_Grenade));
  EXPECT_TRUE(thrower.isSkilled(WaypointActionType::Throw_Grenade));
  EXPECT_FALSE(thrower.isSkilled(WaypointActionType::Shoot_Bow));
  EXPECT_EQ(none.gender(), Character::GenderEnum::Unknown);
  EXPECT_FLOAT_EQ(none.mainColor().r, 0.5f);
}

}  // namespace
