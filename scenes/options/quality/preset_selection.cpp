/*
 * Settles the name step by step from stored name, platform row and fallback, each later one
 * filling an empty name, though a forced row also replaces a stored one.
 */
#include "scenes/options/quality/preset_selection.h"

namespace Vt::GameSDK::Options {

PresetChoice choosePresetName(std::string_view stored, const std::vector<DefaultPresetRow>& defaults,
                              Essentials::PlatformHelper::Platform platform, std::string_view fallback) {
  const DefaultPresetRow* row = nullptr;
  for (const DefaultPresetRow& d : defaults)
    if (d.platform == platform) {
      row = &d;
      break;
    }
  PresetChoice c;
  c.name = std::string(stored);
  // Stored "High" with a default row of "Low" gives "Low" if the row is forced, else "High".
  if (row && (row->alwaysOverwrite || c.name.empty())) c.name = row->defaultPresetName;
  if (c.name.empty()) c.name = std::string(fallback);
  c.isOverwrite = row && row->alwaysOverwrite;
  return c;
}

}  // namespace Vt::GameSDK::Options
