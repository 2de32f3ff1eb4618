// Records a hash of the simulated state after every step of a run: the bodies of the run's
// physics world (poses, velocities, sleep), its contacts and joints, and the bridge solver's
// state. Two runs of the same bridge must give the same list, step by step.
#pragma once
#include <cstdint>
#include <vector>

#include "simulation/stepper/consistent_physics_service.h"

namespace Vt::GameSDK::Levels {

class RunStateRecorder final : public ConsistentPhysics::IConsistentPhysicsService {
 public:
  RunStateRecorder() = default;
  RunStateRecorder(const RunStateRecorder&) = delete;
  RunStateRecorder& operator=(const RunStateRecorder&) = delete;
  ~RunStateRecorder() override;

  // With the level's stepper; false while the level has none.
  bool attach();
  void detach();
  [[nodiscard]] bool attached() const { return attached_; }

  // After every other service of the step.
  int32_t order() const override {
    return static_cast<int32_t>(ConsistentPhysics::IConsistentPhysicsServiceOrder::PhysicsChecksum);
  }
  Action updateConsistent() const override;

  // The hashes of the current run by step (a new run starts a new list at its step 0).
  [[nodiscard]] const std::vector<std::uint64_t>& hashes() const { return hashes_; }
  // Forgets the current run's hashes (before a run that starts over).
  void clear() { hashes_.clear(); }
  // Room for a run of `steps` steps, so that recording allocates nothing while it runs.
  void reserve(std::size_t steps) { hashes_.reserve(steps + 1); }
  // The state now: bodies, contacts, joints and the solver (0 without a run world).
  [[nodiscard]] static std::uint64_t currentStateHash();

 private:
  void record();

  std::vector<std::uint64_t> hashes_;
  bool attached_ = false;
};

}  // namespace Vt::GameSDK::Levels
