// The localizer component and the language selection at start-up: loading, defaults, failed
// switches, the stored choice, the automatic language and the platform hook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/cheats/cheat_gui_cursor.h"
#include "core/localisation/configurable_localizer.h"
#include "core/localisation/language_selector.h"
#include "engine/assets/builtin_resources.h"
#include "engine/loop/application.h"
#include "engine/testing/engine_test.h"
#include "engine/platform/screen.h"
#include "framework/framework_types.h"
#include "framework/queue/dependency_synchronizer.h"

namespace {

using Vt::Essentials::ConfigurableLocalizer;
using Vt::Essentials::LanguageId;
using Vt::Essentials::LanguageSelector;
using Vt::Essentials::Localizer;
using Config = ConfigurableLocalizer::LanguageConfig;

// Each row of the text is a key, a tab and the shown text, with CR LF between rows.
std::shared_ptr<engine::TextAsset> table(const std::string& name, std::string_view text) {
  return std::make_shared<engine::TextAsset>(name, text);
}

// A text that depends on the localizer and re-reads on every change.
class TextUser : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(TextUser, "Tests.Localisation.TextUser", Vt::Essentials::InitializationBehaviour<>)

 public:
  engine::Ref<Localizer> localizer;
  // Tests compare this with a count taken after start-up, so how often start-up itself notifies
  // does not matter.
  int refreshes = 0;
  std::string shown;

 protected:
  engine::Routine awakeEx() override {
    // Waits for the base class's own awake and for the localizer service together, so neither is
    // skipped by this override.
    co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(localizer)};
  }
  void onServiceChanged() override {
    ++refreshes;
    // Reads through the static lookup, not through the injected reference, so it shows whichever
    // language is in force when the notification arrives.
    shown = Localizer::text("LC_PLAY");
  }
};

class LocalisationTest : public engine::testing::EngineTest {
 protected:
  // The component types are registered before the empty scene starts, because the tests add them
  // to objects right after. Tests that call restartApp() get a new app and must repeat these steps
  // themselves.
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    app().types().add<ConfigurableLocalizer>();
    app().types().add<LanguageSelector>();
    startEmpty();
  }
  // The three test languages; French marks its texts so that a switch is visible.
  static std::vector<Config> threeLanguages() {
    // French has no LC_QUIT row. The name "Français" is split into two literals because a hex
    // escape takes in every hex digit after it: unsplit, the "a" of "ais" would become part of
    // \xA7.
    return {Config(LanguageId::English, "en-US", "English", table("en", "LC_PLAY\tPlay\r\nLC_QUIT\tQuit")),
            Config(LanguageId::German, "de", "Deutsch", table("de", "LC_PLAY\tSpielen\r\nLC_QUIT\tBeenden")),
            Config(LanguageId::French, "fr", "Fran\xC3\xA7" "ais", table("fr", "LC_PLAY\tJouer"))};
  }
  // The object stays inactive while the fields are filled, so the component wakes with its
  // languages and flags in place. Callers still have to step the app before they check the
  // selected language.
  ConfigurableLocalizer& makeLocalizer(std::vector<Config> configs, LanguageId available = LanguageId::Everything) {
    auto& o = engine::SceneObject::create("Localizer");
    o.setActive(false);
    auto& l = o.addComponent<ConfigurableLocalizer>();
    l.localisations = std::move(configs);
    l._availableLanguages = available;
    o.setActive(true);
    return l;
  }
  // Built inactive for the same reason as the localizer: the fallback has to be set before the
  // selector wakes.
  LanguageSelector& makeSelector(LanguageId fallback = LanguageId::English) {
    auto& o = engine::SceneObject::create("LanguageSelector");
    o.setActive(false);
    auto& s = o.addComponent<LanguageSelector>();
    s.fallbackLanguage = fallback;
    o.setActive(true);
    return s;
  }
};

// With no localizer at all, the lookup gives an empty string and logs nothing. That differs from a
// localizer that has no language, which answers with an error text and a log line.
TEST_F(LocalisationTest, TextWithoutAnyLocalizerIsEmptyAndSilent) {
  log().clear();
  EXPECT_EQ(Localizer::text("LC_PLAY"), "");
  EXPECT_EQ(log().lines().size(), 0u);
}

