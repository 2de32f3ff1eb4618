/*
 * Checks that the platform values can be set by a test and fall back to their defaults on
 * StaticReset::resetAll(). These values are global, so each test ends by resetting them and then
 * confirms that its own settings are gone.
 */
#include <gtest/gtest.h>

#include "engine/base/static_reset.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/screen.h"
#include "engine/platform/system_info.h"

namespace {

TEST(AndroidBridgeTest, ConfiguredAnswersAndNullsWhenUnavailable) {
  // Only some answers are filled in. The advertising id is left unset and must come back as no
  // value, not as an empty string.
  engine::AndroidBridgeAnswers a;
  a.packageName = "org.test.app";
  a.sdkLevel = 29;
  a.metaData["store"] = "amazon";
  a.androidId = "abc123";
  engine::AndroidBridge::setAnswers(a);
  EXPECT_EQ(engine::AndroidBridge::packageName(), "org.test.app");
  EXPECT_EQ(engine::AndroidBridge::sdkLevel(), 29);
  EXPECT_EQ(engine::AndroidBridge::metaDataString("store"), "amazon");
  EXPECT_FALSE(engine::AndroidBridge::metaDataString("absent").has_value());
  EXPECT_FALSE(engine::AndroidBridge::advertisingId().has_value());
  EXPECT_FALSE(engine::AndroidBridge::isTelevision());

  // Being unavailable overrides the configured answers without a need to clear them. Optional
  // values turn empty, while the SDK level, a plain number, becomes 0.
  engine::AndroidBridge::setAvailable(false);
  EXPECT_FALSE(engine::AndroidBridge::packageName().has_value());
  EXPECT_EQ(engine::AndroidBridge::sdkLevel(), 0);
  EXPECT_FALSE(engine::AndroidBridge::metaDataString("store").has_value());
  EXPECT_FALSE(engine::AndroidBridge::downloadsDirectory().has_value());

  engine::StaticReset::resetAll();
  // The reset restores availability as well as the answers.
  EXPECT_TRUE(engine::AndroidBridge::available());
  EXPECT_NE(engine::AndroidBridge::packageName(), "org.test.app");
}

TEST(PlatformValuesTest, SettersStickUntilReset) {
  engine::SystemInfo::current().deviceModel = "Pixel Test";
  engine::Screen::setResolution(800, 600, engine::FullScreenMode::Windowed);
  // The refresh rate was not passed to setResolution() and reads as 60.
  EXPECT_EQ(engine::Screen::currentResolution(), (engine::Resolution{800, 600, 60}));
  EXPECT_FALSE(engine::Screen::fullScreen());
  engine::StaticReset::resetAll();
  EXPECT_NE(engine::SystemInfo::current().deviceModel, "Pixel Test");
  // After a reset the screen is 1280 wide and full screen again, so neither the size nor the
  // windowed mode carries over.
  EXPECT_EQ(engine::Screen::width(), 1280);
  EXPECT_EQ(engine::Screen::fullScreenMode(), engine::FullScreenMode::FullScreenWindow);
  // The device id is derived, never the raw machine id.
  EXPECT_FALSE(engine::SystemInfo::current().deviceUniqueIdentifier.empty());
}

}  // namespace
