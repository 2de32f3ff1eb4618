// Input of the link being built: registered exactly while the builder is busy. With a finger,
// lifting "BuildSwipe" ends the link; otherwise "Build" or "AutoBuild" end it and "CancelBuild"
// cancels it. With the mouse, releasing "Build" after dragging the link out ends it too. A
// mouse click that lands on the UI cancels instead of ending.
#pragma once
#include "engine/async/event.h"
#include "engine/core/ref.h"
#include "input/delegators/a_input_delegator_remap.h"
#include "input/pointer/pointer_type_manager.h"

namespace Vt::VavaveReriRIZ {
class VidadeBuilder;
}

namespace Vt::VavaveReriRIZ::PlayerInput::Remap {

class LinkBuildingInputDelegator_Remap final : public GameSDK::PlayerInput::Remap::AInputDelegator_Remap {
  ENGINE_TYPE(LinkBuildingInputDelegator_Remap, "Vt.VavaveReriRIZ.PlayerInput.Remap.LinkBuildingInputDelegator_Remap",
              GameSDK::PlayerInput::Remap::AInputDelegator_Remap)

 public:
  static void reflect(engine::TypeBuilder<LinkBuildingInputDelegator_Remap>& t) { (void)t; }
  LinkBuildingInputDelegator_Remap() = default;
  LinkBuildingInputDelegator_Remap(const LinkBuildingInputDelegator_Remap& o) : AInputDelegator_Remap(o) {}

  engine::Event<> CancelPressed;
  engine::Event<bool> EndBuildPressed;  // autoBuild

  // Replaces the listeners with those of the current pointer type (or none once the builder is idle).
  void UpdateRegistration();

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onServiceChanged() override;
  void _Register() override;
  void _UnRegister() override;

 private:
  void endBuildPressed(std::string_view actionName);
  void buildReleased(std::string_view actionName);
  void raiseCancel();

  engine::Ref<VidadeBuilder> vidadeBuilder_;
  engine::Ref<GameSDK::PlayerInput::PointerTypeManager> pointerTypeManager_;
  engine::Ref<GameSDK::PlayerInput::PointerTypeManager> subscribedManager_;
  engine::EventToken typeToken_;
  engine::actions::ListenerToken autoBuild_, build_, cancel_, swipe_, release_;
};

}  // namespace Vt::VavaveReriRIZ::PlayerInput::Remap
