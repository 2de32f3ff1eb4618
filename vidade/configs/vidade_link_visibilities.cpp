/*
 * Sets visibility from the link's broken or valid state whenever the service changes, after the
 * base class has reacted; without a link the base result stands.
 */
#include "vidade/configs/vidade_link_visibilities.h"

namespace Vt::VavaveReriRIZ {

void VidadeLinkBrokenVisibility::onServiceChanged() {
  Essentials::Visibility<VidadeLinkComponent>::onServiceChanged();
  if (VidadeLinkComponent* link = Source.get()) setVisible(link->isBroken());
}

void VidadeLinkValidVisibility::onServiceChanged() {
  Essentials::Visibility<VidadeLinkComponent>::onServiceChanged();
  if (VidadeLinkComponent* link = Source.get()) setVisible(link->isValid());
}

}  // namespace Vt::VavaveReriRIZ