TEST_F(LocalisationTest, StartUpLoadsTheLanguagesAndSelectsEnglish) {
  auto& l = makeLocalizer(threeLanguages());
  step();
  EXPECT_EQ(l.CurrentLanguage(), LanguageId::English);
  EXPECT_EQ(Localizer::text("LC_PLAY"), "Play");
  // The lookup ignores case: "lc_quit" finds the row LC_QUIT. A key that has no row comes back as
  // "ERR:" followed by the key.
  EXPECT_EQ(Localizer::text("lc_quit"), "Quit");
  EXPECT_EQ(Localizer::text("LC_NONE"), "ERR:LC_NONE");
  EXPECT_TRUE(l.setLanguage(LanguageId::German));
  EXPECT_EQ(Localizer::text("LC_PLAY"), "Spielen");
  EXPECT_TRUE(l.isIdentifier("LC_PLAY"));
  EXPECT_FALSE(l.isIdentifier("PLAY"));
}

TEST_F(LocalisationTest, AFailedSwitchKeepsTheLanguageInForce) {
  auto& l = makeLocalizer(threeLanguages());
  step();
  ASSERT_TRUE(l.setLanguage(LanguageId::German));
  // Three ways to miss: no language, a single one that is not configured, and a combination.
  // English and German are both configured, yet their combined flags match no entry, since a
  // switch needs exactly one language.
  for (LanguageId missing : {LanguageId::None, LanguageId::Japanese, LanguageId::English | LanguageId::German}) {
    log().clear();
    EXPECT_FALSE(l.setLanguage(missing));
    EXPECT_LOGGED(log(), "Language with ID '" + engine::enumName(missing) + "' does not exist");
    EXPECT_EQ(l.CurrentLanguage(), LanguageId::German);
    // Stops the test here on null, because the next line dereferences the pointer.
    ASSERT_NE(l.CurrentLanguageImplementation(), nullptr);
    EXPECT_EQ(l.CurrentLanguageImplementation()->LanguageID, LanguageId::German);
    EXPECT_EQ(Localizer::text("LC_PLAY"), "Spielen");
  }
}

TEST_F(LocalisationTest, ConfigurationFailuresAreLoggedAndNothingCrashes) {
  struct Case {
    const char* what;
    std::vector<Config> configs;
    // Null means that the case expects no particular line at start-up.
    const char* logged;
    // None means that start-up selects nothing, which also changes what the text lookup must
    // answer below.
    LanguageId current;
  };
  std::vector<Case> cases;
  cases.push_back({"no languages", {}, "No languages implemented", LanguageId::None});
  // The second entry is reported and English still comes into force. Only a non-empty text is
  // checked, so the test does not fix which of the two tables wins.
  cases.push_back({"duplicate id",
                   {Config(LanguageId::English, "en-US", "English", table("a", "LC_PLAY\tFirst")),
                    Config(LanguageId::English, "en-US", "English", table("b", "LC_PLAY\tSecond"))},
                   "Language with ID 'English' exists already",
                   LanguageId::English});
  // A language without a table can still be selected.
  cases.push_back({"missing table",
                   {Config(LanguageId::English, "en-US", "English", nullptr)},
                   "No text table for language English",
                   LanguageId::English});
  // An unknown culture code is logged but does not keep the language from being selected.
  cases.push_back({"bad culture code",
                   {Config(LanguageId::English, "english??", "English", table("a", "LC_PLAY\tFirst"))},
                   "Unknown culture code",
                   LanguageId::English});
  // The localizer alone starts with English only. German is configured here but is not taken in
  // its place, so the current language stays None.
  cases.push_back({"no English",
                   {Config(LanguageId::German, "de", "Deutsch", table("de", "LC_PLAY\tSpielen"))},
                   nullptr,
                   LanguageId::None});
  for (auto& c : cases) {
    // Every case gets a fresh app, so no localizer or language is left from the case before. Only
    // the localizer type is registered, as this test makes no selector.
    restartApp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    app().types().add<ConfigurableLocalizer>();
    startEmpty();
    log().clear();
    // Moves the configurations out of the case, which is why the loop variable is not const.
    auto& l = makeLocalizer(std::move(c.configs));
    step();
    if (c.logged) {
      EXPECT_LOGGED(log(), c.logged) << c.what;
    }
    EXPECT_EQ(l.CurrentLanguage(), c.current) << c.what;
    // Read before the log is checked below, so that a message caused by this lookup is counted
    // too.
    const std::string text = Localizer::text("LC_PLAY");
    if (c.current == LanguageId::None) {
      EXPECT_EQ(text, "ERR: No language set") << c.what;
      EXPECT_LOGGED(log(), "No localizer language set");
    } else {
      EXPECT_FALSE(text.empty()) << c.what;
    }
  }
}

