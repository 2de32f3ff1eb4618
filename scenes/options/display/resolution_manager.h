// Owns the screen resolution and full-screen mode: keeps the resolutions the player may choose
// for the current mode, changes resolution and mode through the engine (refusing, with a log
// line, one the display does not offer), notices mode changes made outside the game, and
// announces every completed change through ResolutionChanged and its change notification.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/event.h"
#include "engine/base/math/vec2.h"
#include "engine/platform/screen.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "scenes/options/display/resolution_list.h"

namespace Vt::GameSDK::Options {

class ResolutionManager : public Essentials::SingletonInitializationBehaviour<ResolutionManager> {
  ENGINE_TYPE(ResolutionManager, "Vt.GameSDK.Options.ResolutionManager",
              Essentials::SingletonInitializationBehaviour<ResolutionManager>)

 public:
  ResolutionManager() = default;
  ResolutionManager(const ResolutionManager& o)
      : Essentials::SingletonInitializationBehaviour<ResolutionManager>(o), filter(o.filter) {}

  engine::Event<> ResolutionChanged;
  ResolutionFilter filter;

  // Full screen: the screen's resolution; window modes: the window's size at its refresh rate.
  [[nodiscard]] static engine::Resolution CurrentAppResolution() { return engine::Screen::currentResolution(); }
  void setCurrentAppResolution(engine::Resolution r) { SetResolution(r, FullScreenMode()); }
  [[nodiscard]] static engine::FullScreenMode FullScreenMode() { return engine::Screen::fullScreenMode(); }
  void setFullScreenMode(engine::FullScreenMode mode);
  [[nodiscard]] const std::vector<engine::Resolution>& SupportedResolutions() const { return supportedResolutions_; }
  [[nodiscard]] engine::FullScreenMode lastFullScreenMode() const { return lastFullScreenMode_; }
  [[nodiscard]] std::string SupportedResolutionsDebug() const;
  [[nodiscard]] static std::string AllResolutionsDebug();
  [[nodiscard]] static engine::Vec2 ScreenSize();

  // Asks the engine; the change completes (and is announced) a frame later. A resolution the
  // display does not offer in that mode is refused and logged.
  void SetResolution(engine::Resolution r, engine::FullScreenMode mode);
  void UpdateFullscreenModeChange(engine::FullScreenMode mode);
  // True while a requested change has not completed.
  [[nodiscard]] bool changing() const { return pending_.has_value(); }

  // Where the game keeps the screen to a supported resolution itself (desktop platforms).
  [[nodiscard]] static bool enforcesResolution();

  // The debug menu's read-only views.
  [[nodiscard]] static std::string CurrentAppResolutionDebug();
  [[nodiscard]] static std::string FullScreenModeDebug();
  [[nodiscard]] static engine::Vec2 DisplaySize();
  [[nodiscard]] static bool Fullscreen() { return engine::Screen::fullScreen(); }
  static void reflect(engine::TypeBuilder<ResolutionManager>& t);

 protected:
  engine::Routine awakeEx() override;
  void onFrame() override;

 private:
  void CreateSupportedResolutionsList(engine::FullScreenMode mode);
  void EnforceSupportedResolution(engine::FullScreenMode mode);

  struct Pending {
    engine::FullScreenMode mode;
    std::int64_t frame;
  };
  std::vector<engine::Resolution> supportedResolutions_;
  engine::FullScreenMode lastFullScreenMode_ = engine::FullScreenMode::ExclusiveFullScreen;
  std::optional<Pending> pending_;
  std::optional<std::int64_t> externalCheck_;
  bool started_ = false;
};

}  // namespace Vt::GameSDK::Options
