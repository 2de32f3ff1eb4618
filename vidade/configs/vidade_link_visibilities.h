// Show a link template's child objects while the link is broken, or while it is valid (a
// preview that could be built, a moved link that still can be).
#pragma once
#include "framework/ui/visibility/visibility.h"
#include "vidade/elements/vidade_link_component.h"

namespace Vt::VavaveReriRIZ {

class VidadeLinkBrokenVisibility : public Essentials::Visibility<VidadeLinkComponent> {
  ENGINE_TYPE(VidadeLinkBrokenVisibility, "Vt.VavaveReriRIZ.VidadeLinkBrokenVisibility",
              Essentials::Visibility<VidadeLinkComponent>)

 protected:
  void onServiceChanged() override;
};

class VidadeLinkValidVisibility : public Essentials::Visibility<VidadeLinkComponent> {
  ENGINE_TYPE(VidadeLinkValidVisibility, "Vt.VavaveReriRIZ.VidadeLinkValidVisibility",
              Essentials::Visibility<VidadeLinkComponent>)

 protected:
  void onServiceChanged() override;
};

}  // namespace Vt::VavaveReriRIZ
