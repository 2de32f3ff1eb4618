// The cheat menu window: opening and closing, the captured log, and the panels' rows,
// headers, argument editors and method calls in scripted GUI passes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/debug/cheat_menu/cheat_gui.h"
#include "core/debug/cheat_menu/string_object_converter.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/tags_layers.h"
#include "engine/gui/gui.h"
#include "engine/platform/screen.h"
#include "engine/testing/engine_test.h"

namespace cheat_gui_test {

using namespace Vt::Essentials::CheatGui;

// The order matters to the enum editor test: Slow is the first name and Fast the last, so
// advancing from Fast has to wrap to Slow.
ENGINE_ENUM(Speed, (Slow, 0), (Medium, 1), (Fast, 2))

class Panel : public engine::HostBehaviour {
  ENGINE_TYPE(Panel, "Test.CheatGui.Panel", engine::HostBehaviour)
 public:
  // Three lines of text, so that a row height which follows the number of lines differs from that
  // of a single line.
  std::string lines = "a\nb\nc";
  bool flag = true;
  // Counts calls of twice() and poke(), so a test can tell one invocation from several and notice
  // any made by drawing alone.
  int calls = 0;
  int twice(int v) {
    ++calls;
    return 2 * v;
  }
  void poke() { ++calls; }
  std::string empty() { return {}; }
  // The body does nothing; only the signature matters. It supplies one enum, one bool and one int
  // argument with a name too long for a narrow row.
  void pick(Speed s, bool b, int aVeryLongArgumentNameThatNeedsShortening) {
    (void)s, (void)b, (void)aVeryLongArgumentNameThatNeedsShortening;
  }
  static void reflect(engine::TypeBuilder<Panel>& t) {
    // The tests reach the fields by index, so the order counts: lines is fields[0] and flag is
    // fields[1].
    t.field("lines", &Panel::lines).attr(CheatGuiDisplayable());
    t.field("flag", &Panel::flag).attr(CheatGuiDisplayable(false));
    t.method("twice", &Panel::twice, {"v"}).attr(CheatGuiInvokable());
    t.method("poke", &Panel::poke).attr(CheatGuiInvokable());
    t.method("empty", &Panel::empty).attr(CheatGuiInvokable());
    t.method("pick", &Panel::pick, {"s", "b", "aVeryLongArgumentNameThatNeedsShortening"}).attr(CheatGuiInvokable());
  }
};

class CheatGuiTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Tags::add("Cheat");
    startEmpty();
    // The converter needs the enum registered before it can turn names into values and back.
    CheatEnumTypes::add<Speed>("Speed");
    gui = std::make_unique<engine::gui::GuiContext>();
    gui->setDisplaySize({1280, 720});
    auto& o = engine::SceneObject::create("Menu");
    // The object stays inactive while the component is added, so the tag list is filled in before
    // activation wakes the menu up.
    o.setActive(false);
    menu = &o.addComponent<CheatGui>();
    menu->cheatableSceneObjectTags = {"Cheat"};
    o.setActive(true);
    menu->BuildStyles();
  }
  void TearDown() override {
    // The GUI context goes first, while the engine is still up.
    gui.reset();
    EngineTest::TearDown();
  }
  Panel& addPanel(const char* name) {
    auto& o = engine::SceneObject::create(name);
    o.setTag("Cheat");
    return o.addComponent<Panel>();
  }
  // Runs one GUI pass around the given drawing code. The mouse state is written before
  // beginPass(), so the widgets drawn in the body see it in this same pass.
  void pass(engine::Vec2 at, bool down, const std::function<void()>& body) {
    gui->input().mousePosition = at;
    gui->input().mouseDown[0] = down;
    gui->beginPass(1.0f / 60.0f);
    body();
    gui->endPass();
  }
  // A press is a change from up to down, so one pass is not enough: the first hovers, the second
  // presses and the third releases. The body therefore runs three times for each click.
  void click(engine::Vec2 at, const std::function<void()>& body) {
    pass(at, false, body);
    pass(at, true, body);
    pass(at, false, body);
  }
  // Returns a reference into the menu's own list, which goes away when the menu closes. It is
  // meant for tests with exactly one panel.
  CheatableComponent& only() {
    auto* cs = menu->cheatableComponents();
    EXPECT_TRUE(cs && cs->size() == 1u);
    return cs->front();
  }
  InvokableMethod& method(const char* name) {
    for (auto& m : only().methods)
      if (m.methodInfo->name == name) return m;
    // A reference has to refer to something, so an unknown name throws and fails the test with
    // that name.
    throw std::runtime_error(name);
  }

  std::unique_ptr<engine::gui::GuiContext> gui;
  CheatGui* menu = nullptr;
};

