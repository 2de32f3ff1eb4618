// The character's pictures and figure: the sprite binding per sprite type, the portrait on a
// UI image, and the figure instantiator that replaces its figure at once on every change.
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
#include "tactics/widgets/character_icon_setter_ui_image.h"
#include "tactics/widgets/character_prefab_instantiator.h"
#include "tactics/widgets/character_to_sprite_binding.h"

namespace {

using namespace Morn::Tactics;
using SpriteType = CharacterToSpriteBinding::SpriteTypeEnum;

// All widgets here read one binding named "Entry". A test changes the character in it, lets the
// change through and looks at what the widget shows.
class CharacterFigureWidgetsTest : public engine::testing::EngineTest {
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
    // Anna has both pictures and a figure, ben lacks the sequence picture and nobody has none of
    // them. The gaps are what the cases below rely on.
    anna._icon = std::make_shared<engine::Sprite>();
    anna._sequenceSprite = std::make_shared<engine::Sprite>();
    anna._sequencePrefab = figureTemplate("AnnaFigure");
    ben._icon = std::make_shared<engine::Sprite>();
    ben._sequencePrefab = figureTemplate("BenFigure");
  }

  // The template is inactive and stands outside the services object, so it is not itself a shown
  // figure. Its child "Body" lets a test see that a copy brings the children along.
  static engine::Ref<engine::SceneObject> figureTemplate(const char* name) {
    engine::SceneObject& o = engine::SceneObject::create(name);
    o.setActive(false);
    engine::SceneObject::create("Body", &o.transform());
    return engine::Ref<engine::SceneObject>(&o);
  }

  // Some widgets here are not InitializationBehaviours and have no inject name to set. The check
  // is made at compile time, so that the call is dropped for those types instead of failing to
  // build.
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
  void settle() {
    step(2);
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  }

  engine::SceneObject* services = nullptr;
  CharacterRootBinding* entry = nullptr;
  Character anna{"anna", "Anna"};
  Character ben{"ben", "Ben"};
  Character nobody{"nobody", "Nobody"};  // no pictures, no figure
};

