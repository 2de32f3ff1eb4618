// What shows the fader's progress: the overlay's opacity, the layer state "SceneFader:Fading",
// and the button that asks the fader for a scene.
#pragma once
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/canvas.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/lookup/typed_initialization_behaviour.h"
#include "framework/states/state_manager.h"
#include "framework/ui/buttons/vt_button.h"
#include "scenes/fader/scene_fader.h"

namespace Vt::GameSDK {

// Sets the canvas group on its own object to the fader's normalized fade value.
class SceneFaderAlphaSetter : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(SceneFaderAlphaSetter, "SceneFaderAlphaSetter", Essentials::InitializationBehaviour<>)

 public:
  SceneFaderAlphaSetter() = default;
  SceneFaderAlphaSetter(const SceneFaderAlphaSetter& o) : Essentials::InitializationBehaviour<>(o) {}

  void setFadeValue(float value);

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

  engine::Ref<SceneFader> sceneFader;
  engine::Ref<engine::ui::CanvasGroup> cGroup;
};

// Keeps the layer "SceneFader" in "Fading" while the screen is not clear.
class SceneFaderLayerSetter : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(SceneFaderLayerSetter, "SceneFaderLayerSetter", Essentials::InitializationBehaviour<>)

 public:
  static constexpr const char* kLayer = "SceneFader";
  static constexpr const char* kFading = "Fading";

  SceneFaderLayerSetter() = default;
  SceneFaderLayerSetter(const SceneFaderLayerSetter& o) : Essentials::InitializationBehaviour<>(o) {}

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

  engine::Ref<SceneFader> sceneFader;
  engine::Ref<Essentials::StateManager> stateManager;
};

class SceneFader_LoadSceneButton : public Essentials::VtButton<SceneFader> {
  ENGINE_TYPE(SceneFader_LoadSceneButton, "SceneFader_LoadSceneButton", Essentials::VtButton<>)

 public:
  std::string sceneName;
  bool async = false;
  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

}  // namespace Vt::GameSDK
