// The selected element as a joint or as a link: the element when it is one, else none.
#pragma once
#include "framework/bindings/binding_to_binding.h"
#include "input/cursor/selectable_element.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"

namespace Vt::VavaveReriRIZ {

// Narrows the selected element to a joint for users that need the concrete type, such as a
// delegator's selectedJointBinding. The conversion goes by the object's runtime type, so a
// selected link comes out as an empty reference.
class ISelectableElementToVidadeJointBinding final
    : public Essentials::BindingToBinding<GameSDK::ISelectableElement*, engine::Ref<VidadeJoint>> {
  ENGINE_TYPE(ISelectableElementToVidadeJointBinding, "Vt.VavaveReriRIZ.ISelectableElementToVidadeJointBinding",
              Essentials::BindingToBinding<GameSDK::ISelectableElement*, engine::Ref<VidadeJoint>>)

 public:
  static void reflect(engine::TypeBuilder<ISelectableElementToVidadeJointBinding>& t) { (void)t; }

 protected:
  using BindingToBinding::getData;
  // The pointer form of dynamic_cast gives null both for a null source and for an element of
  // another type, so neither case needs its own check.
  engine::Ref<VidadeJoint> getData(GameSDK::ISelectableElement* const& source) override { return dynamic_cast<VidadeJoint*>(source); }
};

// The counterpart for links. One selected element can feed both bindings, and for a selected joint
// this one yields none.
class ISelectableElementToVidadeLinkBinding final
    : public Essentials::BindingToBinding<GameSDK::ISelectableElement*, engine::Ref<VidadeLinkComponent>> {
  ENGINE_TYPE(ISelectableElementToVidadeLinkBinding, "Vt.VavaveReriRIZ.ISelectableElementToVidadeLinkBinding",
              Essentials::BindingToBinding<GameSDK::ISelectableElement*, engine::Ref<VidadeLinkComponent>>)

 public:
  static void reflect(engine::TypeBuilder<ISelectableElementToVidadeLinkBinding>& t) { (void)t; }

 protected:
  using BindingToBinding::getData;
  engine::Ref<VidadeLinkComponent> getData(GameSDK::ISelectableElement* const& source) override {
    // A failed cast is a normal result here, not an error: it means that no link is selected.
    return dynamic_cast<VidadeLinkComponent*>(source);
  }
};

}  // namespace Vt::VavaveReriRIZ
