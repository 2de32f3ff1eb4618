// The level scene's holder of the construction parts: stores the parts on their layer-state
// transitions (before the stepper starts a run) and rebuilds them whenever snapshot 0 is
// restored, so every run starts from, and every reset returns to, the bridge as it was built.
#pragma once
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/states/layer_state_callback_order.h"
#include "framework/states/state_manager.h"
#include "scenes/constructions/scene_constructions_handler.h"
#include "simulation/snapshots/snapshot_component.h"

namespace Vt::GameSDK::SceneConstruction {

class SceneConstructionsService : public Essentials::InitializationBehaviour<>,
                                  public Essentials::ILayerStateCallbackOrder,
                                  public Snapshots::ISnapshotComponent,
                                  public Snapshots::IComplexComponentSnapshot {
  ENGINE_TYPE(SceneConstructionsService, "Vt.GameSDK.SceneConstruction.SceneConstructionsService",
              Essentials::InitializationBehaviour<>)

 public:
  SceneConstructionsService() = default;
  // A copy shares the part handlers (they are configuration), not the subscription.
  SceneConstructionsService(const SceneConstructionsService& o)
      : Essentials::InitializationBehaviour<>(o), stateManagerName(o.stateManagerName), handler_(o.handler_) {}

  std::string stateManagerName;

  [[nodiscard]] SceneConstructionsHandler& handler() { return handler_; }
  void addPart(std::shared_ptr<ASceneConstructionHandler> part) {
    handler_.sceneConstructionHandlers.push_back(std::move(part));
  }
  [[nodiscard]] Essentials::StateManager* stateManager() const { return stateManager_.get(); }

  // Before the stepper (9999) reacts to the same transition.
  int layerStateCallbackOrder() const override { return 0; }
  void beforeSnapshot() override {}
  Snapshots::SnapshotCallback beforeCreateSnapshot() const override { return {}; }
  Snapshots::SnapshotCallback afterRestoreSnapshot() const override;

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  void onLayerStateChanged(const Essentials::LayerStateTransition& transition);

  SceneConstructionsHandler handler_;
  engine::Ref<Essentials::StateManager> stateManager_;
  bool subscribed_ = false;
};

}  // namespace Vt::GameSDK::SceneConstruction
