// A choice button of the cloud conflict dialog.
#pragma once
#include "framework/ui/buttons/vt_button.h"
#include "framework/ui/interactability/interactability_handler.h"
#include "persistence/filesystem/icloud_dialog_event_handler_confirm_scene.h"

namespace Vt::FileSystem {

// A choice button of the dialog; not interactable for the first second after it appears, so
// a click meant for what was on screen before does not decide.
class iCloudDialogEventHandler_SelectFileButton : public Essentials::VtButton<> {
  ENGINE_TYPE(iCloudDialogEventHandler_SelectFileButton, "Vt.FileSystem.iCloudDialogEventHandler_SelectFileButton",
              Essentials::VtButton<>)

 public:
  iCloudDialogEventHandler_SelectFileButton() = default;
  iCloudDialogEventHandler_SelectFileButton(const iCloudDialogEventHandler_SelectFileButton& o)
      : Essentials::VtButton<>(o), contentType(o.contentType), lockSeconds(o.lockSeconds) {}

  CloudCopy contentType = CloudCopy::Local;
  double lockSeconds = 1.0;

 protected:
  void onEnableEx() override;
  void onClicked() override;

 private:
  void setInteractable(bool interactable);
  engine::Task<void> lockForAMoment();
  engine::Ref<Essentials::InteractabilityHandler> interactabilityHandler;
};

}  // namespace Vt::FileSystem
