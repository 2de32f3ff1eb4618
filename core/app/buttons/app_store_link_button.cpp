/*
 * Routes a click by the action field: Rate goes to reviewApp(), any other value to openStore().
 */
#include "core/app/buttons/app_store_link_button.h"

namespace Vt::Essentials {

void AppStoreLinkButton::reflect(engine::TypeBuilder<AppStoreLinkButton>& t) {
  t.field("action", &AppStoreLinkButton::action);
}

void AppStoreLinkButton::onClicked() {
  if (action == Action::Rate)
    AppStoreLink::reviewApp();
  else
    AppStoreLink::openStore();
}

}  // namespace Vt::Essentials
