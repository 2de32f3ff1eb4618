// The localized texts, the counting text updater and the version text, on a started scene
// with a two-language localizer and quarter-second frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/config_essentials.h"
#include "core/app/frame_rate_controller.h"
#include "core/localisation/configurable_localizer.h"
#include "core/ui_texts/application_version_text.h"
#include "core/ui_texts/localized_format.h"
#include "core/ui_texts/text_tokens.h"
#include "core/ui_texts/ui_text_localized.h"
#include "core/ui_texts/ui_text_updater_int_animator.h"
#include "engine/assets/builtin_resources.h"
#include "engine/core/rect_transform.h"
#include "engine/loop/application.h"
#include "engine/scene/instantiate.h"
#include "framework/bindings/root_bindings.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/queue/dependency_synchronizer.h"
#include "tests/core/app/app_test_support.h"

namespace {

using engine::SceneObject;
using engine::ui::Text;
using Vt::Essentials::ApplicationVersionText;
using Vt::Essentials::Config_Essentials;
using Vt::Essentials::ConfigurableLocalizer;
using Vt::Essentials::FrameRateController;
using Vt::Essentials::IntRootBinding;
using Vt::Essentials::LanguageId;
using Vt::Essentials::UIText;
using Vt::Essentials::UIText_Localized;
using Vt::Essentials::UIText_Localized_StaticToken;
using Vt::Essentials::UITextUpdaterIntAnimator;
using Config = ConfigurableLocalizer::LanguageConfig;

// Builds a string table in memory. The callers write one entry per line as key, tab and text, with
// a carriage return and line feed between the entries.
std::shared_ptr<engine::TextAsset> table(const std::string& name, std::string_view text) {
  return std::make_shared<engine::TextAsset>(name, text);
}

// A text whose answer the test sets; it is handed on through `updateText()`.
class ValueText : public UIText<> {
  ENGINE_TYPE(ValueText, "Tests.UITexts.ValueText", UIText<>)

 public:
  // Assigning it changes nothing on screen by itself: the test calls `updateText()` afterwards, or
  // sets it before the object becomes active.
  std::string value;
  std::string getText() override { return value; }
};

// A localized pattern that also depends on an int binding.
class LevelOfText : public UIText_Localized<IntRootBinding> {
  ENGINE_TYPE(LevelOfText, "Tests.UITexts.LevelOfText", UIText<>)

 public:
  // The pattern is looked up afresh on each call, so one method serves a change of language as
  // well as a change of the number. With the German table and 4 in the binding, "Stufe {0}/{0}"
  // becomes "Stufe 4/4". As long as `Source` is null a question mark takes the place of the
  // number.
  std::string getText() override {
    const std::string pattern = Vt::Essentials::Localizer::text("LC_LEVEL");
    return Vt::Essentials::UITextTokens::replaceToken(pattern, Source ? std::to_string(Source->data()) : "?");
  }
};

// Base for the tests that need a running scene. They build an object while it is inactive,
// activate it, step a frame and then compare what its `Text` element shows.
class UITextsTest : public coretest::CoreAppTest {
 protected:
  engine::HeadlessConfig config() const override {
    engine::HeadlessConfig c;
    c.frameTime = 0.25;  // exact in binary: four frames make one default count
    return c;
  }
  void SetUp() override {
    CoreAppTest::SetUp();
    // The test components are registered before a test adds one of them to an object. `app()` is
    // used here, so the base set-up has to come first.
    app().types().add<ValueText>();
    app().types().add<LevelOfText>();
  }

