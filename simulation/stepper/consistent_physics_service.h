// The contract of a simulation service stepped by the physics stepper, and the step orders
// of the framework's and the edition's services.
#pragma once
#include <cstdint>
#include <functional>

namespace Vt::GameSDK::ConsistentPhysics {

class IConsistentPhysicsService {
 public:
  // Empty: nothing to do in that phase.
  using Action = std::function<void()>;
  virtual ~IConsistentPhysicsService() = default;
  // Read when the service is registered (sorting).
  virtual int32_t order() const = 0;
  // Read anew every time the stepper needs them.
  virtual Action initializeSimulation() const { return {}; }
  virtual Action beforePhysics2D() const { return {}; }
  virtual Action updateConsistent() const { return {}; }
};

enum class IConsistentPhysicsServiceOrder : int32_t {
  PrePhysicsSolver = 1,
  VidadePhysicsSolver = 2,
  EntitySpawner = 5,
  GlobalEntityInstantiatorDestroy = 999,
  PhysicsChecksum = 1000,
};

struct MornConsistentServicesOrder {
  enum class Order : int32_t {
    CollisionSensor = 20,
    ScaleLinkColliders = 21,
    EntitiesUpdateLateFixed = 22,
    ExplosiveObjects = 25,
    Timers = 26,
    Waypoints = 27,
    DecisionSystem = 28,
    WaypointActionStep = 29,
    WaitAreas = 30,
    StimulusSystem = 31,
    StimulusAgents = 32,
    StateMachine_AI_PendingTransitions = 45,
    StateMachine_Humans_PendingTransitions = 46,
    MeleeAgents = 50,
    GapDetectionAgents = 55,
    OverlapAgents = 60,
    StateMachine_AI = 65,
    StateMachine_Humans = 66,
    Vehicles = 70,
    VehiclesMonitor = 75,
    IEntityControllers = 80,
    Timelines = 85,
    JiggleHingeBars = 90,
    HumanoidVehicleAttachments = 93,
    VisualUpdaters = 95,
    ZombieChaseSoundPlayer = 97,
    ConsistentDestroyInSeconds = 100,
  };
};

constexpr int32_t toOrder(IConsistentPhysicsServiceOrder o) { return static_cast<int32_t>(o); }
constexpr int32_t toOrder(MornConsistentServicesOrder::Order o) { return static_cast<int32_t>(o); }

}  // namespace Vt::GameSDK::ConsistentPhysics
