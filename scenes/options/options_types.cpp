/*
 * Makes the options scene's concrete types known to the engine's type registry in a single call.
 * The headers above are needed because each type is named as a template argument of add.
 */
#include "scenes/options/options_types.h"

#include "scenes/options/display/resolution_manager.h"
#include "scenes/options/display/resolution_option_entries.h"
#include "scenes/options/language_option_entry.h"
#include "scenes/options/option_field_name_text_setter.h"
#include "scenes/options/options_buttons.h"
#include "scenes/options/options_manager.h"
#include "scenes/options/options_profile.h"
#include "scenes/options/options_view_creator.h"
#include "scenes/options/presentation/language_fallback_font_order.h"
#include "scenes/options/presentation/render_scale.h"
#include "scenes/options/quality/preset_option_entries.h"
#include "scenes/options/slider_option_entry.h"
#include "scenes/options/toggle_option_entry.h"

namespace Vt::GameSDK::Options {

// A new concrete entry, button or manager needs its own line here to be registered by this
// function. The bases AOptionEntry and DropdownOptionEntry are left out; their reflect functions
// mark them as not addable.
void registerOptionsTypes(engine::TypeRegistry& r) {
  r.add<OptionsProfile>();
  r.add<OptionsManager>();
  r.add<SliderOptionEntry>();
  r.add<ToggleOptionEntry>();
  r.add<LanguageOptionEntry>();
  r.add<AAOptionEntry>();
  r.add<FPSOptionEntry>();
  r.add<ShadowOptionEntry>();
  r.add<ResolutionOptionEntry>();
  r.add<ScreenModeOptionEntry>();
  r.add<OptionsViewCreator>();
  r.add<OptionFieldNameTextSetter>();
  r.add<ApplyOptionsButton>();
  r.add<CancelOptionsButton>();
  r.add<ApplyOptionsButtonVisibility>();
  r.add<AAOptionsManager>();
  r.add<FPSOptionsManager>();
  r.add<ShadowOptionsManager>();
  r.add<ResolutionManager>();
  r.add<SetRenderScaleDependingOnDevice>();
  r.add<LanguageFallbackFontOrder>();
}

}  // namespace Vt::GameSDK::Options