  // The tables are filled inside the callback of `make`, and English is in force until a test
  // calls `setLanguage`. The entries differ on purpose: LC_LEVEL holds its token twice, LC_PLAIN
  // holds none, and LC_ESC holds two backslashes, because four in the C++ literal stand for two in
  // the table.
  ConfigurableLocalizer& makeLocalizer() {
    return make<ConfigurableLocalizer>("Localizer", [](ConfigurableLocalizer& l) {
      l.localisations = {
          Config(LanguageId::English, "en-US", "English",
                 table("en", "LC_PLAY\tPlay\r\nLC_LEVEL\tLevel {0} of {0}\r\nLC_PLAIN\tNo token here\r\n"
                             "LC_ESC\tx\\\\ty\r\nLC_SCORE\tScore: {0} points\r\nLC_BANG\tGo {0}!")),
          Config(LanguageId::German, "de", "Deutsch",
                 table("de", "LC_PLAY\tSpielen\r\nLC_LEVEL\tStufe {0}/{0}\r\nLC_PLAIN\tKein Platzhalter\r\n"
                             "LC_ESC\tx\\\\ty\r\nLC_SCORE\tPunkte: {0}\r\nLC_BANG\tLos {0}!"))};
    });
  }
  // An inactive object with a rich-text element, under a canvas-less root.
  SceneObject& textObject(const std::string& name) {
    SceneObject& o = SceneObject::create(name);
    // The object starts inactive so that a test can add components and set keys, tokens and
    // updaters before they are enabled for the first time. Each caller has to activate it
    // afterwards.
    o.setActive(false);
    o.addRectTransform();
    o.addComponent<Text>();
    return o;
  }
  // Needs an object with a `Text` element, since the pointer is used unchecked; `textObject` adds
  // one.
  static std::string shown(SceneObject& o) { return o.getComponent<Text>()->text(); }
  // Changes of language and of bindings reach the texts through this queue. Running it by hand
  // shows their effect without a frame, so a running count does not move on meanwhile.
  static void drain() { Vt::Essentials::Dependency::DependencySynchronizer::runQueue(); }
};

TEST_F(UITextsTest, LocalizedTextFollowsTheLanguage) {
  auto& loc = makeLocalizer();
  SceneObject& o = textObject("Play");
  o.addComponent<UIText_Localized<>>().key = "LC_PLAY";
  o.setActive(true);
  step();
  EXPECT_EQ(shown(o), "Play");

  // Setting the language alone only queues the refresh; the shown text is compared after the queue
  // has run.
  ASSERT_TRUE(loc.setLanguage(LanguageId::German));
  drain();
  EXPECT_EQ(shown(o), "Spielen");
  ASSERT_TRUE(loc.setLanguage(LanguageId::English));
  drain();
  EXPECT_EQ(shown(o), "Play");
}

// No text object takes part here: `localizedText` is called directly and gives its result as a
// string.
TEST_F(UITextsTest, FormattedTextsFillTheirValuesInTheLanguageInForce) {
  auto& loc = makeLocalizer();
  step();
  EXPECT_EQ(Vt::Essentials::currentLanguage(), LanguageId::English);
  EXPECT_EQ(Vt::Essentials::localizedText("LC_SCORE", 120), "Score: 120 points");
  EXPECT_EQ(Vt::Essentials::localizedText("LC_LEVEL", "3"), "Level 3 of 3");
  // The table's two backslashes come back as one, so the result is x, a backslash, t and y. One
  // pass of unescaping has been done, not two.
  EXPECT_EQ(Vt::Essentials::localizedText("LC_ESC"), "x\\ty");
  ASSERT_TRUE(loc.setLanguage(LanguageId::German));
  // No `drain()` is needed before this check, because these functions ask for the language at the
  // time of the call instead of waiting for a queued refresh.
  EXPECT_EQ(Vt::Essentials::currentLanguage(), LanguageId::German);
  EXPECT_EQ(Vt::Essentials::localizedText("LC_SCORE", -5), "Punkte: -5");
}

TEST_F(UITextsTest, LocalizedTextIsUnescapedByTheTextAndAgainByTheUpdater) {
  makeLocalizer();
  SceneObject& o = textObject("Esc");
  auto& t = o.addComponent<UIText_Localized<>>();
  t.key = "LC_ESC";
  o.setActive(true);
  step();
  // The table holds x\\ty: the text makes it x\ty, the default updater a tab.
  EXPECT_EQ(t.getText(), "x\\ty");
  // This literal holds a real tab character, while the one above holds a backslash followed by the
  // letter t.
  EXPECT_EQ(shown(o), "x\ty");
}

TEST_F(UITextsTest, BlankKeysShowTheEmptyText) {
  makeLocalizer();
  for (const char* key : {"", " ", "\t \n"}) {
    SCOPED_TRACE(std::string("key '") + key + "'");
    SceneObject& plain = textObject("Plain");
    // The element starts with some other text. If the component skipped blank keys without
    // writing, this text would still be there and the checks below would fail.
    plain.getComponent<Text>()->setText("editor text");
    plain.addComponent<UIText_Localized<>>().key = key;
    SceneObject& token = textObject("Token");
    token.getComponent<Text>()->setText("editor text");
    auto& tt = token.addComponent<UIText_Localized_StaticToken>();
    tt.key = key;
    // A replacement is given although there is no pattern to put it in, to show that it does not
    // reach the screen on its own.
    tt.tokenReplacement = "7";
    plain.setActive(true);
    token.setActive(true);
    step();
    // A lookup of a missing id would answer an error text, never the empty one.
    EXPECT_EQ(shown(plain), "");
    EXPECT_EQ(shown(token), "");
    // Both objects are destroyed and a frame is run, so that the next key starts with new objects
    // only.
    engine::destroy(plain);
    engine::destroy(token);
    step();
  }
}

// Each case runs through both languages with one object, so the replacement is made again on the
// new pattern after the switch. An empty replacement takes the placeholder out and leaves the
// rest, "Go {0}!" becoming "Go !". A replacement that is itself "{0}" stays as it is, so the
// inserted text must not be searched again.
TEST_F(UITextsTest, StaticTokenReplacesEveryPlaceholder) {
  struct Case {
    const char* key;
    const char* token;
    const char* english;
    const char* german;
  };
  const Case cases[] = {
      {"LC_LEVEL", "7", "Level 7 of 7", "Stufe 7/7"},
      {"LC_PLAIN", "7", "No token here", "Kein Platzhalter"},
      {"LC_BANG", "", "Go !", "Los !"},
      {"LC_BANG", "{0}", "Go {0}!", "Los {0}!"},
  };
  auto& loc = makeLocalizer();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " / " + c.token);
    // Each case ends in German, so the next one has to return to English before its object is
    // created.
    ASSERT_TRUE(loc.setLanguage(LanguageId::English));
    drain();
    SceneObject& o = textObject("Token");
    auto& t = o.addComponent<UIText_Localized_StaticToken>();
    t.key = c.key;
    t.tokenReplacement = c.token;
    o.setActive(true);
    step();
    EXPECT_EQ(shown(o), c.english);
    ASSERT_TRUE(loc.setLanguage(LanguageId::German));
    drain();
    EXPECT_EQ(shown(o), c.german);
    engine::destroy(o);
    step();
  }
}