TEST_F(CharacterFigureWidgetsTest, SpriteBindingGivesThePictureOfItsType) {
  // The sprite type is left at its default here, so this binding also pins that the default is the
  // sequence picture.
  auto& sequence = add<CharacterToSpriteBinding>("SequenceSprite", [](auto& b) { b.sourceName = "Entry"; });
  auto& icon = add<CharacterToSpriteBinding>("IconSprite", [](auto& b) {
    b.sourceName = "Entry";
    b.spriteType = SpriteType::Icon;
  });
  auto& unknown = add<CharacterToSpriteBinding>("UnknownSprite", [](auto& b) {
    b.sourceName = "Entry";
    // A number outside the enumeration, as a damaged or newer scene might hold. The binding must
    // answer with no sprite and not fall back to one of the known types.
    b.spriteType = static_cast<SpriteType>(7);
  });
  settle();
  EXPECT_EQ(sequence.data(), nullptr) << "unbound";
  EXPECT_EQ(icon.data(), nullptr) << "unbound";

  // A missing picture gives null and is not replaced by the other type: ben has an icon, yet his
  // sequence sprite is null. The last two rows show that a bare character and no character look
  // the same here.
  const struct {
    const Character* character;
    std::shared_ptr<engine::Sprite> sequence, icon;
  } cases[] = {
      {&anna, anna._sequenceSprite, anna._icon},
      {&ben, nullptr, ben._icon},  // a portrait but no sequence picture
      {&nobody, nullptr, nullptr},
      {nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    entry->setImmediate(c.character);
    settle();
    const std::string who = c.character != nullptr ? c.character->id() : "none";
    EXPECT_EQ(sequence.data(), c.sequence) << who;
    EXPECT_EQ(icon.data(), c.icon) << who;
    EXPECT_EQ(unknown.data(), nullptr) << who << ": a type the enumeration does not name";
  }
}

TEST_F(CharacterFigureWidgetsTest, IconSetterPutsThePortraitOnTheImageAndLeavesItWhileUnbound) {
  auto& setter = add<CharacterIconSetter_UI_Image>("Portrait", [](CharacterIconSetter_UI_Image& s) {
    s.characterBindingName = "Entry";
    // The image is added inside configure, while the object is still inactive, so the setter finds
    // it when it starts.
    s.sceneObject().addComponent<engine::ui::Image>();
  });
  engine::ui::Image& image = *setter.sceneObject().getComponent<engine::ui::Image>();
  auto authored = std::make_shared<engine::Sprite>();
  // A known picture is put in place before the first settle(), so that a setter that cleared the
  // image while unbound would be noticed.
  image.sprite = authored;
  settle();
  EXPECT_EQ(image.sprite, authored) << "unbound: the template's picture stays";
  entry->setImmediate(&anna);
  settle();
  EXPECT_EQ(image.sprite, anna._icon);
  entry->setImmediate(&ben);
  settle();
  EXPECT_EQ(image.sprite, ben._icon);
  // Unlike the sprite binding, which becomes null with its character, the setter ignores a null
  // character and the image keeps ben's icon.
  entry->setImmediate(nullptr);
  settle();
  EXPECT_EQ(image.sprite, ben._icon) << "unbound again: the last portrait stays";
}

TEST_F(CharacterFigureWidgetsTest, FigureIsReplacedAtOnceOnEveryChangeAndRemovedOnDisable) {
  auto& figure = add<CharacterPrefabInstantiator>("Figure", [](CharacterPrefabInstantiator& f) {
    f.characterBindingName = "Entry";
    f.prefabType = CharacterPrefabInstantiator::PrefabType::Sequence;
  });
  settle();
  EXPECT_EQ(figure.instance(), nullptr);
  EXPECT_EQ(figure.GetPrefab(), nullptr) << "unbound";
  EXPECT_EQ(figure.transform().childCount(), 0);

  entry->setImmediate(&anna);
  settle();
  ASSERT_NE(figure.instance(), nullptr);
  EXPECT_EQ(figure.GetPrefab(), anna._sequencePrefab.get());
  // A Ref turns false once its object is destroyed, so it can still be asked afterwards. The raw
  // pointer from instance() could not be used for that.
  engine::Ref<engine::SceneObject> annaFigure(figure.instance());
  EXPECT_EQ(&annaFigure->transform().parent()->sceneObject(), &figure.sceneObject());
  EXPECT_TRUE(annaFigure->activeInHierarchy()) << "activated although its template is inactive";
  EXPECT_NE(annaFigure->transform().find("Body"), nullptr);

  // The change itself destroys the old figure, not a later frame.
  entry->setImmediate(&ben);
  // The queue is run without a step on purpose: settle() would advance two frames and hide a
  // figure that is destroyed a frame late.
  Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  EXPECT_FALSE(annaFigure) << "destroyed at once";
  ASSERT_NE(figure.instance(), nullptr);
  // A count of one shows that the old figure is gone from the parent by the time the new one
  // stands there, so the two are not seen together.
  EXPECT_EQ(figure.transform().childCount(), 1);
  engine::Ref<engine::SceneObject> benFigure(figure.instance());

  entry->setImmediate(nullptr);
  settle();
  EXPECT_TRUE(benFigure) << "unbound: the current figure stays";
  EXPECT_EQ(figure.instance(), benFigure.get());

  // Null and a character without a figure are different cases: null leaves ben's figure standing,
  // while nobody is a real change whose result is an empty parent.
  entry->setImmediate(&nobody);
  settle();
  EXPECT_FALSE(benFigure) << "a character without a figure removes the old one";
  EXPECT_EQ(figure.instance(), nullptr);
  EXPECT_EQ(figure.transform().childCount(), 0);

  entry->setImmediate(&anna);
  settle();
  ASSERT_NE(figure.instance(), nullptr);
  // The Ref is pointed at the new figure, since the one it held before was destroyed when ben
  // came.
  annaFigure = engine::Ref<engine::SceneObject>(figure.instance());
  // The checks follow without a step or a queue run, so the removal has to happen inside
  // setActive(false).
  figure.sceneObject().setActive(false);
  EXPECT_FALSE(annaFigure) << "disabling removes the figure";
  EXPECT_EQ(figure.instance(), nullptr);
  figure.sceneObject().setActive(true);
  // Coming back is not immediate in the same way: the character is delivered again through the
  // frames and the queue, although the entry itself was not changed.
  settle();
  ASSERT_NE(figure.instance(), nullptr) << "enabled again: the bound character's figure is back";
  EXPECT_EQ(figure.transform().childCount(), 1);
}

TEST_F(CharacterFigureWidgetsTest, IngameFiguresAreTheSequenceFigureNotTheLiveSurvivor) {
  // Anna now has two different templates, so the check on GetPrefab() can tell which one was
  // taken.
  anna._prefab = figureTemplate("AnnaSurvivor");
  // The prefab type is not set, because the test is also about the default, which is Ingame.
  auto& figure = add<CharacterPrefabInstantiator>("Figure", [](auto& f) { f.characterBindingName = "Entry"; });
  entry->setImmediate(&anna);
  settle();
  EXPECT_EQ(figure.prefabType, CharacterPrefabInstantiator::PrefabType::Ingame);
  EXPECT_EQ(figure.GetPrefab(), anna._sequencePrefab.get());
}

}  // namespace
