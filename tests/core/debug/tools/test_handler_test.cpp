// The walker test: spawning and trimming walkers in both modes, the job arrays and its small UI.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <string>

#include "core/core_types.h"
#include "core/debug/tools/screenshooter.h"
#include "core/debug/tools/test_handler.h"
#include "core/debug/tools/test_handler_controls.h"
#include "core/debug/tools/test_walker_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"

namespace {

using namespace Vt::Essentials;
using Mode = TestHandler::TestMode;

// Drives the walker spawner through Restart and PreserveObjectCount, then compares its parallel
// lists with the scene. The fixture wires a template, a parent and a spawn box into one handler.
// In Behaviour mode a component on each walker moves it, while in Job mode position and speed
// arrays do, so the tests check that just one of the two exists. A mode change takes effect only
// at Restart. The derived fixture adds UI controls below the handler's object, and the last tests
// cover type registration and settings defaults.
class TestHandlerTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    registerCoreTypes(app().types());
    startEmpty();
    prefab = &engine::SceneObject::create("Walker");
    prefab->addComponent<engine::RigidBody2D>();
    // The template is inactive and so not part of the running test; the spawned copies are
    // nevertheless expected to be active, so spawning has to switch them on.
    prefab->setActive(false);
    parent = &engine::SceneObject::create("Walkers");
    handlerObject = &engine::SceneObject::create("Handler");
    handler = &handlerObject->addComponent<TestHandler>();
    handler->prefab = prefab;
    handler->instantiationParent = &parent->transform();
    handler->spawnMin = {-2, -1, 0};
    handler->spawnMax = {2, 1, 0};
    step(2);
  }

  int childCount() const { return parent->transform().childCount(); }

  // Every walker's body must be the one on its own object, in spawn order.
  void expectWalkersConsistent(int n) {
    // Both sizes are asserted before the loop because it indexes both lists with the same i. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(static_cast<int>(handler->instantiatedObjects().size()), n);
    ASSERT_EQ(static_cast<int>(handler->rigidbody2Ds().size()), n);
    for (int i = 0; i < n; ++i) {
      engine::Transform* t = handler->instantiatedObjects()[static_cast<std::size_t>(i)].get();
      ASSERT_NE(t, nullptr) << i;
      // The name carries the spawn index. After trimming, the survivors must therefore be the
      // first n walkers, and growing must continue the numbering without gaps.
      EXPECT_EQ(t->sceneObject().name(), "obj" + std::to_string(i));
      EXPECT_TRUE(t->sceneObject().activeSelf());
      EXPECT_EQ(t->parent(), &parent->transform());
      EXPECT_EQ(handler->rigidbody2Ds()[static_cast<std::size_t>(i)].get(),
                t->sceneObject().getComponent<engine::RigidBody2D>());
      const engine::Vec3 p = t->localPosition();
      // The bounds are the spawn box from SetUp. Use this helper before frames pass, since walkers
      // move towards larger x and may leave the box.
      EXPECT_TRUE(p.x >= -2 && p.x <= 2 && p.y >= -1 && p.y <= 1 && p.z == 0) << p.toString();
    }
  }

  engine::SceneObject* prefab = nullptr;
  engine::SceneObject* parent = nullptr;
  engine::SceneObject* handlerObject = nullptr;
  TestHandler* handler = nullptr;
};

TEST_F(TestHandlerTest, BehaviourModeGivesEveryWalkerItsOwnMover) {
  handler->testCount = 5;
  // Spawning finishes inside the call: the checks that follow run without a frame in between.
  handler->Restart();
  EXPECT_EQ(handler->testMode(), Mode::Behaviour);
  expectWalkersConsistent(5);
  EXPECT_EQ(childCount(), 5);
  EXPECT_EQ(handler->jobEntryCount(), 0);
  EXPECT_FALSE(handler->positions().isCreated());

  // Start positions are copied as plain numbers, since the bodies they come from move during the
  // frames below.
  std::vector<float> startX;
  for (const auto& t : handler->instantiatedObjects()) {
    auto* walker = t->sceneObject().getComponent<TestWalkerBehaviour>();
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->rigidbody2D.get(), t->sceneObject().getComponent<engine::RigidBody2D>());
    EXPECT_GE(walker->speed, 1.3f);
    EXPECT_LE(walker->speed, 1.7f);
    startX.push_back(walker->rigidbody2D->position().x);
  }
  // The distance depends on frame time, so only its direction is checked: with a speed of at least
  // 1.3, each x has to grow.
  step(3);
  for (std::size_t i = 0; i < startX.size(); ++i)
    EXPECT_GT(handler->rigidbody2Ds()[i]->position().x, startX[i]) << "walker " << i << " did not walk";
}

