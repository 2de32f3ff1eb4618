// The level scene's owner of the player's stored constructions: the level-constructions handler
// over the profile section, for the selected level, and the "auto" save that loads the level's
// construction once its scene file was read and writes it at scene change, pause and quit.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/lifecycle/initialization_behaviour.h"
#include "scenes/constructions/level_constructions_auto_save.h"
#include "scenes/constructions/level_constructions_hander.h"
#include "scenes/constructions/level_constructions_profile.h"
#include "scenes/constructions/scene_constructions_service.h"

namespace Vt::GameSDK::SceneConstruction {

class LevelConstructionsService : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(LevelConstructionsService, "Vt.GameSDK.SceneConstruction.LevelConstructionsService",
              Essentials::InitializationBehaviour<>)

 public:
  LevelConstructionsService() = default;
  LevelConstructionsService(const LevelConstructionsService& o)
      : Essentials::InitializationBehaviour<>(o), selectedLevelIdentifier(o.selectedLevelIdentifier) {}

  // The selected level's scene file name; unset: the level the scene reader reads.
  std::function<std::optional<std::string>()> selectedLevelIdentifier;

  // Both exist once the start-up is done.
  [[nodiscard]] LevelConstructionsHander* levelConstructions() const { return hander_.get(); }
  [[nodiscard]] LevelConstructionsAutoSave* autoSave() const { return autoSave_.get(); }

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onDestroyEx() override;

 private:
  void loadAuto();

  LevelConstructionsProfile* profile_ = nullptr;
  SceneConstructionsService* scene_ = nullptr;
  std::unique_ptr<LevelConstructionsHander> hander_;
  std::unique_ptr<LevelConstructionsAutoSave> autoSave_;
};

}  // namespace Vt::GameSDK::SceneConstruction
