// The UI button that asks the application to quit; the close passes the listeners' veto.
#pragma once
#include "framework/ui/buttons/vt_button.h"

namespace Vt::Essentials {

class ApplicationQuitButton : public VtButton<> {
  ENGINE_TYPE(ApplicationQuitButton, "Vt.Essentials.ApplicationQuitButton", VtButton<>)

 protected:
  void onClicked() override;
};

}  // namespace Vt::Essentials
