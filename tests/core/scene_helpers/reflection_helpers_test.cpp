// Member lookups over the type records (own members first, then the base classes) and the
// cached member getters.
#include <gtest/gtest.h>

#include "core/scene_helpers/reflection_extensions.h"
#include "core/scene_helpers/type_utility.h"
#include "engine/core/host_behaviour.h"
#include "engine/testing/support/log_capture.h"

namespace {

namespace R = Vt::Essentials::ReflectionExtensions;

// An attribute for the tests. Each use has its own number from 1 to 4, so a result shows which
// member it came from.
struct Shown {
  int order = 0;
};

// The attribute sits on health and heal but not on armor and alive, which gives the attribute
// searches something to leave out.
class BaseThing : public engine::HostBehaviour {
  ENGINE_TYPE(BaseThing, "Tests.Reflection.BaseThing", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<BaseThing>& t) {
    t.field("health", &BaseThing::health).attr(Shown{1});
    t.field("armor", &BaseThing::armor);
    t.property("alive", &BaseThing::alive);
    t.method("heal", &BaseThing::heal).attr(Shown{2});
  }
  int health = 10;
  int armor = 1;
  bool alive() const { return health > 0; }
  void heal() { health = 10; }
};

class DerivedThing : public BaseThing {
  ENGINE_TYPE(DerivedThing, "Tests.Reflection.DerivedThing", BaseThing)

 public:
  static void reflect(engine::TypeBuilder<DerivedThing>& t) {
    t.field("speed", &DerivedThing::speed).attr(Shown{3});
    // The field is registered as "name" although the member is called label, and lookups go by the
    // registered name. "label" is the property below, so the two do not clash.
    t.field("name", &DerivedThing::label);
    t.property("fast", &DerivedThing::fast, &DerivedThing::setFast).attr(Shown{4});
    t.property("label", &DerivedThing::getLabel);
  }
  // Starts above the threshold of 2.0, so fast() is true at first. The setter picks 3.0 or 1.0,
  // one on each side of it.
  float speed = 2.5f;
  std::string label = "runner";
  bool fast() const { return speed > 2.0f; }
  void setFast(bool f) { speed = f ? 3.0f : 1.0f; }
  std::string getLabel() const { return label; }
};

// A pointer, because the lookups take one and answer null with an empty or invalid result.
const engine::TypeInfo* derived() { return &engine::typeOf<DerivedThing>(); }

TEST(ReflectionExtensions, FieldsComeMostDerivedFirstAndMarkInheritedOnes) {
  struct Row {
    std::string name;
    bool inherited;
  };
  std::vector<Row> got;
  for (const auto& f : R::getFields(derived())) got.push_back({f.field()->name, f.inherited});
  // Stops the test on a wrong count, since the indexing below would otherwise run past the end.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].name, "speed");
  EXPECT_FALSE(got[0].inherited);
  EXPECT_EQ(got[1].name, "name");
  EXPECT_EQ(got[2].name, "health");
  EXPECT_TRUE(got[2].inherited);
  EXPECT_EQ(got[3].name, "armor");
  EXPECT_EQ(R::getFields(derived(), false).size(), 2u);
  EXPECT_TRUE(R::getFields(nullptr).empty());
}

TEST(ReflectionExtensions, SingleLookups) {
  struct Case {
    const char* what;
    R::AdvancedMemberInfo info;
    bool valid;
    bool inherited;
  };
  // A failed lookup, be it an unknown name, a null type or the wrong kind of member, returns an
  // info that is not valid and not marked inherited, so that flag means something on valid results
  // only.
  const Case cases[] = {
      {"own field", R::getField(derived(), "speed", false), true, false},
      {"base field with inheritance", R::getField(derived(), "health", true), true, true},
      {"base field without inheritance", R::getField(derived(), "health", false), false, false},
      {"unknown field", R::getField(derived(), "mana", true), false, false},
      {"null type", R::getField(nullptr, "speed", true), false, false},
      {"a property is no field", R::getField(derived(), "fast", true), false, false},
      {"own property", R::getProperty(derived(), "fast", false), true, false},
      {"base property", R::getProperty(derived(), "alive", true), true, true},
      {"base method", R::getMethod(derived(), "heal", true), true, true},
      {"base method without inheritance", R::getMethod(derived(), "heal", false), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.info.Valid(), c.valid) << c.what;
    EXPECT_EQ(c.info.inherited, c.inherited) << c.what;
  }
  // The search starts at the derived type, but the result names the type whose record holds the
  // member.
  EXPECT_EQ(R::getField(derived(), "health", true).declaringType, &engine::typeOf<BaseThing>());
}

TEST(ReflectionExtensions, MembersWithAnAttribute) {
  auto fields = R::getFieldsWithAttribute<Shown>(derived());
  // Of the four fields, speed (3) and health (1) carry the attribute, and the derived type's own
  // field comes first.
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].field->name, "speed");
  EXPECT_EQ(fields[0].attribute->order, 3);
  EXPECT_FALSE(fields[0].inherited);
  EXPECT_EQ(fields[1].field->name, "health");
  EXPECT_TRUE(fields[1].inherited);
  EXPECT_EQ(R::getFieldsWithAttribute<Shown>(derived(), false).size(), 1u);
  auto props = R::getPropertiesWithAttribute<Shown>(derived());
  // Of the three properties fast is the one with the attribute; label and the inherited alive have
  // none.
  ASSERT_EQ(props.size(), 1u);
  EXPECT_EQ(props[0].attribute->order, 4);
  auto methods = R::getMethodsWithAttribute<Shown>(derived());
  ASSERT_EQ(methods.size(), 1u);
  EXPECT_TRUE(methods[0].inherited);
  EXPECT_TRUE(R::getMethodsWithAttribute<Shown>(nullptr).empty());
  EXPECT_EQ(R::getProperties(derived()).size(), 3u);
  // The derived type registers no method of its own, and heal belongs to the base class.
  EXPECT_EQ(R::getMethods(derived(), false).size(), 0u);
}

