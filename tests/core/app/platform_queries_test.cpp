/*
 * Checks how the platform, Android, command-line and store-link helpers answer when the engine's
 * global state is scripted. Platform and store tests first put a runtime platform into
 * engine::Application and prepared replies into engine::AndroidBridge, then query the static
 * helpers, so the state has to be in place before the query. Command-line tests install one fixed
 * argument list and empty it afterwards, because the list is shared by every caller of the static
 * helper. Store tests collect the addresses handed to the URL opener in a vector and compare them
 * as text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/android_helper.h"
#include "core/app/app_store_link.h"
#include "core/app/command_line_helper.h"
#include "core/app/platform_helper.h"
#include "engine/base/exceptions.h"
#include "engine/loop/application.h"
#include "engine/platform/android_bridge.h"
#include "tests/core/app/app_test_support.h"

namespace Vt::Essentials {
namespace {

using Platform = PlatformHelper::Platform;

class PlatformQueriesTest : public coretest::CoreAppTest {};

TEST_F(PlatformQueriesTest, RuntimePlatformsMapAndAnswerInputQuestions) {
  struct Case {
    engine::RuntimePlatform rp;
    Platform expected;
    bool mouse;
    bool mobile;
  };
  // A row holds the runtime platform, its mapped platform, and the mouse and mobile answers. The
  // touch pad answer is compared with the mobile column too, so IPhonePlayer must map to Ios, deny
  // a mouse and confirm both mobile and touch pad.
  for (const Case c : {Case{engine::RuntimePlatform::Android, Platform::Android, false, true},
                       Case{engine::RuntimePlatform::IPhonePlayer, Platform::Ios, false, true},
                       Case{engine::RuntimePlatform::LinuxPlayer, Platform::Linux, true, false},
                       Case{engine::RuntimePlatform::WindowsPlayer, Platform::Windows, true, false},
                       Case{engine::RuntimePlatform::OSXPlayer, Platform::Mac, true, false}}) {
    engine::Application::setPlatform(c.rp);
    EXPECT_EQ(PlatformHelper::getPlatform(), c.expected);
    EXPECT_EQ(PlatformHelper::isPlatformWithMouse(), c.mouse);
    EXPECT_EQ(PlatformHelper::isMobilePlatform(), c.mobile);
    EXPECT_EQ(PlatformHelper::isPlatformWithTouchPad(), c.mobile);
    EXPECT_FALSE(PlatformHelper::isEditorPlatform());
  }
  // The loop leaves its last row, OSXPlayer, in place, so these answers are read with a Mac as the
  // runtime platform. The build target still reads Android, which shows that it is a separate
  // answer from getPlatform().
  EXPECT_FALSE(PlatformHelper::isStandalonePlatform());
  EXPECT_EQ(PlatformHelper::getBuildTargetPlatform(), Platform::Android);
  const auto all = PlatformHelper::platfomStrings();
  // The size check is fatal because front() and back() on an empty vector are undefined. Together
  // with the two ends it pins the list, so adding a platform means changing this number.
  ASSERT_EQ(all.size(), 16u);
  EXPECT_EQ(all.front(), Platform::Editor);
  EXPECT_EQ(all.back(), Platform::PS5);
}

TEST_F(PlatformQueriesTest, UnmappedRuntimePlatformIsAnError) {
  // The value is passed straight to the overload, so the application's own platform is not
  // touched. The number 16 has no mapping and must both throw and leave a log line that names it.
  EXPECT_THROW(PlatformHelper::getPlatform(static_cast<engine::RuntimePlatform>(16)), engine::NotImplementedError);
  EXPECT_LOGGED(log(), "Runtime platform 16 is not mapped to a platform!");
}

TEST_F(PlatformQueriesTest, AndroidQueriesGoThroughTheBridgeAndAnswerNullElsewhere) {
  engine::Application::setPlatform(engine::RuntimePlatform::Android);
  // No advertising ID is filled in here, which is why that query ends in nullopt further down
  // although the bridge is available.
  engine::AndroidBridgeAnswers a;
  a.packageName = "com.studio.bridges";
  a.metaData["store"] = "amazon";
  a.sdkLevel = 29;
  engine::AndroidBridge::setAnswers(a);
  EXPECT_EQ(AndroidHelper::getPackageName(), "com.studio.bridges");
  // The path is built around the package name, so it can only be answered when the package name
  // can. That is why both turn to nullopt together once the bridge is gone.
  EXPECT_EQ(AndroidHelper::getLocalPersistantDataPath(), "/data/data/com.studio.bridges/files");
  EXPECT_EQ(AndroidHelper::getMetaDataString("store"), "amazon");
  EXPECT_EQ(AndroidHelper::getMetaDataString("missing"), std::nullopt);
  EXPECT_EQ(AndroidHelper::getSdkVersion(), 29);
  EXPECT_EQ(AndroidHelper::getAdvertisingID(), std::nullopt);

  // The scripted answers stay as they are and only the availability changes, so the nullopt
  // results come from the missing bridge and not from missing data.
  engine::AndroidBridge::setAvailable(false);
  EXPECT_EQ(AndroidHelper::getPackageName(), std::nullopt);
  EXPECT_EQ(AndroidHelper::getLocalPersistantDataPath(), std::nullopt);
}

TEST_F(PlatformQueriesTest, AndroidTvIsAskedOnceAndCached) {
  engine::Application::setPlatform(engine::RuntimePlatform::Android);
  auto a = engine::AndroidBridge::answers();
  a.isTelevision = true;
  engine::AndroidBridge::setAnswers(a);
  EXPECT_TRUE(AndroidDeviceTypeDetection::isAndroidTV());
  EXPECT_LOGGED(log(), "AndroidTV detected");
  // The bridge now denies being a television, yet the next call must still say true, because the
  // first answer is kept and the bridge is not consulted again.
  a.isTelevision = false;
  engine::AndroidBridge::setAnswers(a);
  EXPECT_TRUE(AndroidDeviceTypeDetection::isAndroidTV());
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list mixes the accepted spellings: a dash or a slash as prefix, a colon or an equals
    // sign before the value, and a quoted value with a space. It also has a switch without a
    // value, a number that cannot be parsed and two plain arguments. The first entry is the
    // program path and contains "-bin" on purpose.
    CommandLineHelper::setCommandLineArgs({"/opt/game/-bin", "-Level:12", "/Name=\"Bridge Run\"", "-verbose",
                                           "save.dat", "-speed=1.5", "-bad:x1", "other"});
  }
  void TearDown() override { CommandLineHelper::setCommandLineArgs({}); }
};

TEST_F(CommandLineTest, ParametersAreFoundCaseInsensitivelyWithQuotesRemoved) {
  int level = 0;
  EXPECT_TRUE(CommandLineHelper::getParam("level", level));
  EXPECT_EQ(level, 12);
  // The variable already holds 12 from the call before, so this line only proves that the
  // upper-case name is found.
  EXPECT_TRUE(CommandLineHelper::getParam("LEVEL", level));
  std::string name;
  EXPECT_TRUE(CommandLineHelper::getParam("name", name));
  EXPECT_EQ(name, "Bridge Run");
  float speed = 0;
  EXPECT_TRUE(CommandLineHelper::getParam("Speed", speed));
  EXPECT_FLOAT_EQ(speed, 1.5f);
}

TEST_F(CommandLineTest, ParameterWithoutValueExistsButHasNone) {
  // The starting text shows whether a failed lookup writes to its output. A switch without a value
  // exists, but getParam returns false and must leave the variable alone.
  std::string v = "unchanged";
  EXPECT_TRUE(CommandLineHelper::exists("verbose"));
  EXPECT_FALSE(CommandLineHelper::getParam("verbose", v));
  EXPECT_EQ(v, "unchanged");
  int n = 0;
  EXPECT_FALSE(CommandLineHelper::getParam("bad", n)) << "an unparsable number";
  EXPECT_FALSE(CommandLineHelper::exists("bin")) << "the program's own path is never inspected";
}

TEST_F(CommandLineTest, PlainArgumentsSkipTheProgramPath) {
  // Of the eight entries, the first is the program path and five are switches, which leaves two
  // plain arguments. Indexes count only these, so "other" is the last entry of the list but
  // argument 1.
  EXPECT_EQ(CommandLineHelper::getArgumentCount(), 2);
  std::string a;
  EXPECT_TRUE(CommandLineHelper::getArgument(0, a));
  EXPECT_EQ(a, "save.dat");
  EXPECT_TRUE(CommandLineHelper::getArgument(1, a));
  EXPECT_EQ(a, "other");
  // An index past the last plain argument is answered with false instead of an error.
  EXPECT_FALSE(CommandLineHelper::getArgument(2, a));
}

class StoreLinkTest : public coretest::CoreAppTest {
 protected:
  void SetUp() override {
    CoreAppTest::SetUp();
    // The address arrives as a string_view, which need not outlive the call, so it is copied into
    // a std::string. The callback captures this and must not be called after the fixture is gone.
    engine::Application::setUrlOpener([this](std::string_view u) { opened.emplace_back(u); });
    engine::Application::setPlatform(engine::RuntimePlatform::Android);
  }
  // Fills in the ids of all stores at once, so a test can switch stores on the returned component
  // by changing appStorePlatform alone. The iOS id has blanks around it to show that link() trims
  // it to id123.
  AppStoreLink& link(AppStoreLink::AppStorePlatform p) {
    return make<AppStoreLink>("Store", [p](AppStoreLink& s) {
      s.appStorePlatform = p;
      s.iOS_AppId = " 123 ";
      s.Mac_AppId = "456";
      s.GooglePlayStore_AppId = "com.studio.bridges";
      s.Amazon_AppId = "B00XYZ";
    });
  }
  // Reads the current answers, changes one flag and writes them back, so the other answers
  // survive.
  void setTelevision(bool tv) {
    auto a = engine::AndroidBridge::answers();
    a.isTelevision = tv;
    engine::AndroidBridge::setAnswers(a);
  }
  std::vector<std::string> opened;
};

TEST_F(StoreLinkTest, LinksPerStore) {
  using P = AppStoreLink::AppStorePlatform;
  AppStoreLink& s = link(P::Ios);
  EXPECT_EQ(s.link(), "itms-apps://apps.apple.com/app/id123");
  s.appStorePlatform = P::Mac;
  EXPECT_EQ(s.link(), "macappstore://apps.apple.com/app/id456");
  s.appStorePlatform = P::GooglePlayStore;
  EXPECT_EQ(s.link(), "market://details?id=com.studio.bridges");
  s.appStorePlatform = P::Amazon;
  EXPECT_EQ(s.link(), "amzn://apps/android?asin=B00XYZ");
  // The same field accepts two kinds of id: B00XYZ goes out as asin=, while a package name goes
  // out as p=.
  s.Amazon_AppId = "com.studio.bridges";
  EXPECT_EQ(s.link(), "amzn://apps/android?p=com.studio.bridges");
  s.appStorePlatform = P::Disabled;
  EXPECT_EQ(s.link(), std::nullopt);

  s.appStorePlatform = P::GooglePlayStore;
  // Both calls are static and act on the component made above. For Google Play they open the same
  // address, hence two equal entries in the list.
  AppStoreLink::openStore();
  AppStoreLink::reviewApp();
  EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.studio.bridges",
                                              "market://details?id=com.studio.bridges"}));
}

TEST_F(StoreLinkTest, AndroidTvOpensNothingForAndroidStores) {
  // The television check keeps its first answer, so the flag has to be set before the first store
  // call.
  setTelevision(true);
  AppStoreLink& s = link(AppStoreLink::AppStorePlatform::Amazon);
  AppStoreLink::openStore();
  s.appStorePlatform = AppStoreLink::AppStorePlatform::GooglePlayStore;
  AppStoreLink::reviewApp();
  EXPECT_TRUE(opened.empty());
}

TEST_F(StoreLinkTest, EmptyIdEndsSilentlyAndUnknownStoreWarns) {
  AppStoreLink& s = link(AppStoreLink::AppStorePlatform::Ios);
  // Blanks alone trim to an empty id, which yields no address and no warning. The warning count
  // must be read before the next call, which logs on purpose.
  s.iOS_AppId = "   ";
  AppStoreLink::openStore();
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(log().countOfType(engine::LogType::Warning), 0);
  // The value 9 is cast in as a store the class has no case for, to reach the branch that reports
  // an unsupported platform.
  s.appStorePlatform = static_cast<AppStoreLink::AppStorePlatform>(9);
  AppStoreLink::reviewApp();
  EXPECT_LOGGED(log(), "Unsupported platform for ReviewApp");
}

}  // namespace
}  // namespace Vt::Essentials