// Two separate sources refresh the same text: the int binding and the language. After a change in
// one of them the text must still show the current state of the other.
TEST_F(UITextsTest, TypedLocalizedTextRefreshesOnItsServiceAndTheLanguage) {
  auto& loc = makeLocalizer();
  SceneObject& root = SceneObject::create("Root");
  // The provider sits on the root, above both the binding and the text, so that the text can find
  // the binding by name.
  root.addComponent<Vt::Essentials::HierarchyServicesProvider>();
  SceneObject& levelObj = SceneObject::create("Level", &root.transform());
  // The binding is inactive while it gets its name, so that it is enabled with the name already
  // set.
  levelObj.setActive(false);
  auto& level = levelObj.addComponent<IntRootBinding>();
  level.setInjectName("Level");
  levelObj.setActive(true);
  level.setImmediate(3);

  SceneObject& o = SceneObject::create("Text", &root.transform());
  o.setActive(false);
  o.addRectTransform();
  o.addComponent<Text>();
  // Has to match the name given to `setInjectName` above; otherwise the text would have no source
  // and show the question mark.
  o.addComponent<LevelOfText>().SourceName = "Level";
  o.setActive(true);
  step(2);
  EXPECT_EQ(shown(o), "Level 3 of 3");

  level.setImmediate(4);
  drain();
  EXPECT_EQ(shown(o), "Level 4 of 4");
  ASSERT_TRUE(loc.setLanguage(LanguageId::German));
  drain();
  // The German pattern comes with the 4 that was set before the switch, so a change of language
  // does not lose the last value of the binding.
  EXPECT_EQ(shown(o), "Stufe 4/4");
}

