// Which objects, components and members the cheat menu lists, and the text conversions of
// member values and arguments.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/debug/cheat_menu/cheatable_scene_object_finder.h"
#include "core/debug/cheat_menu/string_object_converter.h"
#include "engine/base/exceptions.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/tags_layers.h"
#include "engine/testing/engine_test.h"

namespace cheat_menu_test {

using namespace Vt::Essentials::CheatGui;

// The values have gaps, so a conversion that mixed up the value with the position would fail: Plum
// is third but has the value 7.
ENGINE_ENUM(Fruit, (Apple, 0), (Pear, 4), (Plum, 7))

class Alpha : public engine::HostBehaviour {
  ENGINE_TYPE(Alpha, "Test.Cheats.Alpha", engine::HostBehaviour)
 public:
  int value = 5;
  int add(int a, int b) { return a + b; }
  void touch() { ++touched; }
  int touched = 0;
  static void reflect(engine::TypeBuilder<Alpha>& t) {
    t.field("value", &Alpha::value).attr(CheatGuiDisplayable(true));
    // This field is registered without a marker, so it must not turn up in the menu's lists.
    t.field("touched", &Alpha::touched);
    // The last list holds the default texts. The empty one for a means that the type's default is
    // used, which gives "0", while b starts with "3".
    t.method("add", &Alpha::add, {"a", "b"}, {"", "3"}).attr(CheatGuiInvokable());
    t.method("touch", &Alpha::touch).attr(CheatGuiInvokable());
  }
};

class Zoo : public engine::HostBehaviour {
  ENGINE_TYPE(Zoo, "Test.Cheats.Zoo", engine::HostBehaviour)
 public:
  float speed() const { return 1.5f; }
  // The getter is registered as a property, so a value without a field behind it can be displayed
  // too.
  static void reflect(engine::TypeBuilder<Zoo>& t) { t.property("speed", &Zoo::speed).attr(CheatGuiDisplayable()); }
};

class Base : public engine::HostBehaviour {
  ENGINE_TYPE(Base, "Test.Cheats.Base", engine::HostBehaviour)
 public:
  int secret = 1;
  int open = 2;
  static void reflect(engine::TypeBuilder<Base>& t) {
    // The third flag makes this member non-inheritable: it is listed for a Base component but not
    // for a Derived one.
    t.field("secret", &Base::secret).attr(CheatGuiDisplayable(false, true, false));
    t.field("open", &Base::open).attr(CheatGuiDisplayable());
  }
};

class Derived : public Base {
  ENGINE_TYPE(Derived, "Test.Cheats.Derived", Base)
 public:
  int own = 3;
  // Only the own member is registered here. Those of the base are reached through the base type
  // named in ENGINE_TYPE.
  static void reflect(engine::TypeBuilder<Derived>& t) { t.field("own", &Derived::own).attr(CheatGuiDisplayable()); }
};

class Content : public engine::HostBehaviour {
  ENGINE_TYPE(Content, "Test.Cheats.Content", engine::HostBehaviour)
 public:
  // Custom content must return a Cursor and take a Cursor, optionally followed by a bool. The
  // first two methods fit; wrongSecond() has an int in place of the bool and wrongReturn() gives
  // back an int.
  Cursor twoArgs(Cursor c, bool) { return c; }
  Cursor oneArg(Cursor c) { return c; }
  Cursor wrongSecond(Cursor c, int) { return c; }
  int wrongReturn(Cursor) { return 0; }
  static void reflect(engine::TypeBuilder<Content>& t) {
    t.method("twoArgs", &Content::twoArgs).attr(CheatGuiCustomContent());
    t.method("oneArg", &Content::oneArg).attr(CheatGuiCustomContent());
    t.method("wrongSecond", &Content::wrongSecond).attr(CheatGuiCustomContent());
    t.method("wrongReturn", &Content::wrongReturn).attr(CheatGuiCustomContent());
  }
};

class ActiveOnly : public engine::HostBehaviour {
  ENGINE_TYPE(ActiveOnly, "Test.Cheats.ActiveOnly", engine::HostBehaviour)
 public:
  int a = 0;
  int b = 0;
  static void reflect(engine::TypeBuilder<ActiveOnly>& t) {
    // The second flag hides this member while its object is inactive; b keeps the default and
    // stays listed.
    t.field("a", &ActiveOnly::a).attr(CheatGuiDisplayable(false, false));
    t.field("b", &ActiveOnly::b).attr(CheatGuiDisplayable());
  }
};

class Titled : public engine::HostBehaviour {
  ENGINE_TYPE(Titled, "Test.Cheats.Titled", engine::HostBehaviour)
 public:
  int a = 0;
  static void reflect(engine::TypeBuilder<Titled>& t) {
    t.attr(CheatGuiExtendedComponentTitle());
    t.field("a", &Titled::a).attr(CheatGuiDisplayable());
  }
};
// Has no marker and no members of its own, so a title found for it must come from Titled.
class TitledChild : public Titled {
  ENGINE_TYPE(TitledChild, "Test.Cheats.TitledChild", Titled)
};

class Discovery : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Both tags are added before any object is created, so tagged() can rely on them.
    engine::Tags::add("Cheat");
    engine::Tags::add("Cheat2");
    startEmpty();
  }
  engine::SceneObject& tagged(const char* name, const char* tag = "Cheat") {
    auto& o = engine::SceneObject::create(name);
    o.setTag(tag);
    return o;
  }
  // Runs a full search for the given tags and returns the sorted result by value, so it can be
  // used after the local finder is gone.
  std::vector<CheatableComponent> discover(std::vector<std::string> tags = {"Cheat"}) {
    CheatableSceneObjectFinder finder(std::move(tags));
    return SortedComponents(finder.GetCheatableSceneObjects());
  }
  // Writes each entry as type@object, so that one comparison covers both the order and the owner.
  static std::vector<std::string> typeNames(const std::vector<CheatableComponent>& cs) {
    std::vector<std::string> out;
    for (auto& c : cs) out.push_back(c.type->shortName + "@" + c.component.get()->sceneObject().name());
    return out;
  }
};

