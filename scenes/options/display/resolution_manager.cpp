#include "scenes/options/display/resolution_manager.h"

#include "core/app/platform_helper.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"

namespace Vt::GameSDK::Options {

using Mode = engine::FullScreenMode;
using engine::Screen;

bool ResolutionManager::enforcesResolution() {
  using P = Essentials::PlatformHelper::Platform;
  const P p = Essentials::PlatformHelper::getPlatform();
  return Essentials::PlatformHelper::isStandalonePlatform() || p == P::Linux || p == P::Windows || p == P::Mac;
}

engine::Routine ResolutionManager::awakeEx() {
  co_yield SingletonInitializationBehaviour<ResolutionManager>::awakeEx();
  CreateSupportedResolutionsList(FullScreenMode());
  EnforceSupportedResolution(FullScreenMode());
  started_ = true;
}

void ResolutionManager::CreateSupportedResolutionsList(Mode mode) {
  std::vector<engine::Resolution> all = Screen::resolutions();
  // A window the player sized is offered too (when it passes the filter), so the list shows
  // what the window is rather than a display mode it is not.
  if (mode == Mode::Windowed) all.push_back(CurrentAppResolution());
  supportedResolutions_ = buildResolutionList(all, mode, filter, CurrentAppResolution());
}

void ResolutionManager::EnforceSupportedResolution(Mode mode) {
  if (!enforcesResolution() || supportedResolutions_.empty()) return;
  const engine::Resolution cur = CurrentAppResolution();
  const engine::Resolution* pick = &supportedResolutions_.back();
  for (const engine::Resolution& r : supportedResolutions_)
    if (r.width <= cur.width && r.height <= cur.height) {
      pick = &r;
      break;
    }
  // Already there: nothing to ask of the display.
  if (pick->width == cur.width && pick->height == cur.height && mode == FullScreenMode() &&
      (pick->refreshRate == 0 || pick->refreshRate == cur.refreshRate))
    return;
  SetResolution(*pick, mode);
}

void ResolutionManager::setFullScreenMode(Mode mode) {
  if (mode == FullScreenMode()) return;
  engine::Log::info(std::string("[ResolutionManager] Setting FullScreenMode to ") + engine::enumName(mode), this);
  lastFullScreenMode_ = mode;
  CreateSupportedResolutionsList(mode);
  // Where the game does not pick the resolution itself (the Android build, which runs in a
  // desktop window here) the mode still changes, at the resolution it has.
  if (!enforcesResolution()) {
    engine::Resolution r = CurrentAppResolution();
    // A window's size is rarely a mode of the display: full screen takes the largest one.
    if (mode == Mode::ExclusiveFullScreen && !displayOffers(Screen::resolutions(), r, mode))
      r = supportedResolutions_.front();
    SetResolution(r, mode);
    return;
  }
  EnforceSupportedResolution(mode);
}

void ResolutionManager::UpdateFullscreenModeChange(Mode mode) {
  lastFullScreenMode_ = mode;
  CreateSupportedResolutionsList(mode);
  EnforceSupportedResolution(mode);
}

void ResolutionManager::SetResolution(engine::Resolution r, Mode mode) {
  engine::Log::info("[ResolutionManager] Setting resolution to " + resolutionText(r) + " - " + engine::enumName(mode),
                    this);
  if (!displayOffers(Screen::resolutions(), r, mode)) {
    engine::Log::error("[ResolutionManager] The display does not offer " + resolutionText(r) + " in " +
                           engine::enumName(mode) + ": refused",
                       this);
    return;
  }
  Screen::setResolution(r.width, r.height, mode, r.refreshRate != 0 ? r.refreshRate : Screen::currentResolution().refreshRate);
  pending_ = Pending{mode, engine::Time::frameCount()};
}

void ResolutionManager::onFrame() {
  const std::int64_t frame = engine::Time::frameCount();
  if (pending_ && frame > pending_->frame) {
    const Mode mode = pending_->mode;
    pending_.reset();
    // A mode it set itself is no outside change.
    lastFullScreenMode_ = mode;
    if ((mode == Mode::MaximizedWindow || mode == Mode::Windowed) && Screen::fullScreen() &&
        FullScreenMode() != mode) {
      engine::Log::info("[ResolutionManager] Setting fullscreen to false", this);
      Screen::setFullScreenMode(mode);
    }
    ResolutionChanged.invoke();
    setChanged();
  }
  if (!started_) return;
  // A mode changed outside the game (the window manager, a key of the system) is adopted once
  // it still holds a frame later.
  if (!externalCheck_) {
    if (FullScreenMode() != lastFullScreenMode_ && !pending_) externalCheck_ = frame;
  } else if (frame > *externalCheck_) {
    externalCheck_.reset();
    const Mode now = FullScreenMode();
    if (now != lastFullScreenMode_) {
      engine::Log::info(std::string("[ResolutionManager] Detected external fullscreenMode change [") +
                            engine::enumName(lastFullScreenMode_) + "] -> [" + engine::enumName(now) + "] ",
                        this);
      lastFullScreenMode_ = now;
      CreateSupportedResolutionsList(now);
      EnforceSupportedResolution(now);
      setChanged();
    }
  }
}

std::string ResolutionManager::SupportedResolutionsDebug() const {
  if (supportedResolutions_.empty()) return "NONE";
  std::string s;
  for (const auto& r : supportedResolutions_) {
    if (!s.empty()) s += "\n";
    s += resolutionText(r);
  }
  return s;
}

std::string ResolutionManager::AllResolutionsDebug() {
  const auto all = Screen::resolutions();
  if (all.empty()) return "NONE";
  std::string s;
  for (const auto& r : all) {
    if (!s.empty()) s += "\n";
    s += resolutionText(r);
  }
  return s;
}

engine::Vec2 ResolutionManager::ScreenSize() {
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

}  // namespace Vt::GameSDK::Options
