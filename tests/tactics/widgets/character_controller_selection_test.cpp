// The character list's controller selection follows the selected character: the entry of the
// selected character puts its selectable into the shared selection; other entries, unbound
// entries and an entry in the middle of its own change leave it.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/selectable.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/queue/dependency_synchronizer.h"
#include "input/input_types.h"
#include "input/selectables/remap_selectable.h"
#include "input/selectables/remap_selectable_root_binding.h"
#include "simulation/simulation_types.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/tactics_types.h"
#include "tactics/widgets/select_remap_selectable_on_when_character_selected.h"

namespace {

using namespace Morn::Tactics;
using Vt::GameSDK::PlayerInput::Remap::RemapButton;
using Vt::GameSDK::PlayerInput::Remap::RemapSelectable;
using Vt::GameSDK::PlayerInput::Remap::RemapSelectableRootBinding;

// Builds a small character list by hand: two shared bindings, one for the selected character and
// one for the selected selectable, and a follower per entry that connects them.
class CharacterControllerSelectionTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    Vt::GameSDK::PlayerInput::registerInputTypes(app().types());
    registerSimulationTypes(app().types());
    registerTacticsTypes(app().types());
    startEmpty();
    services = &engine::SceneObject::create("Services");
    services->addComponent<Vt::Essentials::HierarchyServicesProvider>();
    // Both shared bindings exist before an entry is made, and the followers look them up by
    // exactly these names.
    selection = &add<RemapSelectableRootBinding>("SelectedRemapSelectable");
    selected = &add<CharacterRootBinding>("SelectedCharacter");
  }

  // Activation comes last, so that a component starts with its name and the binding names already
  // set.
  template <class T, class F = void (*)(T&)>
  T& add(const std::string& name, F configure = [](T&) {}) {
    engine::SceneObject& o = engine::SceneObject::create(name, &services->transform());
    o.setActive(false);
    T& c = o.addComponent<T>();
    c.setInjectName(name);
    configure(c);
    o.setActive(true);
    return c;
  }
  // One list entry: its character, its button and the follower.
  struct Entry {
    CharacterRootBinding* character;
    RemapButton* button;
    SelectRemapSelectableOnWhenCharacterSelected* follower;
  };
  // Makes the entry's parts under names derived from one prefix, "AnnaCharacter", "AnnaButton" and
  // "AnnaFollower" for "Anna", so the prefix must be unique within a test. A null character gives
  // an unbound entry.
  Entry entry(const std::string& name, const Character* c) {
    Entry e{};
    e.character = &add<CharacterRootBinding>(name + "Character");
    e.character->setImmediate(c);
    e.button = &add<RemapButton>(name + "Button", [](RemapButton& b) {
      // The UI button has to be on the object before it is activated, as the remap button starts
      // at that moment.
      b.sceneObject().addComponent<engine::ui::Button>();
      b.useInjectedInputFocusStack = false;
    });
    e.follower = &add<SelectRemapSelectableOnWhenCharacterSelected>(name + "Follower", [&](auto& f) {
      f.selectableRootBindingName = "SelectedRemapSelectable";
      f.selectableName = name + "Button";
      f.thisBindingName = name + "Character";
      f.selectedBindingName = "SelectedCharacter";
    });
    return e;
  }
  // A new selection reaches the shared binding through the frames and the queue, so current() is
  // meaningful after this call and not directly after setImmediate().
  void settle() {
    step(2);
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  }
  RemapSelectable* current() const { return selection->data().get(); }

  engine::SceneObject* services = nullptr;
  RemapSelectableRootBinding* selection = nullptr;
  CharacterRootBinding* selected = nullptr;
  // The bindings are given pointers to these members, and the followers' results depend on which
  // of them is selected.
  Character anna{"anna", "Anna"};
  Character ben{"ben", "Ben"};
  Character cleo{"cleo", "Cleo"};
};

TEST_F(CharacterControllerSelectionTest, SelectionFollowsTheSelectedCharactersEntry) {
  Entry a = entry("Anna", &anna);
  Entry b = entry("Ben", &ben);
  Entry unbound = entry("Empty", nullptr);
  settle();
  // At this point the selected character and the character of the "Empty" entry are both null.
  // That must not count as a match, or the empty entry's button would be selected.
  EXPECT_EQ(current(), nullptr);

  // The rows run in order and build on each other: cleo and null expect ben's button because the
  // row before them left it there. A row moved elsewhere needs another expected value.
  const struct {
    const Character* select;
    RemapSelectable* expected;
    const char* why;
  } cases[] = {
      {&anna, a.button, "anna's entry"},
      {&ben, b.button, "ben's entry"},
      {&cleo, b.button, "no entry of cleo: nobody changes it"},
      {nullptr, b.button, "nothing selected: unchanged"},
      {&anna, a.button, "back to anna"},
  };
  for (const auto& c : cases) {
    selected->setImmediate(c.select);
    settle();
    EXPECT_EQ(current(), c.expected) << c.why;
  }
  EXPECT_FALSE(unbound.follower->changing);

  // An entry in the middle of its own change does not select again.
  b.follower->changing = true;
  // Anna's button is still the current one from the last row, so a follower that ignored its flag
  // would show up as ben's button.
  selected->setImmediate(&ben);
  settle();
  EXPECT_EQ(current(), a.button) << "ben's follower is changing";
  b.follower->changing = false;
  // Ben is already the selected character, so the selection goes to cleo and back to give his
  // follower a new change. Cleo has no entry and leaves anna's button in place, which means the
  // final value can come only from ben's follower.
  selected->setImmediate(&cleo);
  settle();
  selected->setImmediate(&ben);
  settle();
  EXPECT_EQ(current(), b.button);
}

}  // namespace
