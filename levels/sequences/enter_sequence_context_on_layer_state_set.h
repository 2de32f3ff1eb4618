// Turns layer-state transitions into sequence contexts: a matching transition enters its
// context at once, or at the end of the frame when delayed (the last delayed match wins).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/states/layer_state_transition.h"
#include "framework/states/state_manager.h"
#include "levels/sequences/sequences_handler.h"

namespace Vt::GameSDK::Levels {

class EnterSequenceContextOnLayerStateSet : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(EnterSequenceContextOnLayerStateSet, "Vt.GameSDK.Levels.EnterSequenceContextOnLayerStateSet",
              Essentials::InitializationBehaviour<>)

 public:
  struct LayerStateSequenceContextMapping {
    Essentials::LayerStateTransition transition;
    SequencesHandler::SequenceContext context = SequencesHandler::SequenceContext::EnteredLevel;
    bool delay = false;
  };

  std::vector<LayerStateSequenceContextMapping> mapping;
  std::string stateManagerName;

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onLateFrame() override;

 private:
  void onLayerStateChanged(const Essentials::LayerStateTransition& t);
  Essentials::StateManager* stateManager = nullptr;
  SequencesHandler* sequencesHandler = nullptr;
  std::optional<LayerStateSequenceContextMapping> delayedMapping_;
  bool subscribed_ = false;
};

}  // namespace Vt::GameSDK::Levels
