// A player construction as named byte blocks, one per construction part (the bridge, the
// tactical decisions), each block written by its own part handler; and the level-file
// component that carries prepared constructions of a level.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/cheats/cheat_gui_cursor.h"
#include "engine/core/host_behaviour.h"
#include "framework/states/layer_state.h"
#include "persistence/serializer/host_serializer.h"

namespace Vt::Essentials {
class StateManager;
}

namespace Vt::GameSDK::SceneConstruction {

// One part's bytes under the part handler's key.
struct SceneConstructionData : Serializer::ICustomHostSerialization {
  static constexpr size_t kHostMinBytes = 8;
  std::string ConstructionType;
  Serializer::HostBytes ConstructionData;
  [[nodiscard]] bool isValid() const { return ConstructionData.has_value(); }
  void serialize(Serializer::HostSerializer& s) const override;
  void deserialize(Serializer::HostSerializer& s) override;
  bool operator==(const SceneConstructionData& o) const {
    return ConstructionType == o.ConstructionType && ConstructionData == o.ConstructionData;
  }
};

struct SceneConstruction : Serializer::ICustomHostSerialization {
  static constexpr size_t kHostMinBytes = 8;
  std::string ConstructionName;
  std::optional<std::vector<SceneConstructionData>> ConstructionData = std::vector<SceneConstructionData>{};
  [[nodiscard]] bool isValid() const { return ConstructionData.has_value(); }
  void serialize(Serializer::HostSerializer& s) const override;
  void deserialize(Serializer::HostSerializer& s) override;
};

// The key of the bridge part (so spelled: it is stored in saved constructions).
inline constexpr const char* kVidadeConstructionHandlerType = "VidadeConstrutionHandler";

// Constructions prepared for a level, stored in its level file.
class SerializedSceneConstructions : public engine::HostBehaviour {
  ENGINE_TYPE(SerializedSceneConstructions, "Vt.GameSDK.SceneConstruction.SerializedSceneConstructions",
              engine::HostBehaviour)

 public:
  std::vector<SceneConstruction> sceneConstructions;
  std::vector<SceneConstruction> sceneConstructions_Editor;
  std::vector<Essentials::LayerState> loadAllowedLayerStates{Essentials::LayerState("Ingame", "BuildMode")};
  std::string stateManagerName = "StateManager_VidadeSDK";

  // The first construction of that name, or none.
  [[nodiscard]] const SceneConstruction* find(const std::string& name) const;

  // The debug menu's section: in a load-allowed state one button per construction (the
  // editor's after a label), a click loading it with the undo history emptied; else a label.
  Essentials::CheatGui::Cursor ListConstructions(Essentials::CheatGui::Cursor cursor);
  // What a click on a listed name does: the first construction of that name, loaded by the
  // scene's construction handler; false when there is none of either.
  bool loadListed(const std::vector<SceneConstruction>& list, const std::string& name);
  // The state manager that decides whether loading is allowed: the one of `stateManagerName`,
  // else the one the scene's constructions follow.
  [[nodiscard]] Essentials::StateManager* loadStateManager() const;
  [[nodiscard]] bool loadAllowed() const;

  static void reflect(engine::TypeBuilder<SerializedSceneConstructions>& t);

 protected:
  // A level file's object carries no tag: it gets the debug menu's, so the list shows there.
  void onStart() override;
};

}  // namespace Vt::GameSDK::SceneConstruction