TEST_F(CheatGuiTest, StartsClosedOpensWithADiscoveryAndClosingDropsTheList) {
  // The panel exists before the menu opens, because opening is what starts the search for
  // cheatable objects.
  addPanel("p");
  EXPECT_FALSE(menu->enabled());
  EXPECT_EQ(menu->cheatableComponents(), nullptr);
  menu->setEnabled(true);
  ASSERT_NE(menu->cheatableComponents(), nullptr);
  EXPECT_EQ(menu->cheatableComponents()->size(), 1u);
  menu->setEnabled(false);
  EXPECT_EQ(menu->cheatableComponents(), nullptr);
  EXPECT_NE(menu->finder(), nullptr);  // the finder stays until the next discovery
}

TEST_F(CheatGuiTest, CapturesEveryLogMessageWithItsDisplayText) {
  // Messages from the set-up are already in the log, so the test remembers the size and addresses
  // its own three entries relative to it.
  ASSERT_GE(menu->Log().size(), 2u);
  EXPECT_NE(menu->Log()[0].logMessage.find(" Registered CheatGui log callback."), std::string::npos);
  EXPECT_EQ(menu->Log()[1].logMessage, "Quality Setting: Default");
  const std::size_t before = menu->Log().size();
  engine::Log::warning("careful");
  engine::Log::assertion("broken");
  engine::Log::info("plain");
  ASSERT_EQ(menu->Log().size(), before + 3);
  auto log = menu->Log();
  // A match at position 0 means the text starts this way; the stack trace after it varies and is
  // not compared. The assertion and the plain message are compared whole, as they show no trace.
  EXPECT_EQ(log[before].displayText().rfind("Warning: careful\n\tStacktrace:", 0), 0u);
  EXPECT_EQ(log[before + 1].displayText(), "Assert: broken");
  EXPECT_EQ(log[before + 2].displayText(), "plain");
  // The texts above were asked of a local copy of the log, so the menu's own entry still has
  // nothing cached.
  EXPECT_FALSE(menu->Log()[before].cachedText.has_value());  // built only when first shown
}

TEST_F(CheatGuiTest, TheLogKeepsOnlyTheNewestEntriesBeyondItsCap) {
  engine::Log::setEchoToStderr(false);
  for (std::size_t i = 0; i < CheatGui::kMaxLogEntries + 10; ++i) engine::Log::info("line " + std::to_string(i));
  EXPECT_EQ(menu->Log().size(), CheatGui::kMaxLogEntries);
  EXPECT_EQ(menu->Log().back().logMessage, "line " + std::to_string(CheatGui::kMaxLogEntries + 9));
  EXPECT_EQ(menu->Log().front().logMessage, "line 10");
}

TEST_F(CheatGuiTest, FoldedInLogStillCountsEveryEntryInTheScrollRange) {
  // The size is taken once with the log unfolded and must not change when showLog is switched off.
  const float open = menu->LogSize().y;
  menu->showLog = false;
  EXPECT_FLOAT_EQ(menu->LogSize().y, open);
  Cursor c{0, 0, 500};
  // The mouse is placed outside the window, so the pass draws without hovering or pressing
  // anything.
  pass({-1, -1}, false, [&] { c = menu->DrawLog(c); });
  EXPECT_FLOAT_EQ(c.y, menu->_componentBackground.calcHeight("", 500));  // only the header row
}

TEST_F(CheatGuiTest, HeadersAndFoldStatesAreSharedBySameNamedObjects) {
  addPanel("twin");
  addPanel("twin");
  menu->setEnabled(true);
  auto& cs = *menu->cheatableComponents();
  ASSERT_EQ(cs.size(), 2u);
  // The key joins the object's name and the full type name with a dot, so two objects called twin
  // share one fold state.
  EXPECT_EQ(CheatGui::FoldKey(cs[0]), "twin.Test.CheatGui.Panel");
  EXPECT_EQ(CheatGui::FoldKey(cs[0]), CheatGui::FoldKey(cs[1]));
  EXPECT_EQ(CheatGui::HeaderText(cs[0], false), "+ Test.CheatGui.Panel");
  EXPECT_EQ(CheatGui::HeaderText(cs[0], true), " - Test.CheatGui.Panel");
  cs[0].componentTitle = "Holder";
  EXPECT_EQ(CheatGui::HeaderText(cs[0], false), "+ Holder (Test.CheatGui.Panel)");
  // A title made only of blanks counts as no title, so the header falls back to the type name
  // without brackets.
  cs[0].componentTitle = "  ";
  EXPECT_EQ(CheatGui::HeaderText(cs[0], false), "+ Test.CheatGui.Panel");

  const float foldedIn = menu->GetComponentHeight(cs[1]);
  // The state is written with the key of the first panel and measured on the second, which proves
  // that they share it.
  menu->foldedOutComponents()[CheatGui::FoldKey(cs[0])] = true;
  EXPECT_GT(menu->GetComponentHeight(cs[1]), foldedIn);
}

