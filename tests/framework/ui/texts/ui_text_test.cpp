/*
 * Runs text components through their whole life: each test builds an inactive object, sets names
 * and values, activates it, steps frames and then reads the displayed text. The small subclasses
 * supply that text, from a fixed string or from int bindings found by inject name, and one updater
 * changes it on its way to the element. The first write happens at start-up; later ones follow an
 * explicit updateText() or a binding change delivered by drain(). Fields must be set before
 * activation so that start-up finds them in place.
 */
#include "framework/ui/texts/ui_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <cctype>

#include "engine/scene/instantiate.h"
#include "framework/bindings/root_bindings.h"
#include "tests/framework/ui/ui_test_support.h"

namespace uifw {
namespace {

using Vt::Essentials::AUITextUpdater;
using Vt::Essentials::IntRootBinding;
using Vt::Essentials::UIText;

// Shows a fixed text; counts how often it was asked.
class FixedText : public UIText<> {
  ENGINE_TYPE(FixedText, "Tests.FixedText", UIText<>)

 public:
  std::string value;
  int asked = 0;
  std::string getText() override {
    ++asked;
    return value;
  }
};

// "Count: n" from an int binding.
class CountText : public UIText<IntRootBinding> {
  ENGINE_TYPE(CountText, "Tests.CountText", UIText<>)

 public:
  // The null check covers a source that has not been found; with data 10 the result is "Count:
  // 10".
  std::string getText() override { return Source ? "Count: " + std::to_string(Source->data()) : "none"; }
};

// Sum of three int bindings.
class SumText : public UIText<IntRootBinding, IntRootBinding, IntRootBinding> {
  ENGINE_TYPE(SumText, "Tests.SumText", UIText<>)

 public:
  std::string getText() override {
    // One missing source is enough for "?", so a partial sum is never shown.
    if (!Source || !Source2 || !Source3) return "?";
    return std::to_string(Source->data() + Source2->data() + Source3->data());
  }
};

// Records what it is handed and writes it upper-cased.
class ShoutingUpdater : public AUITextUpdater {
  ENGINE_TYPE(ShoutingUpdater, "Tests.ShoutingUpdater", AUITextUpdater)

 public:
  std::vector<std::string> handed;

 protected:
  void updateText(const std::string& text) override {
    // Recorded before any change, so a test can tell what the component handed over from what the
    // element finally shows.
    handed.push_back(text);
    std::string up = text;
    // std::toupper is undefined for negative values other than EOF, hence the cast to unsigned
    // char first.
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    AUITextUpdater::updateText(up);
  }
};

class LegacyCount : public Vt::Essentials::UITextLegacy<IntRootBinding> {
  ENGINE_TYPE(LegacyCount, "Tests.LegacyCount", InitializationBehaviour<>)

