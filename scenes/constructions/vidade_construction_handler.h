// The bridge as a construction part: its joints and links stored as a bridge record and rebuilt
// from one through the build command, with the history locked.
#pragma once
#include <memory>
#include <vector>

#include "scenes/constructions/scene_constructions_handler.h"
#include "vidade/configs/construction_element_config.h"

namespace Vt::GameSDK::SceneConstruction {

class VidadeConstructionHandler : public ASceneConstructionHandler {
 public:
  // The link materials a saved bridge may name by id.
  std::vector<std::shared_ptr<VavaveReriRIZ::VidadeLinkElementConfig>> linkConfigs;

  [[nodiscard]] std::string constructionHandlerType() const override { return kVidadeConstructionHandlerType; }
  [[nodiscard]] bool hasDataToSave() const override;

  // Removes every link and every joint but the anchors (undoable unless the history is locked).
  static void destroyVidade();
  static void destroyVidadeWithoutUndo();

 protected:
  Serializer::HostBytes _store() override;
  // Unreadable bytes or a record without links leave the bridge as it is.
  void _restore(const std::vector<uint8_t>& data) override;
  void _clear(bool undoable) override;
};

}  // namespace Vt::GameSDK::SceneConstruction
