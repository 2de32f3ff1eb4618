// Turns the selected joint's input into edits: start a link from it, or delete it (never a
// grounded anchor). Also decides for all joints whether a move that ends badly may delete.
#pragma once
#include <memory>
#include <string>

#include "engine/async/event.h"
#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "input/cursor/cursor_position_snapper.h"
#include "vidade/builder/vidade_builder.h"
#include "vidade/input/joint_input_delegator_remap.h"

namespace Vt::VavaveReriRIZ {

class VidadeJointHandler final : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(VidadeJointHandler, "Vt.VavaveReriRIZ.VidadeJointHandler", Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<VidadeJointHandler>& t) { (void)t; }
  VidadeJointHandler() = default;
  VidadeJointHandler(const VidadeJointHandler& o) : InitializationBehaviour(o) {}

  engine::Event<const std::string&, engine::Vec3, engine::SceneObject*> SceneEvent;
  // The selected joint and the selected link material (scene wiring).
  Essentials::IBindingOf<engine::Ref<VidadeJoint>>* selectedVidadeJointBinding = nullptr;
  Essentials::IBindingOf<VidadeLinkElementConfig*>* selectedLinkMaterial = nullptr;

  void JointInputDelegator_BuildPressed();
  void JointInputDelegator_DeletePressed();
  // True while the "Delete" action is enabled.
  [[nodiscard]] static bool MayDeleteJointOnMove();

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  [[nodiscard]] VidadeJoint* selectedJoint() const;
  void refreshSelection();

  engine::Ref<PlayerInput::Remap::JointInputDelegator_Remap> jointInputDelegator_;
  engine::Ref<VidadeBuilder> vidadeBuilder_;
  engine::Ref<GameSDK::Cursor::CursorPositionSnapper> cursorPositionSnapper_;
  engine::EventToken buildToken_, deleteToken_;
};

}  // namespace Vt::VavaveReriRIZ
