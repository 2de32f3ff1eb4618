// The resolutions offered to the player: the display's modes (by size only in window modes),
// without duplicates, at least the minimum size, within the aspect-ratio range, largest first;
// the current one alone when nothing is left.
#pragma once
#include <string>
#include <vector>

#include "engine/platform/screen.h"

namespace Vt::GameSDK::Options {

struct ResolutionFilter {
  int minResX = 1024;
  int minResY = 768;
  float minRatio = 1.3333334f;
  float maxRatio = 2.389f;
};

[[nodiscard]] std::vector<engine::Resolution> buildResolutionList(const std::vector<engine::Resolution>& all,
                                                                  engine::FullScreenMode mode,
                                                                  const ResolutionFilter& filter,
                                                                  engine::Resolution current);
// The entry equal to `current`, else the first of its size, else 0.
[[nodiscard]] int resolutionIndex(const std::vector<engine::Resolution>& list, engine::Resolution current);
// "1920 x 1080 @ 144Hz", or "1920 x 1080" without a refresh rate.
[[nodiscard]] std::string resolutionText(engine::Resolution r);
// Whether the display offers `r` in `mode` (exclusive full screen: that size and rate, a
// rate of 0 meaning any; window modes: a size no larger than the largest mode).
[[nodiscard]] bool displayOffers(const std::vector<engine::Resolution>& all, engine::Resolution r,
                                 engine::FullScreenMode mode);

}  // namespace Vt::GameSDK::Options