TEST_F(Discovery, ComponentsAreSortedByTypeNameThenTagThenObjectOrder) {
  tagged("z1").addComponent<Zoo>();
  tagged("a2", "Cheat2").addComponent<Alpha>();
  tagged("a1").addComponent<Alpha>();
  tagged("plain", "Untagged").addComponent<Alpha>();
  // Zoo is created first but listed last, since the type name decides before anything else.
  // Between the two Alpha entries the order of the tags passed here decides, so Cheat2 comes
  // before Cheat. The object tagged Untagged is left out because that tag is not asked for.
  const auto cs = discover({"Cheat2", "Cheat"});
  EXPECT_EQ(typeNames(cs), (std::vector<std::string>{"Alpha@a2", "Alpha@a1", "Zoo@z1"}));
}

TEST_F(Discovery, AnObjectWithTwoListedTagsIsListedOnce) {
  auto& o = tagged("twice");
  o.addComponent<Alpha>();
  // The same tag is given twice, and the object must still yield one component and not two.
  EXPECT_EQ(discover({"Cheat", "Cheat", "Untagged"}).size(), 1u);
}

TEST_F(Discovery, NonInheritableMembersOfABaseAreListedOnlyForTheBaseItself) {
  tagged("derived").addComponent<Derived>();
  tagged("base").addComponent<Base>();
  const auto cs = discover();
  ASSERT_EQ(cs.size(), 2u);
  auto names = [](const CheatableComponent& c) {
    std::vector<std::string> n;
    for (auto& f : c.fields) n.push_back(f.field->name);
    return n;
  };
  // Picks the two entries by type name, so this test does not depend on the sorting checked
  // elsewhere.
  const auto& base = cs[0].type->shortName == "Base" ? cs[0] : cs[1];
  const auto& derived = cs[0].type->shortName == "Base" ? cs[1] : cs[0];
  EXPECT_EQ(names(base), (std::vector<std::string>{"secret", "open"}));
  // Own members come first, then the inheritable ones of the base.
  EXPECT_EQ(names(derived), (std::vector<std::string>{"own", "open"}));
}

