/*
 * Checks engine start-up from the outside: the order of hooks and scene creation, saved
 * preferences, locale mapping, and a start with no scene registered. Each test runs on the app
 * supplied by the engine fixture. Observed events go into a shared journal, which the probe
 * component and the hooks both append to, so one list shows their relative order.
 */
#include <gtest/gtest.h>

#include "engine/assets/prefs_store.h"
#include "engine/loop/application.h"
#include "engine/loop/init_hooks.h"
#include "engine/loop/time.h"
#include "engine/testing/engine_test.h"
#include "probe.h"

using namespace engine;
using enginetest::journal;
using enginetest::Probe;

namespace {

class Startup : public engine::testing::EngineTest {};

TEST_F(Startup, InitHooksRunInOrderBeforeTheStartScene) {
  // The journal is shared and compared as a whole below, so an entry left over from earlier would
  // break the match.
  journal().clear();
  app().scenes().add("Start", 0, [](SceneBuilder& b) { b.create("O").addComponent<Probe>(); });
  InitHooks::add([] { journal().push_back("hook1"); });
  // Registered between the two plain hooks yet expected last: the chosen moment outranks
  // registration order, which only decides between hook1 and hook2.
  InitHooks::add([] { journal().push_back("after"); }, InitHooks::When::AfterSceneLoad);
  InitHooks::add([] { journal().push_back("hook2"); });
  app().start();
  EXPECT_EQ(journal(), (std::vector<std::string>{"hook1", "hook2", "probe.create", "probe.enable", "after"}));
}

TEST_F(Startup, PrefsLiveInThePersistentFolderAcrossRestarts) {
  startEmpty();
  EXPECT_EQ(Application::persistentDataDir(), dataDir().string());
  PrefsStore::global().setInt("runs", 3);
  ASSERT_TRUE(PrefsStore::global().save());
  EXPECT_TRUE(std::filesystem::exists(dataDir() / "prefs.json"));
  restartApp();
  PrefsStore::global().setInt("runs", 0);  // memory only; start reloads the file
  startEmpty();
  EXPECT_EQ(PrefsStore::global().getInt("runs"), 3);
}

TEST_F(Startup, LocaleTextsMapToLanguages) {
  struct Case {
    const char* locale;
    SystemLanguage language;
  };
  // Both "_" and "-" separate the parts. Chinese is split by region or script, so zh_Hant_HK is
  // Traditional. Unknown and empty texts give Unknown.
  const Case cases[] = {{"de_DE", SystemLanguage::German},         {"zh_CN", SystemLanguage::ChineseSimplified},
                        {"zh-TW", SystemLanguage::ChineseTraditional}, {"zh_Hant_HK", SystemLanguage::ChineseTraditional},
                        {"pt_BR", SystemLanguage::Portuguese},     {"en", SystemLanguage::English},
                        {"xx_YY", SystemLanguage::Unknown},        {"", SystemLanguage::Unknown}};
  for (const auto& c : cases) EXPECT_EQ(languageFromLocale(c.locale), c.language) << c.locale;
  EXPECT_EQ(enumName(SystemLanguage::ChineseSimplified), "ChineseSimplified");
  EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
}

TEST_F(Startup, MissingStartSceneWarnsAndRunsOn) {
  app().start();
  EXPECT_TRUE(log().contains("build index 0", LogType::Warning));
  // Frames still count after the warning, which shows that the loop keeps going without a scene.
  step(2);
  EXPECT_EQ(Time::frameCount(), 2);
}

}  // namespace
