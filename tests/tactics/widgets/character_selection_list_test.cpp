/*
 * Checks the character selection list against the registry that feeds it. The fixture builds the
 * registry, an entry template and the list creator, and the tests register characters and call
 * settle() before they look at the entries. They read the characters from the bindings on the
 * list's children and the navigation from its buttons. The pointer type is shared static state and
 * has to be reset after each test.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/selectable.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/queue/dependency_synchronizer.h"
#include "input/input_types.h"
#include "input/pointer/pointer_type_manager.h"
#include "simulation/simulation_types.h"
#include "tactics/characters/character_registry.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/tactics_types.h"
#include "tactics/widgets/character_selection_list_creator.h"

namespace {

using namespace Morn::Tactics;
using Vt::GameSDK::PlayerInput::PointerType;
using Vt::GameSDK::PlayerInput::PointerTypeManager;
using Protagonist = CharacterRegistry::Protagonist;

// Only stored by the registry, never used.
Protagonist* fakeEntity(std::uintptr_t n) { return reinterpret_cast<Protagonist*>(n * 0x10); }

class CharacterSelectionListTest : public engine::testing::EngineTest {
 protected:
  // The parts are created in the order they depend on each other: the binding for the selected
  // character before the registry that names it, and the template before the list that copies it.
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    registerSimulationTypes(app().types());
    Vt::GameSDK::PlayerInput::registerInputTypes(app().types());
    registerTacticsTypes(app().types());
    startEmpty();
    engine::SceneObject& services = engine::SceneObject::create("Services");
    services.addComponent<Vt::Essentials::HierarchyServicesProvider>();
    pointerTypes = &engine::SceneObject::create("PointerTypes", &services.transform()).addComponent<PointerTypeManager>();
    engine::SceneObject& b = engine::SceneObject::create("Selected", &services.transform());
    b.setActive(false);
    b.addComponent<CharacterRootBinding>().setInjectName("SelectedCharacter");
    b.setActive(true);
    engine::SceneObject& r = engine::SceneObject::create("Registry", &services.transform());
    r.setActive(false);
    registry = &r.addComponent<CharacterRegistry>();
    registry->selectedCharacterBindingName = "SelectedCharacter";
    r.setActive(true);

    // The entry template: a character binding on its root, a button below it.
    prefab = &engine::SceneObject::create("Entry");
    // The template stays inactive, since it is there to be copied and not to act as an entry. The
    // binding must sit on its root, where entryCharacter() looks for it.
    prefab->setActive(false);
    prefab->addComponent<CharacterRootBinding>();
    engine::SceneObject::create("Button", &prefab->transform()).addComponent<engine::ui::Button>();

    engine::SceneObject& l = engine::SceneObject::create("List", &services.transform());
    l.setActive(false);
    list = &l.addComponent<CharacterSelectionListCreator>();
    // The list gets its template before it is activated, so it has something to copy when it
    // starts.
    list->prefab = engine::Ref<engine::SceneObject>(prefab);
    l.setActive(true);
    settle();
  }
  void TearDown() override {
    // A test that switches to the controller would otherwise pass that pointer type on to the next
    // one, where the buttons would start with another navigation mode.
    PointerTypeManager::resetStatics();
    EngineTest::TearDown();
  }
  void settle() {
    step(2);
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  }
  // Gives the character of the i-th child. Null can mean three things: no such child, no binding
  // on it, or an unbound one, so the tests check the number of entries as well.
  const Character* entryCharacter(int i) {
    engine::Transform& parent = list->InstantiationParent();
    if (i >= parent.childCount()) return nullptr;
    auto* b = parent.child(i).sceneObject().getComponent<CharacterRootBinding>();
    return b != nullptr ? b->data() : nullptr;
  }

  PointerTypeManager* pointerTypes = nullptr;
  CharacterRegistry* registry = nullptr;
  engine::SceneObject* prefab = nullptr;
  CharacterSelectionListCreator* list = nullptr;
  Character a{"a", "A"}, b{"b", "B"}, c{"c", "C"};
};

TEST_F(CharacterSelectionListTest, OneEntryPerSurvivorInRegistryOrderWithWrappingNavigation) {
  // The order of the calls is c, a, b, while the entries are expected with a first and c last. The
  // list therefore must not show the order of registration.
  registry->registerCharacter(&c, fakeEntity(3));
  registry->registerCharacter(&a, fakeEntity(1));
  registry->registerCharacter(&b, fakeEntity(2));
  settle();
  ASSERT_EQ(list->InstanceCount, 3);
  ASSERT_EQ(list->InstantiationParent().childCount(), 3);
  EXPECT_EQ(entryCharacter(0), &a);
  EXPECT_EQ(entryCharacter(2), &c);

  const auto& buttons = list->buttons();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0]->navigation.mode, engine::ui::NavigationMode::Links);
  // The column wraps around: up from the first button leads to the third and down from the third
  // to the first. Left and right lead nowhere, so a sideways press stays in the list.
  EXPECT_EQ(buttons[0]->navigation.selectOnUp.get(), buttons[2].get());
  EXPECT_EQ(buttons[2]->navigation.selectOnDown.get(), buttons[0].get());
  EXPECT_EQ(buttons[1]->navigation.selectOnLeft.get(), nullptr);

  // No settle() follows, so the buttons must change their mode while the pointer type is being
  // set. With a controller the links give way to ColumnOnly.
  pointerTypes->setLastPointerType(PointerType::CONTROLLER);
  for (const auto& button : buttons) EXPECT_EQ(button->navigation.mode, engine::ui::NavigationMode::ColumnOnly);
}

TEST_F(CharacterSelectionListTest, OnlyACountChangeRebuildsAndAListOfOneKeepsItsNavigation) {
  registry->registerCharacter(&a, fakeEntity(1));
  settle();
  ASSERT_EQ(list->buttons().size(), 1u);
  // Kept to be compared with the button found later: the same address shows that the entry was not
  // built anew.
  engine::ui::Selectable* only = list->buttons()[0].get();
  EXPECT_EQ(only->navigation.mode, engine::ui::NavigationMode::Auto) << "left as authored";

  // Same count, another survivor: the list stays as it is.
  registry->unRegisterCharacter(&a);
  // Both calls come before settle(), so the list sees one survivor before and one after. It does
  // not rebuild, and its entry still shows a although b is the one registered.
  registry->registerCharacter(&b, fakeEntity(2));
  settle();
  EXPECT_EQ(entryCharacter(0), &a);
  EXPECT_EQ(list->buttons()[0].get(), only);

  // The count goes from 1 to 2, which does rebuild the list. The entries are read afresh from the
  // registry, so a disappears and b and c are shown.
  registry->registerCharacter(&c, fakeEntity(3));
  settle();
  EXPECT_EQ(list->InstanceCount, 2);
  EXPECT_EQ(entryCharacter(0), &b);
  EXPECT_EQ(entryCharacter(1), &c);
}

}  // namespace