TEST_F(LocalisationTest, AvailabilityFlagsFilterTheConfiguredLanguagesOnce) {
  auto& l = makeLocalizer(threeLanguages(), LanguageId::English | LanguageId::French);
  step();
  // None counts as available, although it can't be switched to.
  EXPECT_TRUE(l.languageAvailable(LanguageId::None));
  EXPECT_TRUE(l.languageAvailable(LanguageId::French));
  EXPECT_FALSE(l.languageAvailable(LanguageId::German));
  // Every flag in the argument has to be available: English is, German is not, so the pair is
  // refused.
  EXPECT_FALSE(l.languageAvailable(LanguageId::English | LanguageId::German));
  // Guards the index on the next line. The configured order is kept: with German filtered out,
  // French moves from index 2 to index 1.
  ASSERT_EQ(l.AvailableLocalizations().size(), 2u);
  EXPECT_EQ(l.AvailableLocalizations()[1].languageId, LanguageId::French);
  EXPECT_EQ(l.getLanguageImplementation(LanguageId::German), nullptr) << "unavailable languages are not loaded";
  // Widening the flags after the first use changes nothing: the list stays at 2 entries and does
  // not grow to 3.
  l._availableLanguages = LanguageId::Everything;
  EXPECT_EQ(l.AvailableLocalizations().size(), 2u) << "the filtered list is computed once";
}

TEST_F(LocalisationTest, ALanguageChangeReachesDependantsInTheSameFrame) {
  app().types().add<TextUser>();
  auto& l = makeLocalizer(threeLanguages());
  auto& o = engine::SceneObject::create("Label");
  auto& user = o.addComponent<TextUser>();
  step();
  const int before = user.refreshes;
  EXPECT_EQ(user.shown, "Play");
  ASSERT_TRUE(l.setLanguage(LanguageId::German));
  // Runs the pending notifications by hand, without stepping a frame, which shows that a dependant
  // need not wait for the next one.
  Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  EXPECT_EQ(user.refreshes, before + 1);
  EXPECT_EQ(user.shown, "Spielen");
  EXPECT_FALSE(l.setLanguage(LanguageId::Korean));
  Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  EXPECT_EQ(user.refreshes, before + 1) << "a failed switch notifies nobody";
}

// --- the built-in content ---

