// The selected catalog entry as a link material: its config when it is one, else none (a joint
// type or nothing selected), so the builder builds only with a link material.
#pragma once
#include "framework/bindings/binding_to_binding.h"
#include "vidade/configs/construction_element_config.h"

namespace Vt::VavaveReriRIZ {

class VidadeLinkElementConfigBinding final
    : public Essentials::BindingToBinding<ConstructionElementConfig*, VidadeLinkElementConfig*> {
  ENGINE_TYPE(VidadeLinkElementConfigBinding, "Vt.VavaveReriRIZ.VidadeLinkElementConfigBinding",
              Essentials::BindingToBinding<ConstructionElementConfig*, VidadeLinkElementConfig*>)

 public:
  static void reflect(engine::TypeBuilder<VidadeLinkElementConfigBinding>& t) { (void)t; }

 protected:
  using BindingToBinding::getData;
  VidadeLinkElementConfig* getData(ConstructionElementConfig* const& source) override {
    return dynamic_cast<VidadeLinkElementConfig*>(source);
  }
};

}  // namespace Vt::VavaveReriRIZ