TEST_F(Discovery, CustomContentNeedsTheCursorSignatureAndAnActiveObject) {
  auto& o = tagged("content");
  o.addComponent<Content>();
  auto cs = discover();
  ASSERT_EQ(cs.size(), 1u);
  std::vector<std::string> names;
  for (auto& c : cs[0].customContents) names.push_back(c.methodInfo->name);
  EXPECT_EQ(names, (std::vector<std::string>{"twoArgs", "oneArg"}));

  // The same object inactive: nothing else to list, so the component is gone.
  o.setActive(false);
  // Builds the entry directly from the object, without the search by tag. With no member left to
  // list the result is empty, not an object with an empty component list.
  auto obj = CheatableSceneObject::TryConstruct(&o);
  EXPECT_FALSE(obj.has_value());
}

TEST_F(Discovery, InactiveObjectsKeepOnlyMembersAllowedWhileInactive) {
  auto& o = tagged("inactive");
  o.addComponent<ActiveOnly>();
  o.setActive(false);
  auto built = CheatableSceneObject::TryConstruct(&o);
  ASSERT_TRUE(built.has_value());
  ASSERT_EQ(built->cheatableComponents[0].fields.size(), 1u);
  EXPECT_EQ(built->cheatableComponents[0].fields[0].field->name, "b");
  o.setActive(true);
  // The same object is built again after activation. The member list is fixed when it is built, so
  // a change of the active state needs a new build to show.
  EXPECT_EQ(CheatableSceneObject::TryConstruct(&o)->cheatableComponents[0].fields.size(), 2u);
}

TEST_F(Discovery, NullObjectIsAnArgumentError) {
  try {
    (void)CheatableSceneObject::TryConstruct(nullptr);
    // Reached only when nothing was thrown. A try block is used here because the exact message is
    // compared as well as the type.
    FAIL() << "no error";
  } catch (const engine::ArgumentError& e) {
    EXPECT_STREQ(e.what(), "Vt.Essentials.CheatGui.CheatableSceneObject needs a valid sceneObject in its Constructor");
  }
}

TEST_F(Discovery, ExtendedTitleIsFoundOnBaseTypes) {
  tagged("holder").addComponent<TitledChild>();
  // Alpha sorts before TitledChild although it is created second, which makes the indexes below
  // predictable.
  tagged("alpha").addComponent<Alpha>();
  const auto cs = discover();
  ASSERT_EQ(cs.size(), 2u);
  EXPECT_FALSE(cs[0].componentTitle.has_value());  // Alpha
  // The title is the name of the object that holds the component, not the name of its type.
  EXPECT_EQ(cs[1].componentTitle.value_or(""), "holder");
}

TEST_F(Discovery, MethodArgumentsStartFromDefaultsAndInvokeWithConvertedTexts) {
  auto& alpha = tagged("alpha").addComponent<Alpha>();
  auto cs = discover();
  ASSERT_EQ(cs.size(), 1u);
  ASSERT_EQ(cs[0].methods.size(), 2u);
  // Methods keep the order of registration, so add() comes before touch(), which returns nothing.
  InvokableMethod& add = cs[0].methods[0];
  EXPECT_TRUE(add.hasReturnType);
  EXPECT_FALSE(cs[0].methods[1].hasReturnType);
  ASSERT_EQ(add.arguments.size(), 2u);
  EXPECT_EQ(add.arguments[0].argumentName, "a");
  EXPECT_EQ(add.arguments[0].argumentString, "0");
  EXPECT_EQ(add.arguments[1].argumentString, "3");
  add.arguments[0].argumentString = "-4";
  // Converts the current texts into typed values in parameter order. With "-4" and the default "3"
  // the call returns -4 + 3 = -1.
  auto args = add.Arguments();
  const std::any result = add.methodInfo->invoke(&alpha, args);
  EXPECT_EQ(StringObjectConverter::ConvertObject(result), "-1");
  add.arguments[1].argumentString = "x1";
  // The bad text is reported while the arguments are being converted, so the method itself is
  // never reached.
  EXPECT_THROW((void)add.Arguments(), engine::FormatError);
}