TEST_F(TestHandlerTest, RestartReplacesTheWalkersAndTakesTheNextMode) {
  handler->testCount = 4;
  handler->Restart();
  // This address serves only for comparison after the second restart. The walker behind it is
  // destroyed by then, so it must not be dereferenced.
  const engine::Transform* first = handler->instantiatedObjects().front().get();

  // The chosen mode waits for the next restart.
  handler->NextStartTestMode = Mode::Job;
  handler->testCount = 6;
  // Growing from 4 to 6 adds walkers in the running mode. Taking the pending Job mode here would
  // leave one population with two kinds of movement.
  handler->PreserveObjectCount();
  EXPECT_EQ(handler->testMode(), Mode::Behaviour);
  EXPECT_EQ(handler->jobEntryCount(), 0);
  expectWalkersConsistent(6);

  handler->Restart();
  EXPECT_EQ(handler->testMode(), Mode::Job);
  expectWalkersConsistent(6);
  EXPECT_EQ(childCount(), 6) << "the old walkers are destroyed at once";
  EXPECT_NE(handler->instantiatedObjects().front().get(), first);
  EXPECT_EQ(handler->jobEntryCount(), 6);
  // A mover left on a walker in Job mode would move it a second time beside the arrays.
  for (const auto& t : handler->instantiatedObjects())
    EXPECT_EQ(t->sceneObject().getComponent<TestWalkerBehaviour>(), nullptr);
}

TEST_F(TestHandlerTest, JobModeArraysFollowTheBodiesAndTheCount) {
  handler->NextStartTestMode = Mode::Job;
  handler->testCount = 100;
  handler->Restart();
  expectWalkersConsistent(100);
  ASSERT_EQ(handler->jobEntryCount(), 100);
  ASSERT_EQ(handler->speeds().length(), 100);
  for (int i = 0; i < 100; ++i) {
    const engine::Vec2 body = handler->rigidbody2Ds()[static_cast<std::size_t>(i)]->position();
    // The array entry has four components but the body only two, so x and y mirror the body, and z
    // and w stay zero.
    const engine::Vec4 entry = handler->positions()[i];
    EXPECT_EQ(entry.x, body.x);
    EXPECT_EQ(entry.y, body.y);
    EXPECT_EQ(entry.z, 0);
    EXPECT_EQ(entry.w, 0);
    EXPECT_GE(handler->speeds()[i], 1.3f);
    EXPECT_LE(handler->speeds()[i], 1.7f);
  }

  // An unchanged count keeps the arrays as they are.
  const float* speeds = handler->speeds().data();
  const float firstSpeed = handler->speeds()[0];
  handler->PreserveObjectCount();
  EXPECT_EQ(handler->speeds().data(), speeds);
  EXPECT_EQ(handler->speeds()[0], firstSpeed);

  // Shrinking must shorten objects, bodies, positions and speeds together, because entry i in each
  // of them belongs to walker i.
  handler->testCount = 50;
  handler->PreserveObjectCount();
  expectWalkersConsistent(50);
  EXPECT_EQ(handler->jobEntryCount(), 50);
  EXPECT_EQ(handler->speeds().length(), 50);
  // The lists shrink at once, but the scene's child count is read only after a frame here, unlike
  // after Restart, where it must be right immediately.
  step(1);
  EXPECT_EQ(childCount(), 50);
}

TEST_F(TestHandlerTest, OneJobStepMovesEveryBodyByItsSpeed) {
  handler->NextStartTestMode = Mode::Job;
  handler->testCount = 8;
  handler->Restart();
  // Positions are taken before the step because the expected values are built from them.
  std::vector<engine::Vec2> before;
  for (const auto& b : handler->rigidbody2Ds()) before.push_back(b->position());

  // Passing the time step directly makes the result exact: a speed of 1.5 over 0.5 moves x by 0.75
  // and leaves y alone. Array and body must both hold the new position when the call returns, as
  // no frame follows before the checks.
  handler->stepJobs(0.5f);
  for (int i = 0; i < 8; ++i) {
    const auto idx = static_cast<std::size_t>(i);
    const float expectedX = before[idx].x + handler->speeds()[i] * 0.5f;
    EXPECT_FLOAT_EQ(handler->positions()[i].x, expectedX);
    EXPECT_FLOAT_EQ(handler->positions()[i].y, before[idx].y);
    EXPECT_FLOAT_EQ(handler->rigidbody2Ds()[idx]->position().x, expectedX);
    EXPECT_FLOAT_EQ(handler->rigidbody2Ds()[idx]->position().y, before[idx].y);
  }
  // The frame callback does the same with the frame time.
  const float x0 = handler->positions()[0].x;
  step(1);
  EXPECT_GT(handler->positions()[0].x, x0);
}