TEST_F(LocalisationTest, TheShippedTablesLoadForEveryLanguageWithoutErrors) {
  // The repository root: from the runner's environment, else from this file's own path.
  const char* source = std::getenv("GAME_SOURCE_DIR");
  // GAME_SOURCE_DIR wins when it is set. Otherwise four steps up are needed: the first drops the
  // file name, and the others leave localisation, core and tests.
  const std::filesystem::path repo = source ? std::filesystem::path(source)
                                            : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
  const std::filesystem::path root = repo / "content" / "Resources";
  // A wrong root stops the test here with the path printed, before it can show up as a set of
  // missing texts.
  ASSERT_TRUE(std::filesystem::exists(root / "Localisation" / "English.txt")) << root;
  engine::BuiltinResources::global().setRoot(root);
  // Cleared before the configurations are built, so the checks at the end cover everything from
  // here on.
  log().clear();
  auto configs = ConfigurableLocalizer::builtinLocalisations();
  ASSERT_EQ(configs.size(), 16u);
  auto& l = makeLocalizer(std::move(configs));
  step();
  EXPECT_EQ(Localizer::text("LC_MENU_PLAY"), "Play");
  EXPECT_EQ(Localizer::text("LC_LevelPack03"), "Episode 3");
  EXPECT_EQ(Localizer::text("LC_TUTORIAL_SIMULATE"), "Press \"Simulate\" to test your bridge.");
  // Tables are read on demand, so asking for each language in turn is what loads them all. Without
  // this loop, the log checks below would say little about any table but English.
  for (const auto& e : engine::enumEntries<LanguageId>()) {
    // These two entries stand for no language and for all of them, so neither has an
    // implementation of its own.
    if (e.value == LanguageId::None || e.value == LanguageId::Everything) continue;
    auto* language = l.getLanguageImplementation(e.value);
    ASSERT_NE(language, nullptr) << e.name;
    EXPECT_FALSE(language->culture.isInvariant()) << e.name;
    // German, French and Spanish are translated; the other languages show the English texts.
    const char* quit = e.value == LanguageId::German    ? "Beenden"
                       : e.value == LanguageId::French  ? "Quitter"
                       : e.value == LanguageId::Spanish ? "Salir"
                                                        : "Quit";
    EXPECT_EQ(language->getText("LC_MENU_QUIT"), quit) << e.name;
  }
  EXPECT_EQ(log().countOfType(engine::LogType::Error), 0) << log().dump();
  EXPECT_EQ(log().countOfType(engine::LogType::Warning), 0) << log().dump();
}

TEST_F(LocalisationTest, ATableIsReadWhenItsLanguageIsFirstAskedForAndOnlyOnce) {
  std::vector<Config> configs = threeLanguages();
  // Two kinds of bad entry follow the three good ones: this one names a resource that does not
  // exist, the next has no table at all.
  configs.push_back(Config::fromResource(LanguageId::Italian, "it", "Italiano", "Localisation/NoSuchTable"));
  configs.push_back(Config(LanguageId::Dutch, "nl", "Nederlands", nullptr));
  log().clear();
  auto& l = makeLocalizer(std::move(configs));
  step();
  EXPECT_EQ(l.CurrentLanguage(), LanguageId::English);
  // Neither bad entry has been noticed yet, because start-up reads only the English table.
  EXPECT_EQ(log().countOfType(engine::LogType::Warning) + log().countOfType(engine::LogType::Error), 0)
      << "start-up reads no other language's table\n"
      << log().dump();
  EXPECT_EQ(l.AvailableLocalizations().size(), 5u) << "every language can still be chosen";
  // Each round switches away from Italian and back again, so the second round would try both
  // tables again if a failure were not remembered.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_TRUE(l.setLanguage(LanguageId::Italian)) << "a missing table gives a language without texts";
    EXPECT_TRUE(l.setLanguage(LanguageId::Dutch));
  }
  // The missing resource gives one warning, and each of the two languages without a table gives
  // one error. Reading again in the second round would make it 2 and 4.
  EXPECT_EQ(log().countOfType(engine::LogType::Warning), 1) << log().dump();
  EXPECT_LOGGED(log(), "No resource at \"Localisation/NoSuchTable\"");
  EXPECT_LOGGED(log(), "No text table for language Dutch");
  EXPECT_EQ(log().countOfType(engine::LogType::Error), 2) << "each table is tried once\n" << log().dump();
  // The failed tables do not stand in the way of a later switch to a good one.
  ASSERT_TRUE(l.setLanguage(LanguageId::French));
  EXPECT_EQ(Localizer::text("LC_PLAY"), "Jouer");
}

// --- language selection ---

TEST_F(LocalisationTest, WithoutAChoiceTheSystemLanguageWinsAfterStartUp) {
  // Set before the selector exists, since it works out the automatic language while it starts. The
  // fallback is English, so a German result can only come from the system language.
  engine::Application::setSystemLanguage(engine::SystemLanguage::German);
  auto& l = makeLocalizer(threeLanguages());
  makeSelector();
  step();
  step(3);
  EXPECT_EQ(LanguageSelector::AutoLanguageId(), LanguageId::German);
  EXPECT_EQ(l.CurrentLanguage(), LanguageId::German);
  EXPECT_EQ(Localizer::text("LC_PLAY"), "Spielen");
}

