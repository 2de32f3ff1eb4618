// The build screen's controls over the player's constructions: clearing the bridge, saving the
// construction under a numbered slot of the profile and loading it back, whether they can be
// used now, and a slot's caption with the time it was saved. A slot is an int binding; its
// number in decimal is the construction's name in the profile.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/localisation/localizer.h"
#include "framework/bindings/binding_of_interface.h"
#include "framework/states/layer_state.h"
#include "framework/states/state_manager.h"
#include "framework/ui/buttons/vt_button.h"
#include "framework/ui/interactability/interactability.h"
#include "framework/ui/texts/ui_text.h"
#include "framework/ui/visibility/visibility.h"
#include "scenes/constructions/level_constructions_service.h"
#include "scenes/constructions/scene_constructions_service.h"

namespace Vt::GameSDK::SceneConstruction {

using SlotBinding = Essentials::IBindingOf<int>;

// Empties the level's construction; no undo entry, and the undo history is emptied with it.
class ClearConstructionButton final : public Essentials::VtButton<SceneConstructionsService> {
  ENGINE_TYPE(ClearConstructionButton, "Vt.GameSDK.SceneConstruction.ClearConstructionButton",
              Essentials::VtButton<>)

 public:
  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

// Shows its children exactly while some construction part has something to save.
class SceneConstructionDataAvailableVisibility final : public Essentials::Visibility<SceneConstructionsService> {
  ENGINE_TYPE(SceneConstructionDataAvailableVisibility,
              "Vt.GameSDK.SceneConstruction.SceneConstructionDataAvailableVisibility", Essentials::Visibility<>)

 protected:
  void onServiceChanged() override;
  // The bridge changes without a service notification: the answer is asked again each frame.
  void onFrame() override { refresh(); }

 private:
  void refresh();
};

// Saves the current construction as the slot's number (the profile file is written at once).
class SaveLevelConstructionButton final
    : public Essentials::VtButton<SlotBinding, LevelConstructionsService, SceneConstructionsService> {
  ENGINE_TYPE(SaveLevelConstructionButton, "Vt.GameSDK.SceneConstruction.SaveLevelConstructionButton",
              Essentials::VtButton<>)

 public:
  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

// Loads the slot's construction in place of the current one and empties the undo history. A slot
// whose bytes cannot be read is logged and leaves the current construction as it is.
class LoadLevelConstructionButton final
    : public Essentials::VtButton<SlotBinding, LevelConstructionsService, SceneConstructionsService> {
  ENGINE_TYPE(LoadLevelConstructionButton, "Vt.GameSDK.SceneConstruction.LoadLevelConstructionButton",
              Essentials::VtButton<>)

 public:
  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

// Interactable exactly while the slot holds a saved construction.
class HasLevelConstructionSavedInteractable final
    : public Essentials::Interactability<SlotBinding, LevelConstructionsService> {
  ENGINE_TYPE(HasLevelConstructionSavedInteractable,
              "Vt.GameSDK.SceneConstruction.HasLevelConstructionSavedInteractable", Essentials::Interactability<>)

 protected:
  void onServiceChanged() override;
  void onFrame() override { refresh(); }

 private:
  void refresh();
};

// Interactable while the level has a saved construction besides "auto" and one of the layer
// states allows loading (an entry may also ask that no run is started).
class LoadConstructionInteractable final
    : public Essentials::Interactability<Essentials::StateManager, LevelConstructionsService> {
  ENGINE_TYPE(LoadConstructionInteractable, "Vt.GameSDK.SceneConstruction.LoadConstructionInteractable",
              Essentials::Interactability<>)

 public:
  struct LoadLayerState {
    Essentials::LayerState layerState;
    bool onlyIfSimulationNotRunning = false;
  };
  std::vector<LoadLayerState> loadAllowedLayerStates;

 protected:
  void onServiceChanged() override;
  void onFrame() override { refresh(); }

 private:
  void refresh();
};

// Interactable while the level holds a construction to save, in one of the allowed layer
// states (and, if asked, while no run is started).
class ConstructionInLevelInteractable final
    : public Essentials::Interactability<Essentials::StateManager, SceneConstructionsService> {
  ENGINE_TYPE(ConstructionInLevelInteractable, "Vt.GameSDK.SceneConstruction.ConstructionInLevelInteractable",
              Essentials::Interactability<>)

 public:
  std::vector<Essentials::LayerState> allowedLayerStates;
  bool onlyWhenSimulationNotStarted = false;

 protected:
  void onServiceChanged() override;
  void onFrame() override { refresh(); }

 private:
  void refresh();
};

// The localised text of `key` with "{0}" as the slot's number and, when the slot holds a saved
// construction, a second line with its time ("2024/03/05 14:07:09").
class UIText_LevelConstruction_Token final
    : public Essentials::UIText<SlotBinding, LevelConstructionsService, Essentials::Localizer> {
  ENGINE_TYPE(UIText_LevelConstruction_Token, "Vt.GameSDK.SceneConstruction.UIText_LevelConstruction_Token",
              Essentials::UIText<>)

 public:
  std::string key;
  std::string getText() override;
  // The text for the given parts; a time stamp of -1 (none) adds no line.
  [[nodiscard]] static std::string tokenText(const std::string& localized, int slot, int64_t timeStamp);
  // "yyyy/MM/dd HH:mm:ss" of local 100 ns ticks since 1 January of year 1.
  [[nodiscard]] static std::string formatTimeStamp(int64_t ticks);

 protected:
  void onFrame() override;

 private:
  int64_t shownStamp_ = -2;
};

}  // namespace Vt::GameSDK::SceneConstruction
