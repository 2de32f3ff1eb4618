// The framework's configuration singleton: version text, debug-build flag and the high and
// low frame rates and vertical-sync settings. The static getters work without an instance and
// let installed evaluation functions win.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/enum.h"
#include "framework/singletons/singleton_initialization_behaviour.h"

namespace Vt::Essentials {

class Config_Essentials final : public SingletonInitializationBehaviour<Config_Essentials> {
  ENGINE_TYPE(Config_Essentials, "Vt.Essentials.Config_Essentials", SingletonInitializationBehaviour<Config_Essentials>)

 public:
  // Vertical blanks per frame.
  enum class VSync : int { Off = 0, EveryVBlank = 1, SecondVBlank = 2 };

  static constexpr std::int32_t _defaultHighFPS = 60;
  static constexpr std::int32_t _defaultLowFPS = 30;
  static constexpr VSync _defaultHighVsync = VSync::EveryVBlank;
  static constexpr VSync _defaultLowVsync = VSync::SecondVBlank;
  static constexpr bool _defaultDetailedProfiling = false;

  std::string _applicationVersion = "0.0";
  bool _debugBuild = false;
  std::int32_t highFPS = 60;
  std::int32_t lowFPS = 30;
  VSync highVSync = VSync::EveryVBlank;
  VSync lowVSync = VSync::SecondVBlank;

  // The evaluation hooks (installed by the options; empty by default).
  static std::function<std::int32_t()> highFPSEval;
  static std::function<std::int32_t()> lowFPSEval;
  static std::function<VSync()> highVSyncEval;
  static std::function<VSync()> lowVSyncEval;

  Config_Essentials() = default;
  Config_Essentials(const Config_Essentials&) = default;

  const std::string& applicationVersion() const { return _applicationVersion; }
  static bool debugBuild();
  static std::int32_t getHighFPS();
  static std::int32_t getLowFPS();
  static VSync getHighVSync();
  static VSync getLowVSync();
  static bool detailedProfiling() { return _defaultDetailedProfiling; }

  // The start line: product name, version and local and UTC time.
  std::string startLine() const;

  static void resetStatics();
  static void reflect(engine::TypeBuilder<Config_Essentials>& t);

 protected:
  void onCreate() override;
};

}  // namespace Vt::Essentials