TEST_F(LocalisationTest, AStoredChoiceBeatsTheSystemLanguage) {
  engine::Application::setSystemLanguage(engine::SystemLanguage::German);
  // The choice is stored as the language's name, not as its number.
  LanguageSelector::selectedLanguagePref().setValue("French");
  auto& l = makeLocalizer(threeLanguages());
  makeSelector();
  step(3);
  EXPECT_EQ(l.CurrentLanguage(), LanguageId::French);
}

TEST_F(LocalisationTest, StoredTextsThatDoNotParseAreResetSilently) {
  // Names must match exactly: lower case, an unknown name, an empty text and a trailing comma all
  // fail. The last entry is a valid list of two languages.
  for (const char* stored : {"english", "Klingon", "", "English,", "German, French"}) {
    LanguageSelector::selectedLanguagePref().setValue(stored);
    log().clear();
    // Reading has a side effect: a text that does not parse is overwritten with "None".
    const LanguageId parsed = LanguageSelector::SelectedLanguage();
    // A list parses to the combined flags and is not reset, so the checks below do not apply to
    // it.
    if (std::string(stored) == "German, French") {
      EXPECT_EQ(parsed, LanguageId::German | LanguageId::French);
      continue;
    }
    EXPECT_EQ(parsed, LanguageId::None) << stored;
    EXPECT_EQ(LanguageSelector::selectedLanguagePref().value(), "None") << stored;
    EXPECT_EQ(log().countOfType(engine::LogType::Warning) + log().countOfType(engine::LogType::Error), 0);
  }
  // Digits are accepted as well and are read as the enum's value, which is 64 for German.
  LanguageSelector::selectedLanguagePref().setValue("64");
  EXPECT_EQ(LanguageSelector::SelectedLanguage(), LanguageId::German);
}

TEST_F(LocalisationTest, WritingTheAutomaticLanguageStoresNoChoice) {
  engine::Application::setSystemLanguage(engine::SystemLanguage::English);
  auto& l = makeLocalizer(threeLanguages());
  makeSelector();
  step(3);
  // The rest of the test relies on this: German is a real choice only while the automatic language
  // is English.
  ASSERT_EQ(LanguageSelector::AutoLanguageId(), LanguageId::English);
  LanguageSelector::setSelectedLanguage(LanguageId::German);
  EXPECT_EQ(LanguageSelector::selectedLanguagePref().value(), "German");
  EXPECT_EQ(l.CurrentLanguage(), LanguageId::German) << "applied at once";
  // Choosing the language that is automatic anyway clears the stored choice, so a later change of
  // the system language would not be held back by it.
  LanguageSelector::setSelectedLanguage(LanguageId::English);
  EXPECT_EQ(LanguageSelector::selectedLanguagePref().value(), "None");
  EXPECT_EQ(l.CurrentLanguage(), LanguageId::English);
}

TEST_F(LocalisationTest, AnUnavailableStoredLanguageFallsBackToTheAutomaticOne) {
  engine::Application::setSystemLanguage(engine::SystemLanguage::Japanese);
  LanguageSelector::selectedLanguagePref().setValue("German");
  auto& l = makeLocalizer(threeLanguages(), LanguageId::English | LanguageId::French);
  // Every earlier candidate drops out: stored German and the system's Japanese are not among the
  // available English and French. That leaves the fallback.
  makeSelector(LanguageId::French);
  step(3);
  EXPECT_LOGGED(log(), "Language implementation not found: German");
  EXPECT_EQ(LanguageSelector::AutoLanguageId(), LanguageId::French) << "system language not offered: the fallback";
  EXPECT_EQ(l.CurrentLanguage(), LanguageId::French);
}

TEST_F(LocalisationTest, AnUnofferedFallbackGivesEnglish) {
  engine::Application::setSystemLanguage(engine::SystemLanguage::Unknown);
  makeLocalizer(threeLanguages(), LanguageId::English);
  // The system language is unknown, and the fallback, German, is not available, so English is the
  // last resort.
  makeSelector(LanguageId::German);
  step(3);
  EXPECT_EQ(LanguageSelector::AutoLanguageId(), LanguageId::English);
}