// Adds the frame rate controller to the scene. Its request count shows from outside whether each
// count takes one request when it starts and gives it back when it ends or is cut short.
class IntAnimatorTest : public UITextsTest {
 protected:
  void SetUp() override {
    UITextsTest::SetUp();
    // Made before any counter exists, so that the animators have a controller from their first
    // count on.
    frc = &make<FrameRateController>("FrameRateController");
  }
  // Plain pointers to objects that belong to the scene; they are valid only as long as the
  // counter's object is not destroyed.
  struct Counter {
    SceneObject* object;
    ValueText* text;
    UITextUpdaterIntAnimator* animator;
  };
  // Gives back a counter at rest that shows `initial`. An empty `wildcardKey` leaves the digits
  // without a pattern. The ten frames are enough for the first count: four to reach the target and
  // two more until the animator reports that it is idle.
  Counter makeCounter(const std::string& initial, const std::string& wildcardKey = {}) {
    SceneObject& o = textObject("Counter");
    auto& a = o.addComponent<UITextUpdaterIntAnimator>();
    a.wildcardLokaKey = wildcardKey;
    auto& t = o.addComponent<ValueText>();
    // The text has to be given its updater before the object is activated, or its first answer
    // would go to the default updater and be shown without counting.
    t.textUpdater = &a;
    t.value = initial;
    o.setActive(true);
    step(10);  // start-up and the whole first count
    return {&o, &t, &a};
  }
  // Hands the answer over at once, without a frame. A check directly after it sees the target
  // already set, but the old number still on screen.
  static void answer(Counter& c, const std::string& value) {
    c.text->value = value;
    c.text->updateText();
  }
  // The texts shown after each of `frames` frames.
  std::vector<std::string> frames(Counter& c, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      step();
      out.push_back(shown(*c.object));
    }
    return out;
  }
  using Texts = std::vector<std::string>;
  // Set in `SetUp`; the tests only read its request count.
  FrameRateController* frc = nullptr;
};

TEST_F(IntAnimatorTest, CountsAlongTheEaseCurveAndHoldsOneHighFrameRateRequest) {
  Counter c = makeCounter("100");
  ASSERT_EQ(shown(*c.object), "100");
  ASSERT_FALSE(c.animator->Updating());
  EXPECT_EQ(frc->requestCounter(), 0);

  // With a duration of one second and frames of 0.25, the first step shows 100 + 150 * 0.15625 =
  // 123.4375, rounded to 123. Until then the text stays at 100.
  answer(c, "250");
  EXPECT_TRUE(c.animator->Updating());
  EXPECT_EQ(c.animator->DesiredValue(), 250);
  EXPECT_EQ(frc->requestCounter(), 1);
  EXPECT_EQ(shown(*c.object), "100");
  // Smoothstep at 1/4, 1/2, 3/4, 1: 100 + 150 * {0.15625, 0.5, 0.84375, 1}.
  EXPECT_EQ(frames(c, 4), (Texts{"123", "175", "227", "250"}));
  // Time reaches the duration exactly: one more step past it, then the count ends.
  step();
  EXPECT_TRUE(c.animator->Updating());
  EXPECT_EQ(frc->requestCounter(), 1);
  step();
  EXPECT_FALSE(c.animator->Updating());
  EXPECT_EQ(frc->requestCounter(), 0);
  EXPECT_EQ(shown(*c.object), "250");

  // The answer equals the number already shown, so no count starts and no request is taken.
  answer(c, "250");
  EXPECT_FALSE(c.animator->Updating());
  EXPECT_EQ(frc->requestCounter(), 0);
  EXPECT_EQ(frames(c, 2), (Texts{"250", "250"}));
}

TEST_F(IntAnimatorTest, NewTargetRestartsFromTheShownValue) {
  Counter c = makeCounter("100");
  answer(c, "250");
  EXPECT_EQ(frames(c, 2), (Texts{"123", "175"}));
  // Blanks around the number are accepted. The running count towards 250 is dropped, and the new
  // one starts from the 175 on screen, not from the old start of 100.
  answer(c, " 200 ");
  EXPECT_EQ(shown(*c.object), "175");
  // Two counts were started but one request is held: the restart keeps the request of the count it
  // replaces. A second one would leave the counter above 0 at the end.
  EXPECT_EQ(frc->requestCounter(), 1);
  // 175 + 25 * {0.15625, 0.5, 0.84375, 1}; 187.5 goes to the even 188.
  EXPECT_EQ(frames(c, 4), (Texts{"179", "188", "196", "200"}));
  step(2);
  EXPECT_FALSE(c.animator->Updating());
  EXPECT_EQ(frc->requestCounter(), 0);

  // Counting down through zero uses the same curve: 200 - 250 * 0.15625 = 160.9375 shows as 161,
  // and half way 200 - 125 = 75.
  answer(c, "-50");
  EXPECT_EQ(frames(c, 2), (Texts{"161", "75"}));
}

