// Turns the selected link's and the link being built's input into edits: a tap changes the
// link to the next affordable material of its toggle chain, a double tap first takes that
// change back and then deletes the link; ending a link with a mouse or controller starts the
// next one from its end joint.
#pragma once
#include <cstdint>
#include <string>

#include "engine/async/event.h"
#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "input/cursor/cursor_position_snapper.h"
#include "vidade/budget/construction_budget_handler.h"
#include "vidade/builder/vidade_builder.h"
#include "vidade/input/link_building_input_delegator_remap.h"
#include "vidade/input/link_input_delegator_remap.h"

namespace Vt::VavaveReriRIZ {

class VidadeLinkComponent;

class VidadeLinkHandler final : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(VidadeLinkHandler, "Vt.VavaveReriRIZ.VidadeLinkHandler", Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<VidadeLinkHandler>& t) { (void)t; }
  VidadeLinkHandler() = default;
  VidadeLinkHandler(const VidadeLinkHandler& o) : InitializationBehaviour(o) {}

  // The window in which a delete takes back the toggle of its first tap.
  static constexpr float kDoubleTapDeleteSpeed = 0.25f;

  engine::Event<const std::string&, engine::Vec3, engine::SceneObject*> SceneEvent;
  // The selected link (scene wiring; none selected while unset).
  Essentials::IBindingOf<engine::Ref<VidadeLinkComponent>>* selectedLinkBinding = nullptr;

  [[nodiscard]] VidadeLinkComponent* SelectedVidadeLink() const;

  void LinkInputDelegator_TogglePressed();
  void LinkInputDelegator_DeletePressed();
  void LinkBuildingInputDelegator_EndBuildPressed(bool autoBuild);
  void LinkBuildingInputDelegator_CancelPressed();

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  void refreshSelection();
  void raise(const std::string& id, engine::Vec2 at);

  engine::Ref<PlayerInput::Remap::LinkInputDelegator_Remap> linkInputDelegator_;
  engine::Ref<PlayerInput::Remap::LinkBuildingInputDelegator_Remap> linkBuildingInputDelegator_;
  engine::Ref<VidadeBuilder> vidadeBuilder_;
  engine::Ref<ConstructionBudgetHandler> budgetHandler_;
  engine::Ref<GameSDK::Cursor::CursorPositionSnapper> cursorPositionSnapper_;
  engine::EventToken toggleToken_, deleteToken_, endToken_, cancelToken_;

  double lastTryToggleTime_ = -1.0;
  std::int32_t lastTryToggleLinkId_ = -1;
  bool lastTryToggled_ = false;
};

}  // namespace Vt::VavaveReriRIZ
