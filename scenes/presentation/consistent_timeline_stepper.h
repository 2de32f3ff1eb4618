// A timeline that advances with the simulation steps instead of the frame clock, so that an
// animated prop moves identically in every run. Its position is recorded in snapshot 0: a
// stopped or restarted run shows the recorded pose again.
#pragma once
#include <cstdint>

#include "engine/anim/timeline_player.h"
#include "engine/core/ref.h"
#include "simulation/snapshots/snapshot_component.h"
#include "simulation/stepper/consistent_physics_service.h"

namespace Vt::GameSDK {

class ConsistentTimelineStepper : public Snapshots::ASnapshotComponent,
                                  public ConsistentPhysics::IConsistentPhysicsService {
  ENGINE_TYPE(ConsistentTimelineStepper, "Vt.GameSDK.ConsistentTimelineStepper", Snapshots::ASnapshotComponent)

 public:
  static void reflect(engine::TypeBuilder<ConsistentTimelineStepper>& t);

  ConsistentTimelineStepper() = default;
  // A copy starts at step 0 and takes its own object's player.
  ConsistentTimelineStepper(const ConsistentTimelineStepper& o)
      : Snapshots::ASnapshotComponent(o), IConsistentPhysicsService(o), startStepping(o.startStepping) {}

  // Step from the moment the component is enabled.
  bool startStepping = false;

  [[nodiscard]] bool Stepping() const { return _stepping; }
  // true: plays or resumes from the current simulation step; false: pauses. The current value
  // changes nothing.
  void setStepping(bool value);
  [[nodiscard]] int32_t Step() const { return _step; }
  // Shows the timeline at n steps after its start (held at the end, or wrapped for a loop).
  void setStep(int32_t n);
  [[nodiscard]] int32_t StartStep() const { return startStep; }
  [[nodiscard]] engine::TimelinePlayer* player() const { return reelDeck.get(); }

  // After the physics step: the timeline follows the simulation while stepping.
  void MakeStep();

  int32_t order() const override;
  Action updateConsistent() const override;

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  engine::Ref<engine::TimelinePlayer> reelDeck;
  bool _stepping = false;
  int32_t _step = 0;
  int32_t startStep = 0;
  bool registered_ = false;
};

}  // namespace Vt::GameSDK
