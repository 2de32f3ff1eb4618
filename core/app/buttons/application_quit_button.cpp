/*
 * Forwards a click to the state handler's static quit request.
 */
#include "core/app/buttons/application_quit_button.h"

#include "core/app/app_state_handler.h"

namespace Vt::Essentials {

void ApplicationQuitButton::onClicked() { AppStateHandler::quit(); }

}  // namespace Vt::Essentials
