/*
 * Runs the scene service on top of the in-memory files and checks when subscribers are called,
 * when a load is refused and what the state flags report. Subscriptions and flags are reached
 * through static functions, so they belong to the class and not to one reader. A successful load
 * sets the finished flag and then calls and drops the waiting subscribers; disabling the reader
 * clears that flag again. The last test is apart from this and checks that a stored mass is handed
 * to the physics body.
 */
#include "scenes/service/scene_deserializer.h"

#include <gtest/gtest.h>

#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/instantiate.h"
#include "scenes/service/serialized_rigidbody2d_properties.h"
#include "tests/scenes/scene_test_support.h"

namespace scenetest {
namespace {

using Vt::GameSDK::SceneDeserializer;

class SceneServiceTest : public SceneFileTest {
 protected:
  // The loader and both providers are assigned before the two frames run, so whatever the
  // component does in them finds its loader in place. The returned reference is valid as long as
  // the "Reader" object lives.
  SceneDeserializer& makeService() {
    auto& o = engine::SceneObject::create("Reader");
    auto& s = o.addComponent<SceneDeserializer>();
    s._sceneLoader = std::make_shared<VtSceneLoader>();
    s._sceneLoader->runtimeSceneDataProvider = data;
    s._sceneLoader->runtimePrefabsProvider = templates;
    step(2);
    return s;
  }
  void putLevel(const std::string& name) {
    SceneData d;
    d.sceneObjects.push_back(prefab("Crate", "A"));
    data->files[name] = fileBytes(d);
  }
};

TEST_F(SceneServiceTest, SubscribersRunOnceAtCompletionAndLateOnesAtOnce) {
  putLevel("L");
  SceneDeserializer& s = makeService();
  int a = 0, b = 0, again = 0;
  // Only the address serves as the key; the value is not used. The second subscription with the
  // same address takes the place of the first, so a ends at 1 and not at 2.
  int key = 0;
  SceneDeserializer::callOnSceneDeserialized([&] { ++a; }, nullptr, &key);
  SceneDeserializer::callOnSceneDeserialized([&] { ++a; }, nullptr, &key);  // replaces the first
  // A subscriber that subscribes again from inside its call runs at once and is not kept.
  SceneDeserializer::callOnSceneDeserialized([&] {
    ++b;
    SceneDeserializer::callOnSceneDeserialized([&] { ++again; });
  });
  // The exception must end in the log and not stop the load, which still reports success and
  // leaves no subscriber behind.
  SceneDeserializer::callOnSceneDeserialized([] { throw std::runtime_error("one bad subscriber"); });
  s.loadScene("L", [] { FAIL() << "no error expected"; });
  step(2);
  EXPECT_TRUE(SceneDeserializer::deSerialized());
  EXPECT_FALSE(SceneDeserializer::isDuringDeserialization());
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(again, 1);
  EXPECT_LOGGED(log(), "one bad subscriber");
  EXPECT_LOGGED(log(), "[SceneDeserializer] Scene L loaded.");
  EXPECT_EQ(SceneDeserializer::subscriberCount(), 0u);
  int late = 0;
  SceneDeserializer::callOnSceneDeserialized([&] { ++late; });
  // No frame is stepped in between: with a finished read, the call runs before
  // callOnSceneDeserialized returns.
  EXPECT_EQ(late, 1);
  EXPECT_EQ(SceneDeserializer::subscriberCount(), 0u);
  // Disabling a reader forgets the read: new subscribers wait for the next one.
  s.setEnabled(false);
  EXPECT_FALSE(SceneDeserializer::deSerialized());
  SceneDeserializer::callOnSceneDeserialized([&] { ++late; });
  EXPECT_EQ(late, 1);
}

TEST_F(SceneServiceTest, ASecondLoadWhileReadingOrAfterAFailureIsRefused) {
  // The delay keeps the first read open across frames, so the second loadScene below arrives while
  // it is still running. The six steps then leave room for the read to finish.
  data->delayFrames = 3;
  putLevel("L");
  SceneDeserializer& s = makeService();
  int errors = 0;
  s.loadScene("L", [&] { ++errors; });
  s.loadScene("L", [&] { ++errors; });
  EXPECT_LOGGED(log(), "[SceneDeserializer] Already deserializing scene");
  step(6);
  EXPECT_TRUE(SceneDeserializer::deSerialized());
  // Switching the reader off and on clears the finished read, so the next load starts from a fresh
  // state.
  s.setEnabled(false);
  s.setEnabled(true);
  s.loadScene("Missing", [&] { ++errors; });
  step(6);
  // The one error comes from "Missing"; the refused second load of "L" added none.
  EXPECT_EQ(errors, 1);
  // A failed load leaves the service in the reading state, which is why the next load is refused
  // although nothing is being read.
  EXPECT_TRUE(SceneDeserializer::isDuringDeserialization());
  s.loadScene("L", [&] { ++errors; });
  EXPECT_EQ(errors, 1);  // refused, and the refusal does not call the error action
}

TEST_F(SceneServiceTest, ASubscriptionOfADestroyedOwnerIsDroppedUnheard) {
  putLevel("L");
  SceneDeserializer& s = makeService();
  int calls = 0;
  auto& owner = engine::SceneObject::create("Owner");
  // The second argument ties the subscription to an object. The object is destroyed before the
  // load starts, so the callback must not run when the load completes.
  SceneDeserializer::callOnSceneDeserialized([&] { ++calls; }, &owner);
  engine::destroyImmediate(owner);
  s.loadScene("L", {});
  step(2);
  EXPECT_EQ(calls, 0);
}

TEST_F(SceneServiceTest, TheStoredMassReachesTheRigidBody) {
  auto& withBody = engine::SceneObject::create("Body");
  auto& body = withBody.addComponent<engine::RigidBody2D>();
  auto& p = withBody.addComponent<Vt::GameSDK::SerializedRigidbody2DProperties>();
  p.mass = 3.5f;
  // Called by hand in place of the reader. The component passes its mass to the body on the same
  // object, so the body has to be there first.
  p.onObjectDeserialized(true);
  EXPECT_FLOAT_EQ(body.mass(), 3.5f);
  auto& bare = engine::SceneObject::create("Bare").addComponent<Vt::GameSDK::SerializedRigidbody2DProperties>();
  bare.onObjectDeserialized(true);  // no body: nothing happens
}

}  // namespace
}  // namespace scenetest
