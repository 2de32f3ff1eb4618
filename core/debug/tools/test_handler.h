// Walker performance test: spawns a number of rigid-body walkers and moves them either with one
// frame callback per object (Behaviour) or with one batched parallel job (Job).
#pragma once
#include <vector>

#include "engine/base/enum.h"
#include "engine/base/math/vec3.h"
#include "engine/base/math/vec4.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/jobs/native_array.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace engine {
class RigidBody2D;
}

namespace Vt::Essentials {

ENGINE_ENUM(TestHandlerTestMode, (Behaviour, 0), (Job, 1))

class TestHandler final : public InitializationBehaviour<> {
  ENGINE_TYPE(TestHandler, "Vt.Essentials.TestHandler", InitializationBehaviour<>)

 public:
  using TestMode = TestHandlerTestMode;

  // Moves every walker along Direction by its speed; index i touches only entry i.
  struct WalkerJob {
    static constexpr engine::Vec4 Direction{1, 0, 0, 0};
    float deltaTime = 0;
    float* speeds = nullptr;
    engine::Vec4* positions = nullptr;
    void operator()(int i) const { positions[i] = positions[i] + Direction * (speeds[i] * deltaTime); }
  };

  engine::Ref<engine::Transform> instantiationParent;
  engine::Vec3 spawnMin;
  engine::Vec3 spawnMax;
  TestMode NextStartTestMode = TestMode::Behaviour;
  int testCount = 100;
  engine::Ref<engine::SceneObject> prefab;

  TestHandler() = default;
  TestHandler(const TestHandler& o);

  void Restart();
  void PreserveObjectCount();
  void CleanUp();
  engine::Vec3 GetSpawnPosition() const;

  TestMode testMode() const { return testMode_; }
  const std::vector<engine::Ref<engine::Transform>>& instantiatedObjects() const { return instantiatedObjects_; }
  const std::vector<engine::Ref<engine::RigidBody2D>>& rigidbody2Ds() const { return rigidbody2Ds_; }
  // Entries of the job arrays (0 while they do not exist).
  int jobEntryCount() const { return walkerPositions.isCreated() ? walkerPositions.length() : 0; }
  const engine::NativeArray<engine::Vec4>& positions() const { return walkerPositions; }
  const engine::NativeArray<float>& speeds() const { return walkerSpeeds; }
  // One frame of the Job mode (the engine calls it once per frame).
  void stepJobs(float deltaTime);

  static void reflect(engine::TypeBuilder<TestHandler>& t);

 protected:
  void onFrame() override;
  void onDestroyEx() override;

 private:
  TestMode testMode_ = TestMode::Behaviour;
  std::vector<engine::Ref<engine::Transform>> instantiatedObjects_;
  std::vector<engine::Ref<engine::RigidBody2D>> rigidbody2Ds_;
  engine::NativeArray<engine::Vec4> walkerPositions;
  engine::NativeArray<float> walkerSpeeds;
};

}  // namespace Vt::Essentials
