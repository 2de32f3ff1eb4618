/*
 * Gathers device facts into a plain struct, lets a rule function that reads nothing else pick a
 * scale, then logs the reason and sets the scale in the engine's quality settings. When no rule
 * matches, nothing is logged or written. The debug control reads and writes the same setting
 * directly.
 */
#include "scenes/options/presentation/render_scale.h"

#include "core/app/android_helper.h"
#include "core/app/platform_helper.h"
#include "engine/base/log.h"
#include "engine/platform/screen.h"
#include "engine/platform/system_info.h"
#include "engine/render/quality_settings.h"

namespace Vt::GameSDK::Options {

// Rules run in order and the first match ends the search: an OpenGLES2 device at 800 dpi gets 0.3,
// not 0.5.
std::optional<RenderScaleDecision> renderScaleForDevice(const RenderScaleDevice& d) {
  // Only Android devices: elsewhere the SDK level means nothing.
  if (!d.android) return std::nullopt;
  if (d.graphicsApi == "OpenGLES2") return RenderScaleDecision{0.3f, "Set render scale to 0.3 because device is OpenGLES2"};
  // Strictly above, so exactly 750 falls through to the SDK rule.
  if (d.dpi > 750.0f) {
    std::string line = "Set render scale to 0.5 because device has insane dpi: ";
    line += std::to_string(static_cast<int>(d.dpi));
    return RenderScaleDecision{0.5f, line};
  }
  // Level 25 matches and 26 does not; 0, the struct's default, skips the rule.
  if (d.sdkLevel > 0 && d.sdkLevel <= 25) {
    std::string line = "Set render scale to 0.5 because device has old Android Version Level: ";
    line += std::to_string(d.sdkLevel);
    line += " ";
    line += d.operatingSystem;
    return RenderScaleDecision{0.5f, line};
  }
  return std::nullopt;
}

engine::Routine SetRenderScaleDependingOnDevice::awakeEx() {
  // Runs as soon as this method is called, before the base class's start-up routine is created.
  AutoSetRenderScale();
  return InitializationBehaviour<>::awakeEx();
}

void SetRenderScaleDependingOnDevice::AutoSetRenderScale() {
  RenderScaleDevice d;
  d.android = Essentials::PlatformHelper::getPlatform() == Essentials::PlatformHelper::Platform::Android &&
              engine::SystemInfo::current().deviceType != engine::DeviceType::Desktop;
  d.graphicsApi = engine::SystemInfo::current().graphicsDeviceName;
  d.dpi = engine::Screen::dpi();
  d.operatingSystem = engine::SystemInfo::current().operatingSystem;
  if (d.android) d.sdkLevel = Essentials::AndroidHelper::getSdkVersion();
  if (auto decision = renderScaleForDevice(d)) {
    engine::Log::info(decision->log);
    SetRenderScale(decision->scale);
  }
}

void SetRenderScaleDependingOnDevice::SetRenderScale(float scale) { engine::QualitySettings::setRenderScale(scale); }

float CheatSetRenderScale::RenderScale() { return engine::QualitySettings::renderScale(); }

void CheatSetRenderScale::setRenderScale(float scale) { engine::QualitySettings::setRenderScale(scale); }

}  // namespace Vt::GameSDK::Options
