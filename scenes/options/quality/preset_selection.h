// The choice shared by the quality preset managers: the stored preset name, unless the
// platform's default row forces its own or nothing is stored; the fallback name last. A
// forced default is applied at every start and never stored.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/platform_helper.h"

namespace Vt::GameSDK::Options {

struct DefaultPresetRow {
  Essentials::PlatformHelper::Platform platform = Essentials::PlatformHelper::Platform::Android;
  std::string defaultPresetName;
  bool alwaysOverwrite = false;
};

struct PresetChoice {
  std::string name;          // the name looked for
  bool isOverwrite = false;  // chosen by a forced platform default: not stored
};

[[nodiscard]] PresetChoice choosePresetName(std::string_view stored, const std::vector<DefaultPresetRow>& defaults,
                                            Essentials::PlatformHelper::Platform platform, std::string_view fallback);

}  // namespace Vt::GameSDK::Options