TEST(StringObjectConversion, TextToValue) {
  using C = StringObjectConverter;
  // Each test registers the enum for itself, so it also works when run alone. Doing it more than
  // once in the same process must do no harm.
  CheatEnumTypes::add<Fruit>("Fruit");
  EXPECT_EQ(std::any_cast<int>(C::ConvertString("-12", typeid(int))), -12);
  EXPECT_FLOAT_EQ(std::any_cast<float>(C::ConvertString("2.5", typeid(float))), 2.5f);
  EXPECT_DOUBLE_EQ(std::any_cast<double>(C::ConvertString("1e3", typeid(double))), 1000.0);
  struct BoolCase {
    const char* text;
    bool value;
  };
  // Converting to bool does not fail on other text: "true" in the three spellings listed gives
  // true, while "yes" and the empty text give false.
  for (BoolCase c : {BoolCase{"TRUE", true}, {"true", true}, {"True", true}, {"yes", false}, {"", false}})
    EXPECT_EQ(std::any_cast<bool>(C::ConvertString(c.text, typeid(bool))), c.value) << c.text;
  EXPECT_EQ(std::any_cast<std::string>(C::ConvertString(" any text\n", typeid(std::string))), " any text\n");
  EXPECT_EQ(std::any_cast<Fruit>(C::ConvertString("Pear", typeid(Fruit))), Fruit::Pear);
  // An enum also accepts its number as text. 7 is the value of Plum, not its position.
  EXPECT_EQ(std::any_cast<Fruit>(C::ConvertString("7", typeid(Fruit))), Fruit::Plum);
  EXPECT_THROW((void)C::ConvertString("Kiwi", typeid(Fruit)), engine::ArgumentError);
  // The whole text has to be a number; leading digits are not enough.
  EXPECT_THROW((void)C::ConvertString("12abc", typeid(int)), engine::FormatError);
  // Too large for a 32-bit int, and reported with the same error as malformed text instead of
  // being cut down.
  EXPECT_THROW((void)C::ConvertString("99999999999", typeid(int)), engine::FormatError);
  // No rule: the raw text, which a typed invoke then rejects.
  EXPECT_EQ(std::any_cast<std::string>(C::ConvertString("5", typeid(std::uint32_t))), "5");
}

TEST(StringObjectConversion, ValueToTextAndDefaults) {
  using C = StringObjectConverter;
  CheatEnumTypes::add<Fruit>("Fruit");
  // The float is widened to double and written with 17 significant digits, which exposes its
  // rounding. The double 0.1 below is written with the same number of digits and so reads
  // differently.
  EXPECT_EQ(C::ConvertObject(std::any(0.1f)), "0.10000000149011612");
  EXPECT_EQ(C::ConvertObject(std::any(0.1)), "0.10000000000000001");
  EXPECT_EQ(C::ConvertObject(std::any(true)), "True");
  EXPECT_EQ(C::ConvertObject(std::any(42)), "42");
  EXPECT_EQ(C::ConvertObject(std::any(Fruit::Plum)), "Plum");
  EXPECT_EQ(C::ConvertObject(std::any(std::string("a\nb"))), "a\nb");
  // An empty std::any is what remains when there is no value, and it reads as empty text.
  EXPECT_EQ(C::ConvertObject(std::any()), "");

  EXPECT_EQ(C::GetDefaultString(typeid(int)), "0");
  EXPECT_EQ(C::GetDefaultString(typeid(float)), "0");
  EXPECT_EQ(C::GetDefaultString(typeid(double)), "0");
  // This is only a placeholder that tells the user to type an object's name; the conversion looks
  // the object up by that name.
  EXPECT_EQ(C::GetDefaultString(typeid(engine::SceneObject*)), "name");
  EXPECT_EQ(C::GetDefaultString(typeid(std::string)), "");
  // An enum argument starts with its first name, so it is valid before anyone edits it.
  EXPECT_EQ(C::GetDefaultString(typeid(Fruit)), "Apple");
  // A bool argument starts with its type name, so its toggle starts off.
  EXPECT_EQ(C::GetDefaultString(typeid(bool)), "bool");
  EXPECT_NE(C::GetDefaultString(typeid(bool)), "true");
}

TEST_F(Discovery, SceneObjectsConvertByName) {
  auto& target = engine::SceneObject::create("Target");
  using C = StringObjectConverter;
  EXPECT_EQ(std::any_cast<engine::SceneObject*>(C::ConvertString("Target", typeid(engine::SceneObject*))), &target);
  // An unknown name gives a null pointer and no error, so a method that takes an object has to
  // expect null.
  EXPECT_EQ(std::any_cast<engine::SceneObject*>(C::ConvertString("Nobody", typeid(engine::SceneObject*))), nullptr);
  EXPECT_EQ(C::ConvertObject(std::any(&target)), "Target");
}

}  // namespace cheat_menu_test
