// Shows a stored bridge as inert ghost objects, a solution the player can copy, and removes
// it again; one ghost template per element configuration (id 0: the joints).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "scenes/constructions/serialized_vidade.h"
#include "vidade/configs/construction_element_config.h"

namespace Vt::GameSDK::Levels {

class GhostVidadeHandler : public Essentials::SingletonInitializationBehaviour<GhostVidadeHandler> {
  ENGINE_TYPE(GhostVidadeHandler, "Vt.GameSDK.Levels.GhostVidadeHandler",
              Essentials::SingletonInitializationBehaviour<GhostVidadeHandler>)

 public:
  static constexpr const char* InstantiationParentName = "GhostVidade";

  struct GhostVidadeMaterialMapping {
    std::shared_ptr<VavaveReriRIZ::ConstructionElementConfig> ConstructionElementConfig;
    engine::Ref<engine::SceneObject> Prefab;
  };

  GhostVidadeHandler() = default;
  GhostVidadeHandler(const GhostVidadeHandler& o) : SingletonInitializationBehaviour(o), materialMapping(o.materialMapping) {}

  std::vector<GhostVidadeMaterialMapping> materialMapping;

  // Replaces any ghost shown before.
  void ShowVidade(VavaveReriRIZ::SerializedVidade bridge);
  void DeleteGhostVidade();

 protected:
  engine::Routine awakeEx() override;

 private:
  std::map<std::int32_t, engine::Ref<engine::SceneObject>> lookup_;
};

}  // namespace Vt::GameSDK::Levels
