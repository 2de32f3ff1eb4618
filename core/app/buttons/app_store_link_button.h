// The UI button that opens the game's rating or store page in the configured app store.
#pragma once
#include "core/app/app_store_link.h"
#include "framework/ui/buttons/vt_button.h"

namespace Vt::Essentials {

class AppStoreLinkButton : public VtButton<AppStoreLink> {
  ENGINE_TYPE(AppStoreLinkButton, "Vt.Essentials.AppStoreLinkButton", VtButton<>)

 public:
  static void reflect(engine::TypeBuilder<AppStoreLinkButton>& t);

  enum class Action : int { Rate = 0, OpenStore = 1 };
  Action action = Action::OpenStore;

 protected:
  void onClicked() override;
};

}  // namespace Vt::Essentials
