// The buildable list and the selection kept on it: override versus default, duplicates, and a
// selection the level does not allow replaced by the first buildable element.
#include <gtest/gtest.h>

#include "framework/bindings/root_binding.h"
#include "tests/vidade/support/vidade_test.h"
#include "engine/ui/selectable.h"
#include "vidade/catalog/construction_element_list_creator.h"
#include "vidade/catalog/construction_element_registry.h"
#include "vidade/catalog/construction_elements_availability_handler.h"
#include "vidade/catalog/selected_construction_element_config_null_selector.h"

namespace vidadetest {
namespace {

// The tests put a registry, an availability handler and a selector on one object, with this
// binding holding the shared selection. A test changes the override list or the selection, calls
// settle, and reads back what the selector made of it. The menu tests add a list creator on top,
// which builds one button per available element from a template. Changes are not expected to show
// before settle has run.
class ConfigSelection final : public Vt::Essentials::RootBinding<V::ConstructionElementConfig*> {
  ENGINE_TYPE(ConfigSelection, "Tests.CatalogConfigSelection", Vt::Essentials::RootBinding<V::ConstructionElementConfig*>)
 public:
  static void reflect(engine::TypeBuilder<ConfigSelection>& t) { (void)t; }
};

class ElementCatalogTest : public VidadeTest {
 protected:
  void SetUp() override {
    VidadeTest::SetUp();
    app().types().add<ConfigSelection>();
    steel = makeLinkConfig(3, wood());
    rope = makeLinkConfig(4, wood());
    unknown = makeLinkConfig(9, wood());
    makeBridgeLevel();
    auto& o = engine::SceneObject::create("Catalog");
    o.setActive(false);
    registry = &o.addComponent<V::ConstructionElementRegistry>();
    registry->_availableConstructionElements = {woodConfig, steel, rope};
    availability = &o.addComponent<V::ConstructionElementsAvailabilityHandler>();
    // The first default is a config the registry above does not contain, so picking simply the
    // first entry would give the wrong selection.
    availability->defaultAvailability = {unknown, woodConfig, steel};
    selection = &o.addComponent<ConfigSelection>();
    auto& selector = o.addComponent<V::SelectedConstructionElementConfigNullSelector>();
    // Wired before activation, so the selector has its target from its first frame.
    selector.selectedConstructionElementBinding = selection;
    o.setActive(true);
    step(2);
    drain();
  }
  // The first drain delivers what the test just changed, the step lets components react in a
  // frame, and the second drain delivers what that frame queued.
  void settle() {
    drain();
    step(1);
    drain();
  }
  // The fixture owns these configs, because the selection holds only plain pointers to them.
  std::shared_ptr<V::VidadeLinkElementConfig> steel, rope, unknown;
  V::ConstructionElementRegistry* registry = nullptr;
  V::ConstructionElementsAvailabilityHandler* availability = nullptr;
  ConfigSelection* selection = nullptr;
};

TEST_F(ElementCatalogTest, TheFirstBuildableElementKnownToTheRegistryIsSelectedAndAClearedSelectionComesBack) {
  // The list keeps the unregistered config; it is the selection that passes over it.
  EXPECT_EQ(availability->AvailabilityList().size(), 3u) << "no override: the default list";
  EXPECT_EQ(selection->data(), woodConfig.get()) << "the unknown config is never picked";
  selection->setImmediate(nullptr);
  settle();
  EXPECT_EQ(selection->data(), woodConfig.get());
}

TEST_F(ElementCatalogTest, AnOverrideKeepsFirstOccurrencesAndReplacesASelectionItDoesNotAllow) {
  // The second rope is dropped and the order of first appearance stays, which leaves rope and then
  // wood.
  availability->SetOverrideAvailability({rope, woodConfig, rope});
  settle();
  ASSERT_EQ(availability->AvailabilityList().size(), 2u);
  EXPECT_EQ(availability->AvailabilityList()[0], rope);
  EXPECT_EQ(availability->AvailabilityList()[1], woodConfig);
  // Rope now comes first, yet a selection that is still allowed is not moved to it.
  EXPECT_EQ(selection->data(), woodConfig.get()) << "wood is still buildable: kept";

  // Same length, other contents: the selected steel is not buildable here any more.
  selection->setImmediate(steel.get());
  settle();
  availability->SetOverrideAvailability({rope, unknown});
  settle();
  // Steel is gone from the list, so the selection falls to rope, the first entry the registry
  // knows.
  EXPECT_EQ(selection->data(), rope.get());

  // An empty list must not fall back to the defaults, which would bring wood back as the
  // selection.
  availability->SetOverrideAvailability({});
  settle();
  EXPECT_TRUE(availability->AvailabilityList().empty()) << "an empty override is still an override";
  EXPECT_EQ(selection->data(), nullptr) << "nothing buildable, nothing selected";
}

TEST_F(ElementCatalogTest, ConfigsAreFoundByIdAndAnUnknownIdIsLoggedAndGivesNone) {
  EXPECT_EQ(V::ConstructionElementRegistry::GetElementConfig(3), steel);
  // Asking for a missing id returns null and leaves a log line, so callers have to check the
  // result.
  EXPECT_EQ(V::ConstructionElementRegistry::GetElementConfig(77), nullptr);
  EXPECT_TRUE(log().contains("[ConstructionElementRegistry] Config with id 77 not found!")) << log().dump();
}

// Adds a menu to the catalogue. The template is an inactive object with a config binding and a
// button, the two parts that the tests read on the entries made from it.
class BuildMenuTest : public ElementCatalogTest {
 protected:
  void SetUp() override {
    ElementCatalogTest::SetUp();
    auto& entry = engine::SceneObject::create("EntryTemplate");
    entry.setActive(false);
    entry.addComponent<V::ConstructionElementConfigRootBinding>();
    entry.addComponent<engine::ui::Button>();
    auto& o = engine::SceneObject::create("Menu");
    o.setActive(false);
    menu = &o.addComponent<V::ConstructionElementListCreator>();
    menu->prefab = &entry;
    o.setActive(true);
    step(2);
    drain();
  }
  std::vector<std::string> entryNames() const {
    std::vector<std::string> names;
    // A missing instance becomes "-", so it shows up as a difference in the compared list instead
    // of being dereferenced.
    for (const auto& b : menu->instances()) names.push_back(b ? b->sceneObject().name() : "-");
    return names;
  }
  V::ConstructionElementListCreator* menu = nullptr;
};

TEST_F(BuildMenuTest, AListOfTheSameLengthButOtherElementsRebuildsTheMenu) {
  woodConfig->displayName = "Wood";
  steel->displayName = "Steel";
  rope->displayName = "Rope";
  availability->SetOverrideAvailability({woodConfig, steel});
  settle();
  EXPECT_EQ(entryNames(), (std::vector<std::string>{"Wood", "Steel"}));
  // Only the first entry differs and the count stays 2, so a rebuild triggered by the count alone
  // would leave "Wood" in the menu.
  availability->SetOverrideAvailability({rope, steel});
  settle();
  ASSERT_EQ(entryNames(), (std::vector<std::string>{"Rope", "Steel"}));
  auto* b = menu->instances()[0]->sceneObject().getComponent<V::ConstructionElementConfigRootBinding>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->data(), rope.get()) << "the entry selects the element it shows";
  // Two children, not four: the entries of the previous list have left the parent.
  EXPECT_EQ(menu->InstantiationParent().childCount(), 2);
}

TEST_F(BuildMenuTest, TouchAndMouseNavigationWrapsAroundAndASingleEntryGetsNoLinks) {
  availability->SetOverrideAvailability({woodConfig, steel, rope});
  settle();
  ASSERT_EQ(menu->instanceCount(), 3);
  const auto& e = menu->instances();
  EXPECT_EQ(e[0]->navigation.mode, engine::ui::NavigationMode::Links);
  // Up from the first of three entries leads to the last, and down from the last leads back to the
  // first.
  EXPECT_EQ(e[0]->navigation.selectOnUp.get(), e[2].get());
  EXPECT_EQ(e[2]->navigation.selectOnDown.get(), e[0].get());
  availability->SetOverrideAvailability({rope});
  settle();
  ASSERT_EQ(menu->instanceCount(), 1);
  // Wrapping around with one entry would link the button to itself, so the link stays empty.
  EXPECT_EQ(menu->instances()[0]->navigation.selectOnUp.get(), nullptr);
}

}  // namespace
}  // namespace vidadetest