TEST_F(CheatGuiTest, RowHeightsFollowTheValueLines) {
  // This density gives scale 1, so a line is 22 high and the field with three lines takes 3 * (22
  // - 3) = 57.
  engine::Screen::setDpi(117.5f);
  addPanel("p");
  menu->setEnabled(true);
  CheatableComponent& c = only();
  const float L = lineHeight();
  EXPECT_FLOAT_EQ(menu->GetFieldHeight(c, c.fields[0]), 3 * (L - 3));
  EXPECT_EQ(c.fields[0].returnValueOfLastCall, "a\nb\nc");
  EXPECT_GT(c.cachedMaxPropertyWidth, 0.0f);
  // No result and no arguments: the button and one spacing only.
  EXPECT_FLOAT_EQ(menu->GetMethodHeight(method("poke")), buttonHeight() + CheatGui::boxSpacing());
  // Here the height is made of the button, one argument line, the result box and a spacing for
  // each of the last two. The result is still empty, so its box is measured with empty text.
  EXPECT_FLOAT_EQ(menu->GetMethodHeight(method("twice")),
                  buttonHeight() + 2 * CheatGui::boxSpacing() + L + menu->returnValueStyle.calcHeight("", 0));
}

TEST_F(CheatGuiTest, PressingAMethodButtonInvokesItAndShowsTheResult) {
  Panel& p = addPanel("p");
  menu->setEnabled(true);
  InvokableMethod& twice = method("twice");
  // Arguments are kept as typed text and converted when the method is invoked: "21" becomes 21 and
  // the result 42 is stored as text again.
  twice.arguments[0].argumentString = "21";
  Cursor start{0, 0, 400};
  click({10, 5}, [&] { (void)menu->DrawMethod(start, only(), twice); });
  // The drawing code ran in three passes, yet the method ran once, in the pass that pressed the
  // button.
  EXPECT_EQ(p.calls, 1);
  EXPECT_EQ(twice.returnValueOfLastCall, "42");
  // An empty result reads like no call at all.
  InvokableMethod& empty = method("empty");
  click({10, 5}, [&] { (void)menu->DrawMethod(start, only(), empty); });
  EXPECT_EQ(empty.returnValueOfLastCall, "");
  // A malformed argument raises out of the pass and leaves the text as typed.
  twice.arguments[0].argumentString = "4x";
  // The conversion fails in the pressing pass and leaves before endPass(), so this check comes
  // last and draws nothing afterwards.
  EXPECT_THROW(click({10, 5}, [&] { (void)menu->DrawMethod(start, only(), twice); }), engine::FormatError);
  EXPECT_EQ(twice.arguments[0].argumentString, "4x");
}

TEST_F(CheatGuiTest, EnumEditorWrapsAndReplacesUnknownNames) {
  addPanel("p");
  menu->setEnabled(true);
  InvokableMethodArgument& s = method("pick").arguments[0];
  EXPECT_EQ(s.argumentString, "Slow");
  const engine::Rect R{0, 0, 300, 20};
  const float lw = 50;
  // The button for the next value sits at the right end of the row, so its centre is half its
  // width left of 300.
  const engine::Vec2 nextButton{300 - CheatGui::nextEnumValueButtonWidth() / 2, 10};
  s.argumentString = "Fast";
  click(nextButton, [&] { menu->DrawEnumArgument(s, R, lw); });
  EXPECT_EQ(s.argumentString, "Slow");
  s.argumentString = "Nothing";
  // Drawing alone repairs the text: no button is pressed in this pass, and an unknown name still
  // becomes the first one.
  pass({-1, -1}, false, [&] { menu->DrawEnumArgument(s, R, lw); });
  EXPECT_EQ(s.argumentString, "Slow");
  s.argumentString = "Nothing";
  click(nextButton, [&] { menu->DrawEnumArgument(s, R, lw); });
  // Replaced by the first name in the first pass; the pressing pass then advances once.
  EXPECT_EQ(s.argumentString, "Medium");
}

