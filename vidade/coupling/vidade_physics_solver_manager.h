// Couples the bridge to the mass-spring solver once per simulation step: before the 2D physics
// step it drives joint and link bodies towards the solver's result and breaks flagged links;
// after it, it feeds collisions and moved bodies back and solves the next step.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/jobs/job_handle.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "simulation/solver/vidade_physics_solver.h"
#include "simulation/stepper/consistent_physics_service.h"
#include "vidade/configs/construction_element_config.h"
#include "vidade/configs/vidade_physics_solver_config.h"

namespace Vt::VavaveReriRIZ {

class VidadeJoint;
class VidadeLinkComponent;

class VidadePhysicsSolverManager : public Essentials::SingletonInitializationBehaviour<VidadePhysicsSolverManager>,
                                   public GameSDK::ConsistentPhysics::IConsistentPhysicsService {
  ENGINE_TYPE(VidadePhysicsSolverManager, "Vt.VavaveReriRIZ.VidadePhysicsSolverManager",
              Essentials::SingletonInitializationBehaviour<VidadePhysicsSolverManager>)

 public:
  VidadePhysicsSolverManager();
  VidadePhysicsSolverManager(const VidadePhysicsSolverManager& o);
  ~VidadePhysicsSolverManager() override;

  VidadePhysicsSolverConfig physicsConfig;

  // The level's link materials in catalog order; a material's position is its solver link type.
  void setAvailableLinkElements(std::vector<std::shared_ptr<VidadeLinkElementConfig>> configs);
  [[nodiscard]] const std::vector<std::shared_ptr<VidadeLinkElementConfig>>& availableLinkElements() const {
    return availableLinkElements_;
  }

  // The manager's config, or the defaults when the scene has no manager.
  [[nodiscard]] static const VidadePhysicsSolverConfig& getPhysicsSolverConfig();
  [[nodiscard]] const VidadePhysics::VidadeState* vidadeState() const { return vidadeState_; }
  [[nodiscard]] const std::vector<engine::Ref<VidadeJoint>>& simulatedJoints() const { return simulatedJoints_; }
  [[nodiscard]] const std::vector<engine::Ref<VidadeLinkComponent>>& simulatedLinks() const { return simulatedLinks_; }

  [[nodiscard]] int32_t order() const override {
    return GameSDK::ConsistentPhysics::toOrder(GameSDK::ConsistentPhysics::IConsistentPhysicsServiceOrder::VidadePhysicsSolver);
  }
  [[nodiscard]] Action beforePhysics2D() const override { return before_; }
  [[nodiscard]] Action updateConsistent() const override { return after_; }

  void beforeHostPhysics();
  void afterHostPhysics();
  // Breaks the simulated link at that solver index.
  void breakLink(int linkIndex);

  [[nodiscard]] static float exponentialSmoothing(float from, float to, float halfTime, float deltaTime);
  [[nodiscard]] static engine::Vec2 exponentialSmoothing(engine::Vec2 from, engine::Vec2 to, float halfTime,
                                                         float deltaTime);
  static void computeLinkVelocityFromDistanceToMove(const VidadeLinkComponent& link, float deltaTime,
                                                    engine::Vec2& velocity, float& angularVelocity);
  static void computeLinkVelocityFromJointRigidbodies(const VidadeLinkComponent& link, engine::Vec2& velocity,
                                                      float& angularVelocity);

 protected:
  void onEnableEx() override;
  void onDisableEx() override;
  void onDestroyEx() override;

 private:
  void initializeLinkParameters();
  void startRun();
  void initSolver();
  void initVidadeState();
  // Which simulated elements still exist and are enabled: read before the engine step; after it
  // only whether they still exist.
  void refreshLiveness();
  void dropDestroyed();

  VidadePhysics::VidadePhysicsSolver solver_;
  std::vector<std::shared_ptr<VidadeLinkElementConfig>> availableLinkElements_;
  std::vector<VidadePhysics::VidadeLinkParameters> linkParameters_;
  engine::JobHandle solverJobHandle_;
  VidadePhysics::VidadeState* vidadeState_ = nullptr;
  std::vector<engine::Ref<VidadeJoint>> simulatedJoints_;
  std::vector<engine::Ref<VidadeLinkComponent>> simulatedLinks_;
  std::vector<VidadeJoint*> liveJoints_;          // null: destroyed or disabled
  std::vector<VidadeLinkComponent*> liveLinks_;
  // Body kinds taken at step 0; a run changes them only by breaking links, which leave the loops.
  std::vector<std::uint8_t> jointDynamic_;
  std::vector<std::uint8_t> linkMoved_;
  Action before_;
  Action after_;
  bool registered_ = false;
};

}  // namespace Vt::VavaveReriRIZ