TEST_F(TestHandlerTest, RestartAtZeroLeavesNothingBehind) {
  handler->NextStartTestMode = Mode::Job;
  handler->testCount = 10;
  handler->Restart();
  // Without existing arrays the release checks below would pass for no reason, so the test stops
  // here if they were not created.
  ASSERT_EQ(handler->jobEntryCount(), 10);

  handler->testCount = 0;
  // Zero is a valid count: the old walkers go, the arrays are released rather than kept at length
  // zero, and the entry count still answers 0 without them.
  handler->Restart();
  EXPECT_TRUE(handler->instantiatedObjects().empty());
  EXPECT_TRUE(handler->rigidbody2Ds().empty());
  EXPECT_EQ(childCount(), 0);
  EXPECT_FALSE(handler->positions().isCreated());
  EXPECT_FALSE(handler->speeds().isCreated());
  EXPECT_EQ(handler->jobEntryCount(), 0);
  // A frame without arrays has nothing to move.
  step(2);
  EXPECT_EQ(handler->jobEntryCount(), 0);
}

TEST_F(TestHandlerTest, WithoutATemplateNothingIsSpawned) {
  handler->prefab = nullptr;
  handler->testCount = 3;
  // The requested 3 walkers are not spawned; the missing template shows up as a log message and
  // empty lists, not as an exception.
  handler->Restart();
  EXPECT_TRUE(handler->instantiatedObjects().empty());
  EXPECT_LOGGED(log(), "[TestHandler] No prefab to spawn walkers from.");
}

TEST_F(TestHandlerTest, DestroyingTheHandlerMidJobRunLeavesTheSceneWorking) {
  handler->NextStartTestMode = Mode::Job;
  handler->testCount = 20;
  handler->Restart();
  ASSERT_EQ(handler->jobEntryCount(), 20);
  // The handler goes while its arrays are in use, so its teardown has to end the job work itself.
  // Both handler pointers of the fixture are unusable after this, and the checks look only at the
  // parent.
  engine::destroy(*handlerObject);
  step(2);
  // The walkers belong to the scene, not to the handler; frames go on without its job.
  EXPECT_EQ(childCount(), 20);
  step(2);
  EXPECT_EQ(childCount(), 20);
}

// --- the walker test's UI, found as services on the handler's object ---

class TestHandlerControlsTest : public TestHandlerTest {
 protected:
  // Builds a control as a child of the handler's object, where it can find the handler. The object
  // stays inactive until the component is attached, so activation meets a complete object.
  template <class T>
  T& control(const char* name) {
    engine::SceneObject& o = engine::SceneObject::create(name, &handlerObject->transform());
    o.setActive(false);
    T& c = o.addComponent<T>();
    o.setActive(true);
    return c;
  }
};

TEST_F(TestHandlerControlsTest, CountButtonStepsTheCountButNeverBelowZero) {
  struct Case {
    int start, value;
    bool autoSpawn;
    int count, walkers;
  };
  // The rows run in order on one handler, so walkers carry over. In the first, 20 - 50 = -30 is
  // held at 0; the second reaches 150 but spawns nothing. The third spawns 3, the fourth trims
  // those to 2, and the last goes from 2 - 50 to 0 and removes them.
  const Case cases[] = {
      {20, -50, false, 0, 0}, {100, 50, false, 150, 0}, {0, 3, true, 3, 3}, {3, -1, true, 2, 2}, {2, -50, true, 0, 0},
  };
  auto& button = control<TestModeCountButton>("Step");
  auto& text = control<TestCountText>("Count");
  step(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.value));
    // Assigning the count does not spawn by itself; the walkers change only through the click
    // below.
    handler->testCount = c.start;
    button.value = c.value;
    button.autoSpawn = c.autoSpawn;
    button.onClicked();
    EXPECT_EQ(handler->testCount, c.count);
    EXPECT_EQ(static_cast<int>(handler->instantiatedObjects().size()), c.walkers) << "spawns only with autoSpawn";
    step(2);
    ServiceField<TestHandler> source = handler;
    EXPECT_EQ(text.getText(source), std::optional<std::string>(std::to_string(c.count)));
  }
  ServiceField<TestHandler> none;
  // Without a handler the text is absent, which differs from the "0" shown for a count of zero.
  EXPECT_EQ(text.getText(none), std::nullopt);
}