TEST_F(IntAnimatorTest, AnswerThatIsNoNumberLogsAndTargetsZero) {
  // Target 0 already: the answer stays on screen (unescaped).
  Counter zero = makeCounter("0");
  log().clear();
  answer(zero, "a\\tb");
  // The log quotes the answer as it came, with the backslash; the screen shows it unescaped, with
  // a tab.
  EXPECT_LOGGED(log(), "[UITextUpdaterIntAnimator] Unable to parse \"a\\tb\" to int!");
  EXPECT_EQ(shown(*zero.object), "a\tb");
  EXPECT_FALSE(zero.animator->Updating());
  EXPECT_EQ(frames(zero, 2), (Texts{"a\tb", "a\tb"}));

  // Another target: the count towards 0 starts at once and replaces the answer.
  Counter c = makeCounter("250");
  ASSERT_EQ(shown(*c.object), "250");
  // Besides plain text these are the empty answer, digits followed by a letter, a number beyond
  // the range of int, and two signs in a row. Each is refused as a whole, so "12x" does not count
  // as 12.
  for (const char* bad : {"n/a", "", "12x", "99999999999", "+-3"}) {
    SCOPED_TRACE(bad);
    // The case before left a count towards 0 running. Going back to 250 and waiting for the end
    // gives each case the same start.
    answer(c, "250");
    step(8);
    ASSERT_EQ(shown(*c.object), "250");
    log().clear();
    answer(c, bad);
    EXPECT_LOGGED(log(), std::string("Unable to parse \"") + bad + "\" to int!");
    EXPECT_EQ(c.animator->DesiredValue(), 0);
    EXPECT_EQ(shown(*c.object), "250");
    // One frame towards zero gives 250 - 250 * 0.15625 = 210.9375, shown as 211.
    EXPECT_EQ(frames(c, 1), (Texts{"211"}));
  }
}

TEST_F(IntAnimatorTest, DisableDuringACountReleasesTheRequestOnce) {
  Counter a = makeCounter("100");
  Counter b = makeCounter("100");
  answer(a, "300");
  answer(b, "300");
  // Each animator holds a request of its own, so two running counts make two.
  EXPECT_EQ(frc->requestCounter(), 2);
  step();

  log().clear();
  // Disabling ends the count at once: the request is given back, and the target and the current
  // value go to 0, which is also written to the screen. The other counter keeps its request.
  a.object->setActive(false);
  EXPECT_EQ(frc->requestCounter(), 1);
  EXPECT_FALSE(a.animator->Updating());
  EXPECT_EQ(a.animator->DesiredValue(), 0);
  EXPECT_EQ(a.animator->currentValue(), 0);
  EXPECT_EQ(shown(*a.object), "0");
  // Disabled when idle: nothing is taken or released.
  step(8);
  EXPECT_EQ(frc->requestCounter(), 0);
  b.object->setActive(false);
  EXPECT_EQ(frc->requestCounter(), 0);
  // This message would appear if a request were given back without having been taken, for instance
  // by the idle counter on being disabled.
  EXPECT_NOT_LOGGED(log(), "without prior BeginRequestHighFPS");

  // Enabled again, the next answer counts from 0 (a refresh on enable hands the target 0).
  a.text->value = "0";
  a.object->setActive(true);
  step(2);
  answer(a, "100");
  EXPECT_EQ(frc->requestCounter(), 1);
  // 100 * 0.15625 = 15.625, shown as 16, which proves that the start was 0 and not the number
  // shown before the object was disabled.
  EXPECT_EQ(frames(a, 1), (Texts{"16"}));
}

TEST_F(IntAnimatorTest, WildcardPatternFollowsTheLanguageAtOnce) {
  auto& loc = makeLocalizer();
  step();
  Counter c = makeCounter("40", "LC_SCORE");
  // The animator keeps the pattern with its token open and fills it for each number it shows.
  EXPECT_EQ(c.animator->localizedWildcard().value_or("<unset>"), "Score: {0} points");
  EXPECT_EQ(shown(*c.object), "Score: 40 points");
  answer(c, "80");
  // From 40 to 80: 40 + 40 * 0.15625 = 46.25 shows as 46, then 40 + 20 = 60.
  EXPECT_EQ(frames(c, 2), (Texts{"Score: 46 points", "Score: 60 points"}));

  ASSERT_TRUE(loc.setLanguage(LanguageId::German));
  drain();
  // Only the pattern changes here. The number stays at 60 because no frame has passed, and the
  // count then goes on to 73.75, shown as 74, and ends at 80 as if nothing had happened.
  EXPECT_EQ(shown(*c.object), "Punkte: 60");
  EXPECT_EQ(frames(c, 2), (Texts{"Punkte: 74", "Punkte: 80"}));
}

