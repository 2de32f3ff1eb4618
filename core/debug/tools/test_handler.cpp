/*
 * Spawns, trims and moves the walkers of a performance test. Restart fixes the mode and rebuilds
 * everything, while PreserveObjectCount only adds or removes walkers until testCount is met. In
 * Behaviour mode each walker gets its own moving component; in Job mode two arrays hold positions
 * and speeds, and a parallel job advances them each frame. Entry i of the object list, the body
 * list and both arrays belongs to the same walker.
 */
#include "core/debug/tools/test_handler.h"

#include <algorithm>
#include <string>

#include "core/debug/tools/test_walker_behaviour.h"
#include "core/scene_helpers/scene_object_extensions.h"
#include "engine/base/log.h"
#include "engine/jobs/parallel_for.h"
#include "engine/loop/time.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "framework/objects/scene_object_helper.h"
#include "utils/random_helper.h"

namespace Vt::Essentials {

// Copies the settings only. The running mode, the spawned walkers and the arrays start empty, so
// the copy never disposes or moves what belongs to the source.
TestHandler::TestHandler(const TestHandler& o)
    : InitializationBehaviour<>(o),
      instantiationParent(o.instantiationParent),
      spawnMin(o.spawnMin),
      spawnMax(o.spawnMax),
      NextStartTestMode(o.NextStartTestMode),
      testCount(o.testCount),
      prefab(o.prefab) {}

void TestHandler::Restart() {
  // The mode changes only here; a new NextStartTestMode leaves the running test as it is.
  testMode_ = NextStartTestMode;
  // Removes all children, not just spawned walkers, so the parent should hold nothing else.
  if (engine::Transform* parent = instantiationParent.get()) ExtensionMethods::destroyChildrenImmediate(*parent);
  instantiatedObjects_.clear();
  rigidbody2Ds_.clear();
  // Arrays of an earlier run would otherwise outlive a count of 0.
  CleanUp();
  PreserveObjectCount();
}

void TestHandler::PreserveObjectCount() {
  const int target = std::max(0, testCount);
  // An unchanged count keeps the arrays and the walkers' speeds.
  if (static_cast<int>(instantiatedObjects_.size()) == target) return;
  // The arrays are sized to the body count, so they go before that count changes.
  CleanUp();
  engine::SceneObject* templ = prefab.get();
  // Going from 100 to 150 adds obj100 to obj149 and leaves the first 100 in place.
  while (static_cast<int>(instantiatedObjects_.size()) < target) {
    if (!templ) {
      engine::Log::error("[TestHandler] No prefab to spawn walkers from.", this);
      break;
    }
    const std::string name = "obj" + std::to_string(instantiatedObjects_.size());
    engine::SceneObject& made = SceneObjectHelper::instantiate(*templ, instantiationParent.get(), GetSpawnPosition(),
                                                               std::nullopt, std::nullopt, name,
                                                               ActivationType::AlwaysActivate);
    auto* body = made.getComponent<engine::RigidBody2D>();
    instantiatedObjects_.emplace_back(&made.transform());
    rigidbody2Ds_.emplace_back(body);
    if (testMode_ == TestMode::Behaviour) made.addComponent<TestWalkerBehaviour>().rigidbody2D = body;
  }
  // Surplus walkers go from the end, and both lists shrink together to keep their indices matched.
  while (static_cast<int>(instantiatedObjects_.size()) > target) {
    if (engine::Transform* last = instantiatedObjects_.back().get()) SceneObjectHelper::destroy(last->sceneObject());
    instantiatedObjects_.pop_back();
    rigidbody2Ds_.pop_back();
  }
  if (testMode_ == TestMode::Job) {
    const int n = static_cast<int>(rigidbody2Ds_.size());
    walkerPositions = engine::NativeArray<engine::Vec4>(n, engine::Allocator::Persistent);
    walkerSpeeds = engine::NativeArray<float>(n, engine::Allocator::Persistent);
    // Existing walkers continue from their current position but get a new random speed, drawn from
    // the same range as in TestWalkerBehaviour.
    for (int i = 0; i < n; ++i) {
      if (engine::RigidBody2D* body = rigidbody2Ds_[static_cast<std::size_t>(i)].get()) {
        const engine::Vec2 p = body->position();
        walkerPositions[i] = engine::Vec4{p.x, p.y, 0, 0};
      }
      walkerSpeeds[i] = Math::RandomHelper::range(1.3f, 1.7f);
    }
  }
}

void TestHandler::CleanUp() {
  walkerPositions.dispose();
  walkerSpeeds.dispose();
  // Empty arrays replace the disposed ones, so a repeated call, as in Restart followed by
  // PreserveObjectCount, finds nothing left to free.
  walkerPositions = engine::NativeArray<engine::Vec4>();
  walkerSpeeds = engine::NativeArray<float>();
}

engine::Vec3 TestHandler::GetSpawnPosition() const {
  const float x = Math::RandomHelper::range(spawnMin.x, spawnMax.x);
  const float y = Math::RandomHelper::range(spawnMin.y, spawnMax.y);
  const float z = Math::RandomHelper::range(spawnMin.z, spawnMax.z);
  return engine::Vec3{x, y, z};
}

void TestHandler::stepJobs(float deltaTime) {
  if (testMode_ != TestMode::Job || !walkerPositions.isCreated()) return;
  const int n = walkerPositions.length();
  // The job holds raw pointers into the arrays, so it must finish before CleanUp may run.
  WalkerJob job{deltaTime, walkerSpeeds.data(), walkerPositions.data()};
  // Waiting here makes the new positions readable below. At speed 1.5 and 0.02 s a walker advances
  // 0.03 along x.
  engine::jobs::scheduleParallelFor(n, 1, job).complete();
  // Positions flow from array to body only, so a body moved by something else is put back on the
  // next step.
  const int bodies = std::min(n, static_cast<int>(rigidbody2Ds_.size()));
  for (int i = 0; i < bodies; ++i)
    if (engine::RigidBody2D* body = rigidbody2Ds_[static_cast<std::size_t>(i)].get())
      body->setPosition(engine::Vec2{walkerPositions[i].x, walkerPositions[i].y});
}

void TestHandler::onFrame() { stepJobs(engine::Time::deltaTime()); }

void TestHandler::onDestroyEx() {
  InitializationBehaviour<>::onDestroyEx();
  CleanUp();
}

void TestHandler::reflect(engine::TypeBuilder<TestHandler>& t) {
  t.field("instantiationParent", &TestHandler::instantiationParent);
  t.field("spawnMin", &TestHandler::spawnMin);
  t.field("spawnMax", &TestHandler::spawnMax);
  t.field("NextStartTestMode", &TestHandler::NextStartTestMode);
  t.field("testCount", &TestHandler::testCount);
  t.field("prefab", &TestHandler::prefab);
}

}  // namespace Vt::Essentials
