// Hierarchy paths of scene objects and components, and how log lines write them.
#include "core/scene_helpers/object_paths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/host_behaviour.h"
#include "engine/testing/engine_test.h"

namespace {

namespace SH = Vt::Essentials::StringHelper;
using engine::SceneObject;

// The type is registered with the prefix Tests.Paths, but the expected paths end in plain
// PathProbe.
class PathProbe : public engine::HostBehaviour {
  ENGINE_TYPE(PathProbe, "Tests.Paths.PathProbe", engine::HostBehaviour)
};

// Builds Root/Middle/Leaf with the probe on Leaf. The raw pointers refer to objects owned by the
// scene.
class ObjectPathsTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app().types().add<PathProbe>();
    startEmpty();
    root = &SceneObject::create("Root");
    middle = &SceneObject::create("Middle", &root->transform());
    leaf = &SceneObject::create("Leaf", &middle->transform());
    // A second child of Middle that must not show up in a path, since a path follows parents and
    // ignores siblings.
    SceneObject::create("Sibling", &middle->transform());
    probe = &leaf->addComponent<PathProbe>();
  }
  SceneObject* root = nullptr;
  SceneObject* middle = nullptr;
  SceneObject* leaf = nullptr;
  PathProbe* probe = nullptr;
};

TEST_F(ObjectPathsTest, PathsRunFromTheRootDown) {
  struct Case {
    std::string what, got, expected;
  };
  // The same transform seen through its base class. The overload is picked by static type, so this
  // one gets the component form ending in .Transform, while a Transform gives the bare object
  // path.
  const engine::Component& asComponent = leaf->transform();
  // The null rows cast to a pointer type because a bare nullptr would not say which overload is
  // meant.
  const Case cases[] = {
      {"root transform", SH::path(root->transform()), "Root"},
      {"leaf transform", SH::path(leaf->transform()), "Root/Middle/Leaf"},
      {"scene object", SH::path(*middle), "Root/Middle"},
      {"component", SH::path(*probe), "Root/Middle/Leaf.PathProbe"},
      {"transform seen as a component", SH::path(asComponent), "Root/Middle/Leaf.Transform"},
      {"pointer", SH::path(leaf), "Root/Middle/Leaf"},
      {"null transform", SH::path(static_cast<const engine::Transform*>(nullptr)), "NULL"},
      {"null object", SH::path(static_cast<const SceneObject*>(nullptr)), "NULL"},
      {"null component", SH::path(static_cast<const engine::Component*>(nullptr)), "NULL"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(ObjectPathsTest, PathsFollowRenamesAndReparenting) {
  // The probe itself is untouched. Its path changes because names and parents are read at the time
  // of the call.
  middle->setName("Renamed");
  EXPECT_EQ(SH::path(*probe), "Root/Renamed/Leaf.PathProbe");
  // Without a parent Leaf becomes a root, so its path shrinks to its own name.
  leaf->transform().setParent(nullptr);
  EXPECT_EQ(SH::path(*leaf), "Leaf");
}

TEST_F(ObjectPathsTest, InStringWritesObjectsAsPathsAndOtherValuesAsBefore) {
  struct Case {
    std::string what, got, expected;
  };
  PathProbe* noProbe = nullptr;
  const SceneObject* noObject = nullptr;
  const engine::Transform* noTransform = nullptr;
  // Checks that a const reference is also written as a path and does not fall through to the form
  // for ordinary values.
  const PathProbe& constProbe = *probe;
  // Here a transform is written as a component, Root/Middle/Leaf.Transform, where path() gives
  // Root/Middle/Leaf. Ordinary values are put in quotes, and each element of a vector is followed
  // by a line break.
  const Case cases[] = {
      {"component", SH::inString(*probe), "Root/Middle/Leaf.PathProbe"},
      {"const component", SH::inString(constProbe), "Root/Middle/Leaf.PathProbe"},
      {"component pointer", SH::inString(probe), "Root/Middle/Leaf.PathProbe"},
      {"scene object", SH::inString(*leaf), "Root/Middle/Leaf"},
      {"scene object pointer", SH::inString(middle), "Root/Middle"},
      {"transform is a component", SH::inString(leaf->transform()), "Root/Middle/Leaf.Transform"},
      {"null component", SH::inString(noProbe), "NULL"},
      {"null object", SH::inString(noObject), "NULL"},
      {"null transform", SH::inString(noTransform), "NULL"},
      {"null", SH::inString(nullptr), "NULL"},
      {"text", SH::inString(std::string("Leaf")), "\"Leaf\""},
      {"number", SH::inString(3), "\"3\""},
      {"texts", SH::inString(std::vector<std::string>{"a", "b"}), "\"a\"\n\"b\"\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(ObjectPathsTest, AComponentWithoutObjectStillHasItsClassName) {
  // Created outside a scene, so there is no object to name: the part before the dot is empty and
  // the class name remains.
  auto loose = std::make_unique<PathProbe>();
  EXPECT_EQ(SH::path(*loose), ".PathProbe");
  EXPECT_EQ(SH::inString(loose.get()), ".PathProbe");
}

}  // namespace
