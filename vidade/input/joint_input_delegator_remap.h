// Input of the selected joint: a short "Build" tap or a "BuildSwipe" hold starts a link from
// it (unless the press ended the link being built), "Delete" or a double "DeleteTap" deletes it.
#pragma once
#include "framework/bindings/binding_of_interface.h"
#include "engine/core/ref.h"
#include "vidade/input/vidade_element_input_delegator_remap.h"

namespace Vt::VavaveReriRIZ {
class VidadeJoint;
}

namespace Vt::VavaveReriRIZ::PlayerInput::Remap {

class JointInputDelegator_Remap final : public VidadeElementInputDelegator_Remap {
  ENGINE_TYPE(JointInputDelegator_Remap, "Vt.VavaveReriRIZ.PlayerInput.Remap.JointInputDelegator_Remap",
              VidadeElementInputDelegator_Remap)

 public:
  static void reflect(engine::TypeBuilder<JointInputDelegator_Remap>& t) { (void)t; }
  JointInputDelegator_Remap() = default;
  JointInputDelegator_Remap(const JointInputDelegator_Remap& o) : VidadeElementInputDelegator_Remap(o) {}

  engine::Event<> StartBuildPressed;
  engine::Event<> DeleteJointPressed;
  // The selected joint (scene wiring; none selected while unset).
  Essentials::IBindingOf<engine::Ref<VidadeJoint>>* selectedJointBinding = nullptr;

 protected:
  [[nodiscard]] std::int32_t selectedElementId() const override;
  void raisePrimary() override;
  void raiseDelete() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void addPrimaryListeners() override;

 private:
  void requestBuild();

  engine::actions::ListenerToken swipe_, pressBuild_, pressSwipe_;
  bool pressEndsABuild_ = false;  // the current press of "Build" or "BuildSwipe" began while a link was under way
};

}  // namespace Vt::VavaveReriRIZ::PlayerInput::Remap