TEST_F(CheatGuiTest, BoolEditorWritesTrueOrFalse) {
  addPanel("p");
  menu->setEnabled(true);
  InvokableMethodArgument& b = method("pick").arguments[1];
  // The argument starts with the text "bool", which does not count as true, so the first click
  // switches the toggle on.
  EXPECT_EQ(b.argumentString, "bool");
  const engine::Rect R{0, 0, 300, 20};
  click({80, 10}, [&] { menu->DrawBoolArgument(b, R, 50); });
  EXPECT_EQ(b.argumentString, "true");
  click({80, 10}, [&] { menu->DrawBoolArgument(b, R, 50); });
  EXPECT_EQ(b.argumentString, "false");
}

TEST_F(CheatGuiTest, ArgumentLabelsAreShortenedToFitThreeQuartersOfTheRow) {
  addPanel("p");
  menu->setEnabled(true);
  const InvokableMethodArgument& longArg = method("pick").arguments[2];
  float lw = 0;
  const std::string full = menu->FittedArgumentLabel(longArg, 10000, &lw);
  EXPECT_EQ(full, "aVeryLongArgumentNameThatNeedsShortening[int]");
  // A label may take three quarters of the row, here 0.75 * 120 = 90. The full text was measured
  // first at a width where nothing needs cutting.
  const std::string cut = menu->FittedArgumentLabel(longArg, 120, &lw);
  EXPECT_LT(cut.size(), full.size());
  EXPECT_EQ(full.rfind(cut, 0), 0u);  // cut from the end
  EXPECT_LE(lw, 0.75f * 120);
  EXPECT_EQ(menu->FittedArgumentLabel(longArg, 0, &lw), "");
}

TEST_F(CheatGuiTest, ReadOnlyBoolFieldShowsItsValueAndIgnoresClicks) {
  Panel& p = addPanel("p");
  menu->setEnabled(true);
  CheatableComponent& c = only();
  // The label width is fixed at 40 so that the toggle's place does not depend on measured text; a
  // click at x = 70 is then well past the label.
  c.cachedMaxPropertyWidth = 40;
  Cursor start{0, 0, 400};
  // The toggle sits right of the 40-wide label.
  click({70, 8}, [&] { (void)menu->DrawField(start, c, c.fields[1]); });
  EXPECT_TRUE(p.flag);
  // Field values read "True" with a capital, unlike the lower-case "true" that the bool argument
  // editor writes.
  EXPECT_EQ(c.fields[1].returnValueOfLastCall, "True");
  // The same click on a writable field does reach the toggle.
  c.fields[1].attribute.isWritable = true;
  click({70, 8}, [&] { (void)menu->DrawField(start, c, c.fields[1]); });
  EXPECT_FALSE(p.flag);
}

TEST_F(CheatGuiTest, OpenMenuDrawsEveryPanelInTheEnginesGuiPass) {
  // The fixture's own context is dropped and one is installed in the engine, so the passes now
  // come from step() and not from pass().
  gui.reset();
  auto& context = engine::gui::install(engine());
  Panel& p = addPanel("p");
  menu->setEnabled(true);
  // The key is spelled out by hand and has to match what FoldKey() builds, or the panel stays
  // folded in.
  menu->foldedOutComponents()["p.Test.CheatGui.Panel"] = true;
  step(2);
  CheatableComponent& c = only();
  EXPECT_EQ(c.fields[0].returnValueOfLastCall, "a\nb\nc");
  EXPECT_GT(c.cachedBottom, 0.0f);
  // The "x" button in the right-hand column closes the menu.
  const float W = static_cast<float>(engine::Screen::width());
  // Moves, presses and releases in separate steps, the same sequence as click() but driven by the
  // engine's loop.
  context.input().mousePosition = {W - 10, 10};
  step(1);
  context.input().mouseDown[0] = true;
  step(1);
  context.input().mouseDown[0] = false;
  step(1);
  EXPECT_FALSE(menu->enabled());
  // Drawing the unfolded panel and closing the menu must not invoke any of the panel's methods.
  EXPECT_EQ(p.calls, 0);
}

TEST_F(CheatGuiTest, ASceneLoadClosesTheMenu) {
  menu->setEnabled(true);
  // The event is raised directly with an empty scene, so no real load is needed. An additive load
  // closes the menu too.
  engine().scenes().sceneLoaded.invoke(engine::Scene(), engine::LoadMode::Additive);
  EXPECT_FALSE(menu->enabled());
}

}  // namespace cheat_gui_test
