/*
 * Checks the type records that components declare about themselves and the access to members
 * through them. Rated describes its fields, properties, methods and requirements in reflect; the
 * tests then look members up by name and read, write or call them with std::any values. MoreRated
 * derives from it without declaring members, so finding them on that type proves the walk through
 * the base records. Further tests cover required components, types that cannot be created and a
 * subclass that lacks its own type declaration.
 */
#include <gtest/gtest.h>

#include <any>

#include "engine/core/host_behaviour.h"
#include "engine/core/marker_components.h"
#include "engine/core/rect_transform.h"
#include "engine/testing/engine_test.h"

using namespace engine;

namespace {

// A plain struct used as an attribute: it is attached to a member in reflect and found again by
// its type.
struct Displayable {
  bool isWritable = false;
};
struct Invokable {};

class Rated : public HostBehaviour {
  ENGINE_TYPE(Rated, "Vt.Test.Rated", HostBehaviour)
 public:
  bool rated = false;
  int level = 3;
  static inline int instances = 0;

  // Declares one member of each kind. Double has a getter and no setter, which makes it read-only,
  // and the defaults of Add are kept as text in the same order as its parameter names.
  static void reflect(TypeBuilder<Rated>& t) {
    t.executionOrder(-5);
    t.require<Joint3D>();
    t.field("Rated", &Rated::rated).attr(Displayable{.isWritable = true});
    t.property("Level", &Rated::getLevel, &Rated::setLevel);
    t.property("Double", &Rated::doubled);
    t.method("Add", &Rated::add, {"a", "b"}, {"", "1"}).attr(Invokable{});
    t.staticField("Instances", &Rated::instances);
    t.staticMethod("Twice", &Rated::twice, {"x"});
  }
  int getLevel() const { return level; }
  void setLevel(int v) { level = v; }
  int doubled() const { return level * 2; }
  int add(int a, int b) { return a + b + level; }
  static int twice(int x) { return 2 * x; }
};

class MoreRated : public Rated {
  ENGINE_TYPE(MoreRated, "Vt.Test.MoreRated", Rated)
};

class Reflection : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEmpty();
  }
};

TEST_F(Reflection, TypeRecordCarriesNamesBaseOrderAndFlags) {
  // Registering the derived type alone is enough: the look-ups by name below find Rated as well.
  const TypeInfo& t = app().types().add<MoreRated>();
  EXPECT_EQ(t.fullName, "Vt.Test.MoreRated");
  EXPECT_EQ(t.shortName, "MoreRated");
  ASSERT_NE(t.base, nullptr);
  EXPECT_EQ(t.base->fullName, "Vt.Test.Rated");
  EXPECT_EQ(t.base->executionOrder, -5);
  EXPECT_EQ(t.executionOrder, 0);  // not inherited
  EXPECT_TRUE(t.isHostBehaviour);
  EXPECT_TRUE(t.isSubclassOf(typeOf<HostBehaviour>()));
  EXPECT_EQ(app().types().find("Vt.Test.Rated"), t.base);  // bases are registered too
  EXPECT_EQ(app().types().findShort("Rated"), t.base);
  EXPECT_TRUE(typeOf<Joint3D>().isJoint3D);
  EXPECT_TRUE(typeOf<RigidBody3D>().isRigidBody3D);
  EXPECT_FALSE(typeOf<Transform>().isBehaviour);
}

TEST_F(Reflection, MembersReadWriteAndInvokeThroughTheBaseChain) {
  SceneObject& o = SceneObject::create("R");
  auto& r = o.addComponent<MoreRated>();
  const TypeInfo& t = r.type();

  // The record belongs to MoreRated, so this name can only be found through its base.
  const MemberInfo* f = t.findMember("Rated");
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->attr<Displayable>(), nullptr);
  EXPECT_TRUE(f->attr<Displayable>()->isWritable);
  EXPECT_EQ(f->attr<Invokable>(), nullptr);
  f->set(&r, std::any(true));
  EXPECT_TRUE(r.rated);

  const MemberInfo* level = t.findMember("Level");
  level->set(&r, std::any(9));
  EXPECT_EQ(std::any_cast<int>(level->get(&r)), 9);
  EXPECT_FALSE(t.findMember("Double")->canWrite());
  // Double is computed from the level just written: 2 * 9 = 18.
  EXPECT_EQ(std::any_cast<int>(t.findMember("Double")->get(&r)), 18);

  const MemberInfo* add = t.findMember("Add");
  EXPECT_EQ(add->paramNames, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(add->paramDefaults[1], "1");
  std::vector<std::any> args{std::any(1), std::any(2)};
  // 1 + 2 plus the level 9 gives 12.
  EXPECT_EQ(std::any_cast<int>(add->invoke(&r, args)), 12);
  // A string where an int is expected must be refused with an error before add runs.
  std::vector<std::any> wrong{std::any(std::string("x")), std::any(2)};
  EXPECT_THROW(add->invoke(&r, wrong), ArgumentError);

  // Static members belong to no object, so null is passed as the instance here and for Twice.
  t.findMember("Instances")->set(nullptr, std::any(4));
  EXPECT_EQ(Rated::instances, 4);
  std::vector<std::any> x{std::any(21)};
  EXPECT_EQ(std::any_cast<int>(t.findMember("Twice")->invoke(nullptr, x)), 42);
  EXPECT_EQ(t.findMember("Nope"), nullptr);
}

TEST_F(Reflection, RequiredComponentsAreAddedFirst) {
  SceneObject& o = SceneObject::create("R");
  o.addComponent<Rated>();
  // The transform, the required Joint3D and Rated itself. The joint sits at index 1, ahead of the
  // component that needs it.
  ASSERT_EQ(o.components().size(), 3u);
  EXPECT_NE(dynamic_cast<Joint3D*>(o.components()[1].get()), nullptr);
  Component& again = o.addComponent(typeOf<Rated>());  // through the type record
  // The second Rated finds its requirement already met, so no second joint is added, though Rated
  // itself may occur twice.
  EXPECT_EQ(o.getComponents<Joint3D>().size(), 1u);
  EXPECT_NE(&again, o.getComponent<Rated>());
}

TEST_F(Reflection, TypesWithoutFactoryCannotBeAdded) {
  SceneObject& o = SceneObject::create("R");
  EXPECT_THROW(o.addComponent(typeOf<Component>()), ArgumentError);
}

}  // namespace

namespace {

// Has no ENGINE_TYPE on purpose, so it inherits Rated's and reports Rated's record as its own.
class Unmarked : public Rated {
 protected:
  void onFrame() override {}
};

TEST_F(Reflection, SubclassWithoutOwnTypeDeclarationIsReported) {
  SceneObject& o = SceneObject::create("U");
  o.addComponent<Unmarked>();
  EXPECT_TRUE(log().contains("lacks ENGINE_TYPE", LogType::Error));
  // The typed look-up still finds the object by its C++ class, although its record is that of
  // Rated.
  EXPECT_EQ(&o.getComponent<Unmarked>()->type(), &typeOf<Rated>());
}

}  // namespace
