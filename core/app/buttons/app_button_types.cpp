/*
 * Adds both button classes to the registry passed in; nothing is remembered here, so each registry
 * needs its own call.
 */
#include "core/app/buttons/app_button_types.h"

#include "core/app/buttons/app_store_link_button.h"
#include "core/app/buttons/application_quit_button.h"
#include "engine/core/type_registry.h"

namespace Vt::Essentials {

void registerAppButtonTypes(engine::TypeRegistry& registry) {
  registry.add<AppStoreLinkButton>();
  registry.add<ApplicationQuitButton>();
}

}  // namespace Vt::Essentials
