/*
 * Checks a text field from focus to the end of an edit: caret movement, filtering of typed text,
 * the character limit and cancelling. Typed text and keys are queued on the shared TextInputFeed,
 * and the step() after them lets the focused field take them. The listeners set up in make()
 * record value changes and ended edits in values and ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text_input.h"
#include "engine/ui/text_input_feed.h"
#include "tests/engine/render/ui_fixture.h"

namespace uitest {
namespace {

class UiTextInputTest : public UiTest {
 protected:
  // Builds the field with its text and hint children and runs one frame, so it is laid out before
  // a test clicks it.
  TextInput& make() {
    eventSystem();
    SceneObject& c = canvas();
    auto& in = control<TextInput>(c, "Name", {0, 0}, {300, 40});
    in.textComponent = &rect(in.sceneObject(), "Text", {0, 0}, {300, 40}).addComponent<Text>();
    in.placeholder = &rect(in.sceneObject(), "Hint", {0, 0}, {300, 40}).addComponent<Text>();
    in.valueChanged.add([this](const std::string& s) { values.push_back(s); });
    in.editEnded.add([this](const std::string& s) { ended.push_back(s); });
    step();
    return in;
  }
  TextInputFeed& feed() { return TextInputFeed::current(); }
  void type(const std::string& s) {
    feed().type(s);
    step();
  }
  void press(EditKey k) {
    feed().press(k);
    step();
  }
  std::vector<std::string> values, ended;
};

TEST_F(UiTextInputTest, ClickFocusesAndTypingEditsAtTheCaretByCharacters) {
  TextInput& in = make();
  type("ignored");  // nothing is focused
  EXPECT_EQ(in.text(), "");
  EXPECT_TRUE(in.placeholder->enabled());
  click({400, 300});
  ASSERT_TRUE(in.isFocused());
  EXPECT_FALSE(in.placeholder->enabled());
  type("Zoë");
  EXPECT_EQ(in.text(), "Zoë");
  press(EditKey::Left);  // before the two-byte ë
  type("y");
  EXPECT_EQ(in.text(), "Zoyë");
  press(EditKey::End);
  press(EditKey::Backspace);  // removes the whole ë
  EXPECT_EQ(in.text(), "Zoy");
  press(EditKey::Home);
  press(EditKey::Delete);
  EXPECT_EQ(in.text(), "oy");
  // One entry for each change of text; moving the caret adds none.
  EXPECT_EQ(values, (std::vector<std::string>{"Zoë", "Zoyë", "Zoy", "oy"}));
  press(EditKey::Submit);
  EXPECT_FALSE(in.isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"oy"});
  EXPECT_EQ(in.textComponent->text(), "oy");  // no caret once the edit ended
}

TEST_F(UiTextInputTest, ControlCharactersInvalidBytesAndTheLimitAreKeptOut) {
  struct Case {
    const char* name;
    std::string typed;
    int limit;
    std::string expected;
  };
  // The invalid byte becomes U+FFFD, three bytes in UTF-8. The literals are split because a hex
  // escape would otherwise take the following b as another digit.
  const Case cases[] = {
      {"line feed and tab", "a\nb\tc", 0, "abc"},
      {"invalid byte", std::string("a\xff") + "b", 0, "a\xEF\xBF\xBD" "b"},
      {"limit in characters", "éééé", 3, "ééé"},
  };
  TextInput& in = make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    in.setTextWithoutNotify("");
    in.characterLimit = c.limit;
    in.focus();
    type(c.typed);
    EXPECT_EQ(in.text(), c.expected);
    in.unfocus();
  }
  // The limit holds for text set from code as well.
  in.characterLimit = 2;
  in.setText("abcdef");
  EXPECT_EQ(in.text(), "ab");
}

TEST_F(UiTextInputTest, CancelRestoresTheTextAndLosingTheSelectionEndsTheEdit) {
  TextInput& in = make();
  in.setText("Bridge");
  click({400, 300});
  type(" one");
  EXPECT_EQ(in.text(), "Bridge one");
  // Returns to the text the field had when it gained focus, and reports that one as ended.
  press(EditKey::Cancel);
  EXPECT_FALSE(in.isFocused());
  EXPECT_EQ(in.text(), "Bridge");
  EXPECT_EQ(ended, std::vector<std::string>{"Bridge"});

  click({400, 300});
  type("!");
  // Ends the edit at once, with no frame in between, and keeps what was typed.
  EventSystem::current()->setSelected(nullptr);
  EXPECT_FALSE(in.isFocused());
  EXPECT_EQ(in.text(), "Bridge!");
  EXPECT_EQ(ended.back(), "Bridge!");
}

}  // namespace
}  // namespace uitest
