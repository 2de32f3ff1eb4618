/*
 * Checks how a component class gets its single shared instance: from a cache, from a search of the
 * scene, or by copying a template set for the class. One accessor only looks and stays quiet,
 * while the other logs an error when nothing is found and may create the instance. The cache and
 * the instance count belong to the class, so creating and destroying components changes what later
 * lookups return. Each test starts from an empty scene and adds hubs by hand.
 */
#include "framework/singletons/singleton_host_behaviour.h"

#include <gtest/gtest.h>

#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"

namespace Vt::Essentials {
namespace {

class AudioHub : public SingletonHostBehaviour<AudioHub> {
  ENGINE_TYPE(AudioHub, "Test.AudioHub", SingletonHostBehaviour<AudioHub>)
};

// Answers false: takes no part in counting or lookups.
class ShadowHub : public SingletonHostBehaviour<ShadowHub> {
  ENGINE_TYPE(ShadowHub, "Test.ShadowHub", SingletonHostBehaviour<ShadowHub>)

 public:
  // The answer is given per component, so a class can use the singleton base and still keep an
  // object out of the lookup and the count.
  bool isSingletonObject() const override { return false; }
};

class SingletonHostBehaviourTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEmpty();
  }
  AudioHub& addHub(const char* name) { return engine::SceneObject::create(name).addComponent<AudioHub>(); }
};

TEST_F(SingletonHostBehaviourTest, MissingInstanceLogsOnlyForTheLoudAccessor) {
  EXPECT_EQ(AudioHub::doesInstanceExist(), nullptr);
  EXPECT_EQ(log().countOfType(engine::LogType::Error), 0);
  // With no template set, even the creating accessor returns null, and its error is the only one
  // in the log.
  EXPECT_EQ(AudioHub::instance(), nullptr);
  EXPECT_EQ(log().count("No singleton component AudioHub found in the scene.", engine::LogType::Error), 1);
}

TEST_F(SingletonHostBehaviourTest, TemplateMakesOneInstanceNamedLikeIt) {
  engine::SceneObject& templ = engine().templates().createTemplate("AudioHubTemplate");
  templ.addComponent<AudioHub>();
  AudioHub::setSingletonAutoCreate(&templ);
  AudioHub* first = AudioHub::instance();
  ASSERT_NE(first, nullptr);
  // The instance is a copy. The template's own component is neither returned, nor found by the
  // object search, nor counted.
  EXPECT_NE(first, templ.getComponent<AudioHub>());
  EXPECT_EQ(first->sceneObject().name(), "AudioHubTemplate");
  // The second call returns the copy made by the first one, and the search and the count below
  // confirm that no second copy appeared.
  EXPECT_EQ(AudioHub::instance(), first);
  EXPECT_EQ(engine::findObjectsOfType<AudioHub>().size(), 1u);
  EXPECT_EQ(HostSingleton<AudioHub>::instanceCount(), 1);
}

TEST_F(SingletonHostBehaviourTest, TemplateWithoutTheComponentFails) {
  engine::SceneObject& templ = engine().templates().createTemplate("Empty");
  AudioHub::setSingletonAutoCreate(&templ);
  // The object is made from the template before the component is looked for, so the failure leaves
  // a plain object in the scene.
  EXPECT_EQ(AudioHub::instance(), nullptr);
  EXPECT_EQ(log().count("Auto created object does not have component AudioHub", engine::LogType::Error), 1);
  EXPECT_NE(engine::SceneObject::find("Empty"), nullptr);  // the made object stays
}

TEST_F(SingletonHostBehaviourTest, SecondInstanceIsRefusedAsSingleton) {
  AudioHub& first = addHub("first");
  AudioHub& second = addHub("second");
  // The error comes while the second component is being added, without any lookup. The component
  // still exists afterwards; it just does not take over the cache.
  EXPECT_EQ(log().count("More than one instance of SingletonHostBehaviour AudioHub", engine::LogType::Error), 1);
  EXPECT_EQ(AudioHub::instance(), &first);
  engine::destroyImmediate(second.sceneObject());
  // Destroying the refused component must not clear a cache that points to the other one.
  EXPECT_EQ(AudioHub::instance(), &first);
  EXPECT_EQ(HostSingleton<AudioHub>::instanceCount(), 1);
}

TEST_F(SingletonHostBehaviourTest, DestroyingTheFirstLetsTheLookupFindTheSecond) {
  AudioHub& first = addHub("first");
  AudioHub& second = addHub("second");
  engine::destroyImmediate(first.sceneObject());
  EXPECT_FALSE(HostSingleton<AudioHub>::cached());  // a destroyed cache counts as missing
  // With the cache gone, the lookup searches the scene again and accepts the second hub, although
  // it was refused while the first one lived.
  EXPECT_EQ(AudioHub::doesInstanceExist(), &second);
  engine::destroyImmediate(second.sceneObject());
  EXPECT_EQ(HostSingleton<AudioHub>::instanceCount(), 0);
  EXPECT_EQ(AudioHub::doesInstanceExist(), nullptr);
}

TEST_F(SingletonHostBehaviourTest, NonDesignatedComponentIsNeverFound) {
  engine::SceneObject::create("shadow").addComponent<ShadowHub>();
  EXPECT_EQ(ShadowHub::doesInstanceExist(), nullptr);
  EXPECT_EQ(HostSingleton<ShadowHub>::instanceCount(), 0);
}

}  // namespace
}  // namespace Vt::Essentials