TEST_F(TestHandlerControlsTest, StartButtonRestartsAndToggleChoosesTheNextMode) {
  auto& start = control<StartTestButton>("Start");
  auto& toggle = control<TestModeToggle>("JobMode");
  toggle.testMode = Mode::Job;
  step(2);

  // Switching off selects Behaviour whatever mode the toggle holds. Off comes first so that the
  // following switch to Job is a real change.
  toggle.ToggleValueChanged(false);
  EXPECT_EQ(handler->NextStartTestMode, Mode::Behaviour);
  toggle.ToggleValueChanged(true);
  EXPECT_EQ(handler->NextStartTestMode, Mode::Job);

  handler->testCount = 3;
  // The click must apply both pending values, the count of 3 and the toggle's Job mode, before it
  // returns.
  start.onClicked();
  EXPECT_EQ(handler->testMode(), Mode::Job);
  EXPECT_EQ(handler->jobEntryCount(), 3);
  EXPECT_EQ(childCount(), 3);
}

TEST(ToolTypes, WalkerAndSettingsToolsAreRegistered) {
  // A fresh registry holds only what registerCoreTypes puts in, so a name found here cannot come
  // from an engine that is already running.
  engine::TypeRegistry registry;
  registerCoreTypes(registry);
  for (const char* name :
       {"Vt.Essentials.TestHandler", "Vt.Essentials.TestWalkerBehaviour", "Vt.Essentials.TestCountText",
        "Vt.Essentials.StartTestButton", "Vt.Essentials.TestModeCountButton", "Vt.Essentials.TestModeToggle",
        "Vt.Essentials.Screenshooter",
        "Vt.Essentials.CheatGUIHandleCanvasGroup"})
    EXPECT_NE(registry.find(name), nullptr) << name;
}

class SettingsToolsTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Registration comes before any lookup, as the test creates its component from the type found
    // under its name.
    registerCoreTypes(app().types());
    startEmpty();
  }
};

// Scenes reach these settings by member name only, so the names and defaults matter.
TEST_F(SettingsToolsTest, SettingsHoldersKeepTheirDefaultsUnderTheirNames) {
  engine::SceneObject& o = engine::SceneObject::create("Shots");
  const engine::TypeInfo* shooterType = app().types().find("Vt.Essentials.Screenshooter");
  ASSERT_NE(shooterType, nullptr);
  engine::Component& shooter = o.addComponent(*shooterType);
  // Reads a setting by name through the type's member table. A missing name records a failure and
  // gives an empty any, on which the casts below throw and so end the test.
  auto read = [&](const char* member) {
    const engine::MemberInfo* m = shooterType->findMember(member);
    EXPECT_NE(m, nullptr) << member;
    return m ? m->get(&shooter) : std::any();
  };
  // any_cast demands the exact stored type, so these lines fix the member types as well as the
  // defaults; an int turned into a float would fail.
  EXPECT_EQ(std::any_cast<int>(read("jpegQuality")), 95);
  EXPECT_EQ(std::any_cast<std::string>(read("directory")), "Screenshots");
  EXPECT_EQ(std::any_cast<std::string>(read("prefix")), "Screenshot");
  EXPECT_TRUE(std::any_cast<bool>(read("shoot")));
  EXPECT_FALSE(std::any_cast<bool>(read("usePNGs")));
  const Screenshooter::Resolution r;
  EXPECT_TRUE(r.shotWithUI && r.shotWithoutUI && !r.disableShot);

  const engine::TypeInfo* groupType = app().types().find("Vt.Essentials.CheatGUIHandleCanvasGroup");
  ASSERT_NE(groupType, nullptr);
  // For these two lists only the names are checked, not their contents.
  EXPECT_NE(groupType->findMember("canvasGroups"), nullptr);
  EXPECT_NE(groupType->findMember("deActivateTransforms"), nullptr);

}

}  // namespace
