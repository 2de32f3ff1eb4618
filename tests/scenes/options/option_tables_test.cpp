// The options' pure rules as tables: the resolutions offered, the preset a platform starts
// with, the frame rate of a preset and the device rules of the render scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/options/display/resolution_list.h"
#include "scenes/options/presentation/render_scale.h"
#include "scenes/options/quality/fps_options_manager.h"
#include "scenes/options/quality/preset_selection.h"

namespace {

using engine::FullScreenMode;
using engine::Resolution;
using Vt::GameSDK::Options::buildResolutionList;
using Vt::GameSDK::Options::ResolutionFilter;
using Platform = Vt::Essentials::PlatformHelper::Platform;

// Each rule is called as a plain function on a table of inputs, so no scene, display or device is
// needed. A table row names its case and that name is printed on failure. Resolution lists are
// joined into one string here, so a single comparison checks which entries are kept, their order
// and whether a refresh rate is shown.
std::string texts(const std::vector<Resolution>& list) {
  std::string s;
  for (const Resolution& r : list) {
    if (!s.empty()) s += ", ";
    s += Vt::GameSDK::Options::resolutionText(r);
  }
  return s;
}

TEST(ResolutionListTest, FilteredByModeSizeAndRatioAndSortedLargestFirst) {
  struct Case {
    const char* name;
    std::vector<Resolution> all;
    FullScreenMode mode;
    std::string expected;
  };
  // The input is unsorted on purpose. 1280 x 720 has the same 16:9 ratio as 1920 x 1080, so its
  // absence from the expected lists comes from its size.
  const std::vector<Resolution> twoRates{{1366, 768, 60}, {1920, 1080, 60}, {1366, 768, 144}, {1920, 1080, 144},
                                         {1280, 720, 60}};
  // In the ratio case 1024 x 768 (1.33) and 3440 x 1440 (2.39) stay, while 1280 x 1024 (1.25) and
  // 3840 x 1080 (3.56) fall outside. 800 x 600 also has 1.33, so it goes by size. The current
  // resolution is not filtered when it stands in for an empty result: 1280 x 720 comes back
  // although the same size is dropped from a list, and it keeps its rate even in windowed mode.
  const Case cases[] = {
      {"full screen keeps the rates", twoRates, FullScreenMode::ExclusiveFullScreen,
       "1920 x 1080 @ 144Hz, 1920 x 1080 @ 60Hz, 1366 x 768 @ 144Hz, 1366 x 768 @ 60Hz"},
      {"windows by size only", twoRates, FullScreenMode::Windowed, "1920 x 1080, 1366 x 768"},
      {"full-screen window by size only", twoRates, FullScreenMode::FullScreenWindow, "1920 x 1080, 1366 x 768"},
      {"ratios at and past the ends",
       {{1024, 768, 60}, {1280, 1024, 60}, {800, 600, 60}, {2560, 1080, 60}, {3440, 1440, 60}, {3840, 1080, 60}},
       FullScreenMode::Windowed, "3440 x 1440, 2560 x 1080, 1024 x 768"},
      {"equal widths: the taller first", {{1920, 1080, 60}, {1920, 1200, 60}}, FullScreenMode::Windowed,
       "1920 x 1200, 1920 x 1080"},
      {"nothing acceptable: the current one", {{800, 600, 60}, {1280, 720, 60}}, FullScreenMode::Windowed,
       "1280 x 720 @ 60Hz"},
      {"no modes at all: the current one", {}, FullScreenMode::ExclusiveFullScreen, "1280 x 720 @ 60Hz"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(texts(buildResolutionList(c.all, c.mode, ResolutionFilter{}, {1280, 720, 60})), c.expected) << c.name;
}

TEST(ResolutionListTest, TheCurrentEntryAndWhatTheDisplayOffers) {
  using Vt::GameSDK::Options::displayOffers;
  using Vt::GameSDK::Options::resolutionIndex;
  // Two entries share a size, so index 1 for 1920 x 1080 at 60 Hz shows that the rate takes part
  // in the search.
  const std::vector<Resolution> list{{1920, 1080, 144}, {1920, 1080, 60}, {1366, 768, 60}};
  EXPECT_EQ(resolutionIndex(list, {1920, 1080, 60}), 1);
  EXPECT_EQ(resolutionIndex(list, {1366, 768, 75}), 2) << "an unlisted rate: the first of that size";
  EXPECT_EQ(resolutionIndex(list, {1600, 900, 60}), 0) << "an unlisted size: the first";

  struct Case {
    Resolution r;
    FullScreenMode mode;
    bool offered;
  };
  // A rate of 0 matches any listed rate of that size. In exclusive full screen the size itself
  // must be listed, so 1600 x 900 is refused. A window only has to fit: 1600 x 900 lies within
  // 1920 x 1080, 2560 x 1440 does not, and an empty size is refused.
  const Case cases[] = {
      {{1920, 1080, 144}, FullScreenMode::ExclusiveFullScreen, true},
      {{1920, 1080, 0}, FullScreenMode::ExclusiveFullScreen, true},
      {{1920, 1080, 75}, FullScreenMode::ExclusiveFullScreen, false},
      {{1600, 900, 60}, FullScreenMode::ExclusiveFullScreen, false},
      {{1600, 900, 0}, FullScreenMode::Windowed, true},
      {{2560, 1440, 0}, FullScreenMode::Windowed, false},
      {{0, 0, 0}, FullScreenMode::Windowed, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(displayOffers(list, c.r, c.mode), c.offered)
        << Vt::GameSDK::Options::resolutionText(c.r) << " in " << engine::enumName(c.mode);
}

TEST(PresetSelectionTest, StoredNamePlatformDefaultsForcedRowsAndTheFallback) {
  using Vt::GameSDK::Options::choosePresetName;
  using Vt::GameSDK::Options::DefaultPresetRow;
  // The last field makes a row forced. Windows has no row, which leads to the stored name or the
  // fallback.
  const std::vector<DefaultPresetRow> rows{{Platform::Android, "Low", false}, {Platform::Linux, "High", true}};
  struct Case {
    const char* name;
    const char* stored;
    Platform platform;
    const char* expected;
    bool overwrite;
  };
  // The overwrite flag follows the forced row and not whether a choice was really replaced: the
  // Linux first start reports true as well.
  const Case cases[] = {
      {"first start: the platform default", "", Platform::Android, "Low", false},
      {"the player's choice wins over a plain default", "High", Platform::Android, "High", false},
      {"a forced default wins over the choice", "Low", Platform::Linux, "High", true},
      {"a forced default on a first start", "", Platform::Linux, "High", true},
      {"no row and nothing stored: the fallback", "", Platform::Windows, "Medium", false},
      {"no row: the stored name", "Low", Platform::Windows, "Low", false},
  };
  for (const Case& c : cases) {
    const auto choice = choosePresetName(c.stored, rows, c.platform, "Medium");
    EXPECT_EQ(choice.name, c.expected) << c.name;
    EXPECT_EQ(choice.isOverwrite, c.overwrite) << c.name;
  }
}

TEST(PresetSelectionTest, FrameRateOfAPresetValue) {
  struct Case {
    int value, refresh, expected;
  };
  // A value of 0 takes the display's refresh rate, held between 60 and 999: 50 Hz gives 60 and
  // 2000 Hz gives 999. A positive value is the rate itself with a lower floor, so 10 becomes 16
  // and 2000 becomes 999. At -1 the result is the top rate, 999.
  const Case cases[] = {{-1, 60, 999}, {0, 120, 120}, {0, 50, 60}, {0, 2000, 999}, {10, 60, 16}, {2000, 60, 999}, {30, 60, 30}};
  for (const Case& c : cases)
    EXPECT_EQ(Vt::GameSDK::Options::FPSOptionsManager::rateOf(c.value, c.refresh), c.expected)
        << c.value << " at " << c.refresh << " Hz";
}

TEST(RenderScaleTest, DeviceRulesApplyOnlyOnAndroidAndTheFirstMatchWins) {
  using Vt::GameSDK::Options::renderScaleForDevice;
  using Vt::GameSDK::Options::RenderScaleDevice;
  struct Case {
    const char* name;
    RenderScaleDevice device;
    float expected;  // 1: nothing set
  };
  // The first device matches both the OpenGL ES 2 rule and the plain dpi rule, so 0.3 shows that
  // the narrower one is tried first. The third sits on both limits and matches nothing: the
  // density must be above 750 and the level below 26. The desktop row would match on its values,
  // but its first field is false.
  const Case cases[] = {
      {"OpenGL ES 2 with 800 dpi", {true, "OpenGLES2", 800, 30, "Android 11"}, 0.3f},
      {"800 dpi", {true, "Vulkan", 800, 30, "Android 11"}, 0.5f},
      {"exactly 750 dpi, level 26", {true, "Vulkan", 750, 26, "Android 8"}, 1.0f},
      {"level 25", {true, "Vulkan", 400, 25, "Android 7.1"}, 0.5f},
      {"a desktop that reports the same", {false, "OpenGLES2", 800, 20, "Linux"}, 1.0f},
  };
  for (const Case& c : cases) {
    const auto d = renderScaleForDevice(c.device);
    // An empty result means that no rule matched, and it is read as scale 1.
    EXPECT_FLOAT_EQ(d ? d->scale : 1.0f, c.expected) << c.name;
  }
  // This is the level 25 device of the table, which does match a rule, so the result can be read
  // without a check. The log line carries both the level and the version text.
  EXPECT_EQ(renderScaleForDevice({true, "Vulkan", 400, 25, "Android 7.1"})->log,
            "Set render scale to 0.5 because device has old Android Version Level: 25 Android 7.1");
}

}  // namespace