TEST_F(LocalisationTest, AHookThatAnswersLateIsAbandonedAfterTwoSeconds) {
  engine::Application::setSystemLanguage(engine::SystemLanguage::German);
  engine::TaskCompletionSource<LanguageId> late;
  int calls = 0;
  // The returned task stays open until the test completes it, which puts the moment of the answer
  // under its control.
  LanguageSelector::LanguageHook = [&] {
    ++calls;
    return late.task();
  };
  auto& l = makeLocalizer(threeLanguages());
  makeSelector();
  // These 60 steps end before the time limit, and the 100 further down pass it.
  step(60);
  EXPECT_EQ(l.CurrentLanguage(), LanguageId::English) << "the fallback shows while the hook is awaited";
  EXPECT_NOT_LOGGED(log(), "timed out");
  step(100);
  // The answer arrives after the hook was given up. The checks below show that French is dropped
  // and that the system language stands.
  late.trySetResult(LanguageId::French);
  step(10);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log().count("[LanguageSelector] CacheAutoLanguageID timed out getting language from LanguageHook!",
                        engine::LogType::Error),
            1);
  EXPECT_EQ(LanguageSelector::AutoLanguageId(), LanguageId::German);
  EXPECT_EQ(l.CurrentLanguage(), LanguageId::German);
}

TEST_F(LocalisationTest, HookAnswers) {
  struct Case {
    const char* what;
    std::function<engine::Task<LanguageId>()> hook;
    LanguageId expected;
    // Whether a log line with "from LanguageHook!" is expected. The timeout message contains these
    // words too, so the loop rules that one out separately.
    bool receivedLine;
  };
  // Only a real language is taken from the hook, even one that is not offered. None, a failed task
  // and a throw before any task exists all lead to the system language. The throwing lambda spells
  // out its return type because it has no return statement to deduce it from.
  const Case cases[] = {
      {"answers French", [] { return engine::Task<LanguageId>::fromResult(LanguageId::French); }, LanguageId::French,
       true},
      {"answers a language not offered (taken as it is)",
       [] { return engine::Task<LanguageId>::fromResult(LanguageId::Korean); }, LanguageId::Korean, true},
      {"answers None", [] { return engine::Task<LanguageId>::fromResult(LanguageId::None); }, LanguageId::German,
       false},
      {"fails", [] { return engine::Task<LanguageId>::fromException(std::make_exception_ptr(std::runtime_error("x"))); },
       LanguageId::German, false},
      {"throws", []() -> engine::Task<LanguageId> { throw std::runtime_error("hook broke"); }, LanguageId::German,
       false},
  };
  for (const Case& c : cases) {
    restartApp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    app().types().add<ConfigurableLocalizer>();
    app().types().add<LanguageSelector>();
    startEmpty();
    engine::Application::setSystemLanguage(engine::SystemLanguage::German);
    log().clear();
    // Installed after the restart and before the selector is made, so that the selector finds it
    // when it starts.
    LanguageSelector::LanguageHook = c.hook;
    makeLocalizer(threeLanguages());
    makeSelector();
    step(5);
    EXPECT_EQ(LanguageSelector::AutoLanguageId(), c.expected) << c.what;
    EXPECT_EQ(log().contains("from LanguageHook!"), c.receivedLine) << c.what << "\n" << log().dump();
    EXPECT_NOT_LOGGED(log(), "timed out");
  }
}

TEST_F(LocalisationTest, TheDebugSectionAllocatesOneButtonRowPerOfferedLanguage) {
  engine::Screen::setDpi(0.0f);
  makeLocalizer(threeLanguages(), LanguageId::English | LanguageId::German);
  auto& s = makeSelector();
  step(3);
  Vt::Essentials::CheatGui::Cursor start{5, 10, 200};
  auto end = s.ChangeLanguage(start);
  // Two rows of 33 below the start: 10 + 2 * 33 = 76. French is configured but not available, so
  // it gets no row.
  EXPECT_FLOAT_EQ(end.y, 10 + 2 * 33.0f);
  EXPECT_FLOAT_EQ(end.x, 5);
}

}  // namespace
