// Input of the selected link: a short "Toggle" tap changes its material, "Delete" or a double
// "DeleteTap" deletes it.
#pragma once
#include "framework/bindings/binding_of_interface.h"
#include "engine/core/ref.h"
#include "vidade/input/vidade_element_input_delegator_remap.h"

namespace Vt::VavaveReriRIZ {
class VidadeLinkComponent;
}

namespace Vt::VavaveReriRIZ::PlayerInput::Remap {

class LinkInputDelegator_Remap final : public VidadeElementInputDelegator_Remap {
  ENGINE_TYPE(LinkInputDelegator_Remap, "Vt.VavaveReriRIZ.PlayerInput.Remap.LinkInputDelegator_Remap",
              VidadeElementInputDelegator_Remap)

 public:
  static void reflect(engine::TypeBuilder<LinkInputDelegator_Remap>& t) { (void)t; }
  LinkInputDelegator_Remap() = default;
  LinkInputDelegator_Remap(const LinkInputDelegator_Remap& o) : VidadeElementInputDelegator_Remap(o) {}

  engine::Event<> ToggleLinkPressed;
  engine::Event<> DeleteLinkPressed;
  // The selected link (scene wiring; none selected while unset).
  Essentials::IBindingOf<engine::Ref<VidadeLinkComponent>>* selectedLinkBinding = nullptr;

 protected:
  [[nodiscard]] std::int32_t selectedElementId() const override;
  void raisePrimary() override;
  void raiseDelete() override;
  void addPrimaryListeners() override;
};

}  // namespace Vt::VavaveReriRIZ::PlayerInput::Remap
