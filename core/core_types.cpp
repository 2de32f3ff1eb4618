/*
 * Fills the registry with one add call per type and leaves the button types and the cheat menu
 * types to registration functions of their own. Nothing here discovers types by itself, so a
 * further component of these services needs its header included above and its own line in the
 * function.
 */
#include "core/core_types.h"

#include "core/app/app_state_handler.h"
#include "core/app/app_store_link.h"
#include "core/app/buttons/app_button_types.h"
#include "core/app/asset_bundle_preloader.h"
#include "core/app/config_essentials.h"
#include "core/app/frame_rate_controller.h"
#include "core/app/persistent.h"
#include "core/app/prevent_sleeping.h"
#include "core/debug/cheat_menu/cheat_gui_registration.h"
#include "core/localisation/configurable_localizer.h"
#include "core/logging/set_stack_trace_log_type.h"
#include "core/localisation/language_selector.h"
#include "core/scene_helpers/scene_components.h"
#include "core/ui_texts/application_version_text.h"
#include "core/ui_texts/ui_text_localized.h"
#include "core/ui_texts/ui_text_updater_int_animator.h"
#include "core/debug/log_viewer/host_send_log.h"
#include "engine/core/type_registry.h"

namespace Vt::Essentials {

void registerCoreTypes(engine::TypeRegistry& registry) {
  registry.add<AppStateHandler>();
  registry.add<AppStoreLink>();
  registerAppButtonTypes(registry);
  registry.add<AssetBundlePreloader>();
  registry.add<Config_Essentials>();
  registry.add<FrameRateController>();
  registry.add<Persistent>();
  registry.add<PreventSleeping>();
  registry.add<SetStackTraceLogType>();
  registry.add<ConfigurableLocalizer>();
  registry.add<LanguageSelector>();
  registry.add<HostSendLog>();
  registry.add<EnableHostSendLog>();
  registry.add<UniqueSceneObjectByName>();
  registry.add<ComponentCache>();
  CheatGui::registerCheatMenuTypes(registry);
  // The empty brackets select the template's default arguments. Another instantiation is a
  // separate C++ type and would need its own line.
  registry.add<UIText_Localized<>>();
  registry.add<UIText_Localized_StaticToken>();
  registry.add<UITextUpdaterIntAnimator>();
  registry.add<ApplicationVersionText>();
}

}  // namespace Vt::Essentials
