// The construction part that stores the player's decisions next to the bridge: the block
// "DecisionsHandler", written and read by the decision handler.
#pragma once
#include <string>
#include <vector>

#include "scenes/constructions/scene_constructions_handler.h"

namespace Morn::Tactics {

class TacticModeDecisionsSavegameHandler : public Vt::GameSDK::SceneConstruction::ASceneConstructionHandler {
 public:
  static constexpr const char* kConstructionHandlerType = "DecisionsHandler";

  [[nodiscard]] std::string constructionHandlerType() const override { return kConstructionHandlerType; }
  // A decision handler exists and some slot has a decision.
  [[nodiscard]] bool hasDataToSave() const override;

 protected:
  Vt::Serializer::HostBytes _store() override;
  void _restore(const std::vector<uint8_t>& data) override;
  void _clear(bool undoable) override;
};

}  // namespace Morn::Tactics
