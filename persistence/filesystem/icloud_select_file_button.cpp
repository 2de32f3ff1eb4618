/*
 * Passes a click on a dialog button to the scene dialog's static answer methods, after holding the
 * button locked for a short time each time it is enabled.
 */
#include "persistence/filesystem/icloud_select_file_button.h"

#include "engine/core/scene_object.h"

namespace Vt::FileSystem {

void iCloudDialogEventHandler_SelectFileButton::onEnableEx() {
  VtButton<>::onEnableEx();
  engine::detach(lockForAMoment(), this);
}

engine::Task<void> iCloudDialogEventHandler_SelectFileButton::lockForAMoment() {
  // The button can be destroyed during the delay, when the dialog scene is unloaded, so the
  // reference is tested before unlocking.
  engine::Ref<iCloudDialogEventHandler_SelectFileButton> self(this);
  setInteractable(false);
  co_await engine::delayRealSeconds(lockSeconds);
  if (self) self->setInteractable(true);
}

void iCloudDialogEventHandler_SelectFileButton::setInteractable(bool interactable) {
  if (!interactabilityHandler) {
    interactabilityHandler = getComponent<Essentials::InteractabilityHandler>();
    // Adds the component when the scene object has none, so the lock works without scene set-up.
    if (!interactabilityHandler) interactabilityHandler = &sceneObject().addComponent<Essentials::InteractabilityHandler>();
  }
  interactabilityHandler->setInteractable(this, interactable);
}

void iCloudDialogEventHandler_SelectFileButton::onClicked() {
  if (contentType == CloudCopy::Cloud)
    iCloudDialogEventHandler_ConfirmScene::useCloudFile();
  else
    iCloudDialogEventHandler_ConfirmScene::useLocalFile();
}

}  // namespace Vt::FileSystem
