/*
 * Drives the character widgets through two bindings, Entry and Selected, that the widgets find by
 * inject name. The fixture puts a services provider at the top and hangs bindings and widgets
 * below it, so a widget's source name must match the name given to add(). A test sets a character
 * on a binding, calls settle() so the change reaches the widgets, and then reads visibility or
 * colour.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/graphic.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/queue/dependency_synchronizer.h"
#include "simulation/simulation_types.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/tactics_types.h"
#include "tactics/widgets/character_widgets.h"

namespace {

using namespace Morn::Tactics;
using Gender = Character::GenderEnum;

class CharacterWidgetsTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    registerSimulationTypes(app().types());
    registerTacticsTypes(app().types());
    startEmpty();
    services = &engine::SceneObject::create("Services");
    services->addComponent<Vt::Essentials::HierarchyServicesProvider>();
    entry = &add<CharacterRootBinding>("Entry");
    selected = &add<CharacterRootBinding>("Selected");
    anna._mainColor = {1.0f, 0.5f, 0.25f, 1.0f};
  }

  // The object is inactive while the component is added, named and configured, so it goes active
  // with its source names already set. The inject name is given just to types derived from
  // InitializationBehaviour; other types are left without one.
  template <class T, class F = void (*)(T&)>
  T& add(const char* name, F configure = [](T&) {}) {
    engine::SceneObject& o = engine::SceneObject::create(name, &services->transform());
    o.setActive(false);
    T& c = o.addComponent<T>();
    if constexpr (std::is_base_of_v<Vt::Essentials::InitializationBehaviour<>, T>) c.setInjectName(name);
    configure(c);
    o.setActive(true);
    return c;
  }
  // Steps first, then runs the dependency queue by hand; widget state is read after this, not
  // straight after setImmediate().
  void settle() {
    step(2);
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  }

  engine::SceneObject* services = nullptr;
  CharacterRootBinding* entry = nullptr;
  CharacterRootBinding* selected = nullptr;
  Character anna{"anna", "Anna", {}, Gender::Female};
  Character ben{"ben", "Ben", {}, Gender::Male};
};

TEST_F(CharacterWidgetsTest, GenderVisibilityIsHiddenWhileUnboundWhateverInvertSays) {
  auto& female = add<CharacterGenderVisibility>("Female", [](CharacterGenderVisibility& v) {
    v.SourceName = "Entry";
    v.visibleOn = {Gender::Female};
  });
  auto& notFemale = add<CharacterGenderVisibility>("NotFemale", [](CharacterGenderVisibility& v) {
    v.SourceName = "Entry";
    v.visibleOn = {Gender::Female};
    v.invert = true;
  });
  settle();
  EXPECT_EQ(female.isVisible(), false);
  EXPECT_EQ(notFemale.isVisible(), false);

  entry->setImmediate(&anna);
  settle();
  EXPECT_EQ(female.isVisible(), true);
  EXPECT_EQ(notFemale.isVisible(), false);
  entry->setImmediate(&ben);
  settle();
  EXPECT_EQ(female.isVisible(), false);
  EXPECT_EQ(notFemale.isVisible(), true);
}

TEST_F(CharacterWidgetsTest, ColourAndSelectionFollowTheBindings) {
  engine::SceneObject& o = engine::SceneObject::create("Portrait", &services->transform());
  o.setActive(false);
  auto& image = o.addComponent<engine::ui::Image>();
  // Zero alpha is a start value the setter would change: with anna bound it becomes 0.5, so 0
  // after the first settle() shows that nothing was written.
  image.color = {0, 0, 0, 0};
  auto& tint = o.addComponent<CharacterMainColorSetter_UI_Image>();
  tint.SourceName = "Entry";
  tint.multiplyColor = {0.5f, 1.0f, 1.0f, 0.5f};
  o.setActive(true);
  auto& frame = add<CharacterSelectedVisibility>("Frame", [](CharacterSelectedVisibility& v) {
    v.SourceName = "Entry";
    v.Source2Name = "Selected";
  });
  settle();
  EXPECT_EQ(image.color.a, 0.0f) << "unbound leaves the image";

  entry->setImmediate(&anna);
  selected->setImmediate(&ben);
  settle();
  // Anna's main colour times multiplyColor, channel by channel: 1 * 0.5, 0.5 * 1, 0.25 * 1 and
  // alpha 1 * 0.5.
  EXPECT_FLOAT_EQ(image.color.r, 0.5f);
  EXPECT_FLOAT_EQ(image.color.g, 0.5f);
  EXPECT_FLOAT_EQ(image.color.b, 0.25f);
  EXPECT_FLOAT_EQ(image.color.a, 0.5f);
  EXPECT_EQ(frame.isVisible(), false);
  selected->setImmediate(&anna);
  settle();
  EXPECT_EQ(frame.isVisible(), true);
}

}  // namespace
