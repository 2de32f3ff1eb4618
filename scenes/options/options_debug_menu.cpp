// The options' rows in the debug menu: the stored options (the sensitivities and the
// anti-aliasing preset editable), each option entry's pending state, the anti-aliasing
// pipeline, the resolution manager's state and the render scale.
#include "core/cheats/cheat_gui_attributes.h"
#include "engine/platform/screen.h"
#include "engine/render/quality_settings.h"
#include "scenes/options/a_option_entry.h"
#include "scenes/options/display/resolution_list.h"
#include "scenes/options/display/resolution_manager.h"
#include "scenes/options/options_profile.h"
#include "scenes/options/presentation/render_scale.h"
#include "scenes/options/quality/aa_options_manager.h"

namespace Vt::GameSDK::Options {

using Essentials::CheatGui::CheatGuiDisplayable;
using Essentials::CheatGui::CheatGuiExtendedComponentTitle;

// Reads the engine's live value, not the stored options, so it can differ from what the profile
// suggests.
int OptionsProfile::VSyncDebug() { return engine::QualitySettings::vSyncCount(); }

void OptionsProfile::reflect(engine::TypeBuilder<OptionsProfile>& t) {
  // The flag goes with the rows that also register a setter; the others have a getter only.
  const CheatGuiDisplayable shown, editable(true);
  t.property("EffectVolume", &OptionsProfile::EffectVolume).attr(shown);
  t.property("MusicVolume", &OptionsProfile::MusicVolume).attr(shown);
  t.property("VoiceVolume", &OptionsProfile::VoiceVolume).attr(shown);
  // An edit here calls the profile's setter directly, not OptionsManager::put. It therefore skips
  // the NaN check and the immediate push, and input gets the new factor once the manager's
  // onServiceChanged runs.
  t.property("DigitalCursorSensitivity", &OptionsProfile::DigitalCursorSensitivity,
             &OptionsProfile::setDigitalCursorSensitivity)
      .attr(editable);
  t.property("DigitalPanSensitivity", &OptionsProfile::DigitalPanSensitivity, &OptionsProfile::setDigitalPanSensitivity)
      .attr(editable);
  t.property("DigitalZoomSensitivity", &OptionsProfile::DigitalZoomSensitivity,
             &OptionsProfile::setDigitalZoomSensitivity)
      .attr(editable);
  t.property("ShowNotifications", &OptionsProfile::ShowNotifications).attr(shown);
  t.property("TutorialsEnabled", &OptionsProfile::TutorialsEnabled).attr(shown);
  t.property("PostFxPreset", &OptionsProfile::PostFxPreset).attr(shown);
  // Writes only the preset's name into the profile; setting the stored name again changes and
  // announces nothing.
  t.property("AAPreset", &OptionsProfile::AAPreset, &OptionsProfile::setAAPreset).attr(editable);
  t.property("ShadowPreset", &OptionsProfile::ShadowPreset).attr(shown);
  t.property("FpsPreset", &OptionsProfile::FpsPreset).attr(shown);
  // Static, so the row needs no profile instance for its value.
  t.staticProperty("VSyncDebug", &OptionsProfile::VSyncDebug).attr(shown);
}

// Shared by the option entries: the base itself is marked not addable.
void AOptionEntry::reflect(engine::TypeBuilder<AOptionEntry>& t) {
  t.notAddable();
  t.attr(CheatGuiExtendedComponentTitle{});
  // Registered as a field without a display attribute, unlike the pending state below. It is the
  // label id.
  t.field("_fieldNameLokaString", &AOptionEntry::_fieldNameLokaString);
  t.property("SomethingToApply_", &AOptionEntry::SomethingToApply_).attr(CheatGuiDisplayable());
}

// All three rows are static and need no manager instance. The two pipeline checks are read-only,
// while MSAA can be set and goes through setMSAA directly, without changing the preset name in the
// profile.
void AAOptionsManager::reflect(engine::TypeBuilder<AAOptionsManager>& t) {
  t.staticProperty("IsUsingSRP", &AAOptionsManager::IsUsingSRP).attr(CheatGuiDisplayable());
  t.staticProperty("IsSettablePipeline", &AAOptionsManager::IsSettablePipeline).attr(CheatGuiDisplayable());
  t.staticProperty("MSAA", &AAOptionsManager::MSAA, &AAOptionsManager::setMSAA).attr(CheatGuiDisplayable(true));
}

// The debug getters turn engine values into something a row can show: the resolution becomes text
// and the mode becomes its enum name.
std::string ResolutionManager::CurrentAppResolutionDebug() { return resolutionText(CurrentAppResolution()); }
std::string ResolutionManager::FullScreenModeDebug() { return engine::enumName(FullScreenMode()); }
// Packs the engine's current resolution into a vector, so 1920 by 1080 becomes {1920.0, 1080.0}.
engine::Vec2 ResolutionManager::DisplaySize() {
  const engine::Resolution r = engine::Screen::currentResolution();
  return {static_cast<float>(r.width), static_cast<float>(r.height)};
}

// Every row here is read-only, so the menu cannot change the resolution or the mode behind the
// dropdowns' backs.
void ResolutionManager::reflect(engine::TypeBuilder<ResolutionManager>& t) {
  const CheatGuiDisplayable shown;
  t.staticProperty("CurrentAppResolution", &ResolutionManager::CurrentAppResolutionDebug).attr(shown);
  // The one row read from a manager instance; the others are static.
  t.property("SupportedResolutionsDebug", &ResolutionManager::SupportedResolutionsDebug).attr(shown);
  t.staticProperty("AllResolutionsDebug", &ResolutionManager::AllResolutionsDebug).attr(shown);
  t.staticProperty("FullScreenMode", &ResolutionManager::FullScreenModeDebug).attr(shown);
  t.staticProperty("ScreenSize", &ResolutionManager::ScreenSize).attr(shown);
  t.staticProperty("DisplaySize", &ResolutionManager::DisplaySize).attr(shown);
  t.staticProperty("Fullscreen", &ResolutionManager::Fullscreen).attr(shown);
}

// The setter is called directly, so an edit does not pass through the options profile.
void CheatSetRenderScale::reflect(engine::TypeBuilder<CheatSetRenderScale>& t) {
  t.staticProperty("RenderScale", &CheatSetRenderScale::RenderScale, &CheatSetRenderScale::setRenderScale)
      .attr(CheatGuiDisplayable(true));
}

}  // namespace Vt::GameSDK::Options
