/*
 * Turns display modes into the player's choices, finds the current resolution among them, formats
 * one as text and checks a request against the display. The functions keep no state and work only
 * on their arguments.
 */
#include "scenes/options/display/resolution_list.h"

#include <algorithm>

namespace Vt::GameSDK::Options {

std::vector<engine::Resolution> buildResolutionList(const std::vector<engine::Resolution>& all,
                                                    engine::FullScreenMode mode, const ResolutionFilter& f,
                                                    engine::Resolution current) {
  std::vector<engine::Resolution> out;
  for (engine::Resolution r : all) {
    // Cleared before the duplicate search, so outside exclusive full screen 1920 x 1080 at 60 and
    // at 144 become one entry.
    if (mode != engine::FullScreenMode::ExclusiveFullScreen) r.refreshRate = 0;
    if (r.width < f.minResX || r.height < f.minResY || r.height <= 0) continue;
    const float ratio = static_cast<float>(r.width) / static_cast<float>(r.height);
    // The margin absorbs float rounding at the bounds. With the default filter 1024 x 768 (1.333)
    // passes and 1280 x 1024 (1.25) drops out.
    if (ratio < f.minRatio - 0.001f || ratio > f.maxRatio + 0.001f) continue;
    if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
  }
  std::sort(out.begin(), out.end(), [](const engine::Resolution& a, const engine::Resolution& b) {
    if (a.width != b.width) return a.width > b.width;
    if (a.height != b.height) return a.height > b.height;
    return a.refreshRate > b.refreshRate;
  });
  // Added unfiltered, so the result is never empty and callers may take its front.
  if (out.empty()) out.push_back(current);
  return out;
}

int resolutionIndex(const std::vector<engine::Resolution>& list, engine::Resolution current) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == current) return static_cast<int>(i);
  // Window-mode entries have rate 0, so a current 1920 x 1080 at 60 matches by size only.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].width == current.width && list[i].height == current.height) return static_cast<int>(i);
  return 0;
}

std::string resolutionText(engine::Resolution r) {
  std::string s = std::to_string(r.width);
  s += " x ";
  s += std::to_string(r.height);
  if (r.refreshRate != 0) {
    s += " @ ";
    s += std::to_string(r.refreshRate);
    s += "Hz";
  }
  return s;
}

bool displayOffers(const std::vector<engine::Resolution>& all, engine::Resolution r, engine::FullScreenMode mode) {
  if (r.width <= 0 || r.height <= 0) return false;
  if (mode == engine::FullScreenMode::ExclusiveFullScreen) {
    for (const engine::Resolution& a : all)
      if (a.width == r.width && a.height == r.height && (r.refreshRate == 0 || a.refreshRate == r.refreshRate))
        return true;
    return false;
  }
  // One mode must cover both sides: 1920 x 1200 fails against 1920 x 1080 and 1600 x 1200.
  for (const engine::Resolution& a : all)
    if (r.width <= a.width && r.height <= a.height) return true;
  return false;
}

}  // namespace Vt::GameSDK::Options