TEST(TypeUtility, GettersReadPropertiesAndFieldsAndAreCached) {
  // Has to exist before the getters are requested, because the notice counted below is logged when
  // a field getter is built.
  engine::testing::LogCapture log;
  DerivedThing thing;
  auto fast = Vt::Essentials::TypeUtility<DerivedThing>::getCachedMemberGetDelegate<bool>("fast");
  EXPECT_TRUE(fast(thing));
  thing.speed = 1.0f;
  // The getter is not bound to an object or a value: it reads the one passed in at each call, so
  // the new speed of 1.0 shows at once.
  EXPECT_FALSE(fast(thing));
  auto label = Vt::Essentials::TypeUtility<DerivedThing>::getCachedMemberGetDelegate<std::string>("label");
  EXPECT_EQ(label(thing), "runner");
  EXPECT_EQ(log.lines().size(), 0u) << "properties need no notice";
  // This name is a field, not a property, so building its getter logs the notice about copying.
  auto health = Vt::Essentials::TypeUtility<DerivedThing>::getCachedMemberGetDelegate<int>("health");
  thing.health = 4;
  EXPECT_EQ(health(thing), 4);
  EXPECT_EQ(log.count("copies the value on every call"), 1);
  // A second request for the same name and type adds no notice, so it is served from the cache.
  // The result is dropped on purpose.
  Vt::Essentials::TypeUtility<DerivedThing>::getCachedMemberGetDelegate<int>("health");
  EXPECT_EQ(log.count("copies the value on every call"), 1) << "built once";
  // Caught by hand because the text of the error is checked too; FAIL covers the case where
  // nothing is thrown. The message uses the registered type name, not the C++ one.
  try {
    Vt::Essentials::TypeUtility<DerivedThing>::getCachedMemberGetDelegate<int>("mana");
    FAIL() << "no error";
  } catch (const engine::InvalidOperationError& e) {
    EXPECT_STREQ(e.what(), "Member: 'mana' is not a Public Property or Field of Type: 'Tests.Reflection.DerivedThing'");
  }
}

}  // namespace