 protected:
  std::optional<std::string> getText(engine::Ref<IntRootBinding>& service) override {
    // A missing service and a negative number both give no answer, which leaves the shown text
    // alone; 0 still gives "n=0".
    if (!service || service->data() < 0) return std::nullopt;
    return "n=" + std::to_string(service->data());
  }
};

class UITextTest : public UiFrameworkTest {
 protected:
  void SetUp() override {
    UiFrameworkTest::SetUp();
    app().types().add<FixedText>();
    app().types().add<CountText>();
    app().types().add<SumText>();
    app().types().add<ShoutingUpdater>();
    app().types().add<LegacyCount>();
  }
  // Creates the binding under the canvas, where the services provider lets lookups find it. The
  // object stays inactive until the inject name is set, and the value follows only after
  // activation.
  IntRootBinding& intService(const std::string& name, int value) {
    SceneObject& o = SceneObject::create(name, &canvas().transform());
    o.setActive(false);
    auto& b = o.addComponent<IntRootBinding>();
    b.setInjectName(name);
    o.setActive(true);
    b.setImmediate(value);
    return b;
  }
  // Returns the object still inactive, so a test can add and configure its text component before
  // start-up.
  SceneObject& textObject(const std::string& name) {
    SceneObject& o = control(name);
    o.addComponent<Text>();
    return o;
  }
};

// The raw strings hold a backslash and a letter, not the control character: "two\\nlines" is
// stored with a backslash and an n, and the element must show a real line break.
TEST_F(UITextTest, ShowsUnescapedTextOnlyAfterStartUp) {
  struct Case {
    const char* raw;
    const char* shown;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"two\\nlines", "two\nlines"},
      {"tab\\there", "tab\there"},
      {"say \\\"hi\\\"", "say \"hi\""},
      {"back\\\\slash", "back\\slash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    SceneObject& o = textObject("Text");
    o.getComponent<Text>()->setText("editor text");
    auto& t = o.addComponent<FixedText>();
    t.value = c.raw;
    // The object is still inactive here, so the text set beforehand must survive adding the
    // component.
    EXPECT_EQ(o.getComponent<Text>()->text(), "editor text");
    o.setActive(true);
    step();
    EXPECT_EQ(o.getComponent<Text>()->text(), c.shown);
    // Each case removes its object and steps a frame before the next one creates another with the
    // same name.
    engine::destroy(o);
    step();
  }
}

// The sum starts at 1 + 2 + 3 = 6 and becomes 10 + 2 + 3 = 15 after the first change, which also
// refreshes the single-source text because both share A.
TEST_F(UITextTest, TypedFormsRefreshOnEveryServiceChange) {
  auto& a = intService("A", 1);
  auto& b = intService("B", 2);
  auto& c = intService("C", 3);
  SceneObject& one = textObject("One");
  one.addComponent<CountText>().SourceName = "A";
  SceneObject& three = textObject("Three");
  auto& sum = three.addComponent<SumText>();
  sum.SourceName = "A";
  sum.Source2Name = "B";
  sum.Source3Name = "C";
  one.setActive(true);
  three.setActive(true);
  step(2);
  EXPECT_EQ(one.getComponent<Text>()->text(), "Count: 1");
  EXPECT_EQ(three.getComponent<Text>()->text(), "6");

  a.setImmediate(10);
  drain();
  EXPECT_EQ(one.getComponent<Text>()->text(), "Count: 10");
  EXPECT_EQ(three.getComponent<Text>()->text(), "15");
  c.setImmediate(0);
  b.setImmediate(0);
  // Both changes are made before this one drain, and the text must reflect the two of them: 10 + 0
  // + 0 = 10.
  drain();
  EXPECT_EQ(three.getComponent<Text>()->text(), "10");
}

TEST_F(UITextTest, UpdaterComponentTakesOverFromTheDefault) {
  SceneObject& o = textObject("Text");
  auto& up = o.addComponent<ShoutingUpdater>();
  auto& t = o.addComponent<FixedText>();
  // Assigned before activation, so that the first write already goes through this updater.
  t.textUpdater = &up;
  t.value = "a\\\\b";
  o.setActive(true);
  step();
  // Exactly one call, and the text still carries both backslashes. Unescaping therefore happens in
  // the base updateText(), after the upper-casing, which is why the element shows a single one.
  EXPECT_EQ(up.handed, (std::vector<std::string>{"a\\\\b"}));
  EXPECT_EQ(up.uiText(), o.getComponent<Text>());
  EXPECT_EQ(o.getComponent<Text>()->text(), "A\\B");

  t.value = "again";
  // After start-up an explicit call writes at once, without a further frame.
  t.updateText();
  EXPECT_EQ(o.getComponent<Text>()->text(), "AGAIN");
}

// control() adds an image but no Text, so the element stays null. Start-up must still finish, and
// the closing updateText() must return without an element to write to.
TEST_F(UITextTest, ObjectWithoutTextElementShowsNothing) {
  SceneObject& o = control("NoText");
  auto& t = o.addComponent<FixedText>();
  t.value = "x";
  o.setActive(true);
  step();
  EXPECT_EQ(t.state(), Vt::Essentials::YieldState::Done);
  EXPECT_EQ(t.textElement(), nullptr);
  t.updateText();
}

// The value -1 makes getText() return nothing, so "n=4" stays; the later 9 shows that refreshing
// goes on after a skipped answer.
TEST_F(UITextTest, LegacyTextIgnoresMissingAnswers) {
  auto& n = intService("N", 4);
  SceneObject& o = control("Legacy");
  auto& plain = o.addComponent<LegacyText>();
  o.addComponent<LegacyCount>().serviceName = "N";
  o.setActive(true);
  step(2);
  EXPECT_EQ(plain.text(), "n=4");
  n.setImmediate(-1);
  drain();
  EXPECT_EQ(plain.text(), "n=4");
  n.setImmediate(9);
  drain();
  EXPECT_EQ(plain.text(), "n=9");
}

}  // namespace
}  // namespace uifw