TEST_F(IntAnimatorTest, WithoutWildcardKeyTheDigitsStandAlone) {
  Counter c = makeCounter("7");
  // Without a key the pattern is unset, which is not the same as an empty pattern: the digits are
  // shown as they are.
  EXPECT_FALSE(c.animator->localizedWildcard().has_value());
  EXPECT_EQ(shown(*c.object), "7");
}

TEST_F(UITextsTest, DefaultCurveEasesInAndOutAndIsClamped) {
  const engine::AnimationCurve curve = UITextUpdaterIntAnimator::defaultCurve();
  ASSERT_EQ(curve.length(), 2);
  // Two keys with flat tangents give 3t² - 2t³. At a quarter this is 0.1875 - 0.03125 = 0.15625,
  // the factor behind the expected numbers of the counting tests, so another curve here changes
  // those too.
  EXPECT_EQ(curve[0], (engine::Keyframe{0.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(curve[1], (engine::Keyframe{1.0f, 1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(curve.preWrapMode, engine::WrapMode::Once);
  EXPECT_EQ(curve.postWrapMode, engine::WrapMode::Once);
  EXPECT_FLOAT_EQ(curve.evaluate(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(curve.evaluate(-1.0f), 0.0f);
  EXPECT_FLOAT_EQ(curve.evaluate(2.0f), 1.0f);
}

TEST_F(UITextsTest, VersionTextShowsPrefixVersionAndTheDebugMark) {
  struct Case {
    bool debug;
    bool richText;
    const char* prefix;
    const char* shown;
  };
  const Case cases[] = {
      {false, true, "v", "v1.4.2"},
      {false, false, "Version ", "Version 1.4.2"},
      {true, true, "v", "v1.4.2<color=#ff0000> (DEBUG)</color>"},
      {true, false, "v", "v1.4.2 (DEBUG)"},
  };
  // The engine-wide flag is switched off so that the mark depends on `_debugBuild` alone.
  engine::Application::setDebugBuild(false);
  auto& config = make<Config_Essentials>("Config", [](Config_Essentials& c) { c._applicationVersion = "1.4.2"; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The configuration is shared by all cases, so the flag is set before each new text is
    // activated.
    config._debugBuild = c.debug;
    SceneObject& o = textObject("Version");
    o.getComponent<Text>()->richText = c.richText;
    o.addComponent<ApplicationVersionText>().prefix = c.prefix;
    o.setActive(true);
    step();
    EXPECT_EQ(o.getComponent<Text>()->text(), c.shown);
    engine::destroy(o);
    step();
  }
}

// Without a configuration object the version part is left out and the default prefix "v" remains.
TEST_F(UITextsTest, VersionTextWithoutConfigurationShowsThePrefix) {
  engine::Application::setDebugBuild(false);
  SceneObject& o = textObject("Version");
  o.addComponent<ApplicationVersionText>();
  o.setActive(true);
  step();
  EXPECT_EQ(shown(o), "v");
}

// These are plain functions on strings, so no scene is started. Only the exact token "{0}" is
// replaced: "{1}" and the unclosed "{0" stay, and in "{{0}}" the inner token is filled while the
// outer braces remain, giving "{5}".
TEST(UITextTokens, BlankAndTokenReplacement) {
  using namespace Vt::Essentials::UITextTokens;
  EXPECT_TRUE(isBlank(""));
  EXPECT_TRUE(isBlank(" \t\r\n"));
  EXPECT_FALSE(isBlank(" a "));
  struct Case {
    const char* pattern;
    const char* value;
    const char* out;
  };
  const Case cases[] = {
      {"{0}", "5", "5"},         {"a{0}b{0}c", "-", "a-b-c"}, {"none", "5", "none"},
      {"{0", "5", "{0"},         {"{{0}}", "5", "{5}"},       {"{0}{0}", "", ""},
      {"{1} {0}", "x", "{1} x"}, {"", "5", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(replaceToken(c.pattern, c.value), c.out) << c.pattern;
}

}  // namespace
