/*
 * Exercises the immediate-mode controls by running GUI passes with a scripted pointer and checking
 * what the controls return. The fixture's pass() sets the pointer, opens a pass, runs the body and
 * closes it; click() chains hover, press and release passes and counts those whose body returned
 * true. Values such as text, toggle state and scroll position belong to the caller, which hands
 * them in and stores the result for the next pass. Bodies that return false do so because their
 * outcome is read from a captured variable instead.
 */
#include <gtest/gtest.h>

#include "engine/base/exceptions.h"
#include "gui_fixture.h"

namespace {

using engine::Rect;
using engine::Vec2;
namespace gui = engine::gui;
using guitest::GuiFixture;

using GuiControls = GuiFixture;

TEST_F(GuiControls, ControlsOutsideThePassThrow) {
  // The fixture has made a context, but no pass has begun, and these calls need an open one.
  EXPECT_THROW(gui::button(Rect(0, 0, 10, 10), "x"), engine::InvalidOperationError);
  EXPECT_THROW(gui::label(Rect(0, 0, 10, 10), "x"), engine::InvalidOperationError);
  EXPECT_THROW(gui::beginScrollView(Rect(0, 0, 10, 10), {}, Rect(0, 0, 20, 20)), engine::InvalidOperationError);
  // Measurement needs no pass.
  EXPECT_GT(gui::calcSize("x", gui::skin().label).x, 0.0f);
}

TEST_F(GuiControls, ButtonClicksOnceOnRelease) {
  const Rect r(100, 50, 80, 30);
  std::vector<bool> seen;
  auto body = [&] {
    seen.push_back(gui::button(r, "Refresh"));
    return seen.back();
  };
  EXPECT_EQ(click({140, 65}, body), 1);
  EXPECT_EQ(seen, (std::vector<bool>{false, false, true}));  // hover, press, release
  // One more pass over the button without a press must not report the old click again.
  pass({140, 65}, false, [&] { EXPECT_FALSE(gui::button(r, "Refresh")); });
}

TEST_F(GuiControls, PressOutsideReleaseInsideIsNoClick) {
  const Rect r(100, 50, 80, 30);
  int hits = 0;
  auto body = [&] { hits += gui::button(r, "b") ? 1 : 0; };
  // The pointer goes down outside, is dragged in while held, and is released over the button. A
  // click needs the press to begin on the button too.
  pass({10, 10}, false, body);
  pass({10, 10}, true, body);
  pass({140, 65}, true, body);
  pass({140, 65}, false, body);
  EXPECT_EQ(hits, 0);
}

TEST_F(GuiControls, DisabledButtonIgnoresClicks) {
  const Rect r(0, 0, 50, 50);
  EXPECT_EQ(click({25, 25}, [&] {
              // The flag affects controls drawn after it, so it is set before the button and put
              // back afterwards.
              gui::setEnabled(false);
              const bool b = gui::button(r, "off");
              gui::setEnabled(true);
              return b;
            }),
            0);
  // The same place responds once enabled, so the zero above comes from the disabled state and not
  // from a missed position.
  EXPECT_EQ(click({25, 25}, [&] { return gui::button(r, "on"); }), 1);
}

TEST_F(GuiControls, ToggleFlipsAndKeepsItsValue) {
  bool value = false;
  const Rect r(10, 10, 100, 20);
  auto body = [&] {
    // The returned value must be stored: it is the input of the next pass, and a flip would
    // otherwise be lost.
    value = gui::toggle(r, value, "Smoothed deltatime");
    return false;
  };
  click({20, 20}, body);
  EXPECT_TRUE(value);
  pass({300, 200}, false, [&] { body(); });
  EXPECT_TRUE(value);
  click({20, 20}, body);
  EXPECT_FALSE(value);
}

TEST_F(GuiControls, OverlappingControlsEachKeepTheirOwnIdentity) {
  // Two buttons at the same place: the one drawn later is on top and takes the click.
  int first = 0, second = 0;
  click({20, 20}, [&] {
    first += gui::button(Rect(0, 0, 50, 50), "a") ? 1 : 0;
    second += gui::button(Rect(0, 0, 50, 50), "b") ? 1 : 0;
    return false;
  });
  // A single click may be reported by one of the two buttons, not by both.
  EXPECT_EQ(first + second, 1);
}

TEST_F(GuiControls, ScaleAppliesToRectangles) {
  const Rect r(10, 10, 20, 20);  // 20..60 on screen at scale 2
  auto scaled = [&] {
    // Set inside the body because the scale returns to 1 with each new pass.
    gui::setScale(2.0f);
    return gui::button(r, "s");
  };
  // Point (15, 15) lies in the unscaled rectangle 10..30 but outside 20..60, and (50, 50) is the
  // reverse, so the pair shows that hit testing uses the scaled one.
  EXPECT_EQ(click({15, 15}, scaled), 0);
  EXPECT_EQ(click({50, 50}, scaled), 1);
}

TEST_F(GuiControls, TextFieldTakesTypedTextAfterFocus) {
  std::string text = "12";
  const Rect r(10, 10, 200, 24);
  auto body = [&] {
    text = gui::textField(r, text);
    return false;
  };
  // The click gives the field focus; typed text is delivered through the context's input in a
  // later pass.
  click({50, 20}, body);
  ctx->input().text = "3";
  pass({50, 20}, false, [&] { body(); });
  EXPECT_EQ(text, "123");
  // Key state is held until changed, so the key is pressed for one pass and released for the next.
  // One press removes one character: "123" becomes "12".
  ctx->input().setKey(gui::GuiKey::Backspace, true);
  pass({50, 20}, false, [&] { body(); });
  ctx->input().setKey(gui::GuiKey::Backspace, false);
  pass({50, 20}, false, [&] { body(); });
  EXPECT_EQ(text, "12");
  // Text typed while the field has no focus does not reach it.
  std::string other = "x";
  ctx->input().text = "zzz";
  // This field was never clicked, and the pointer is well away from it.
  pass({300, 250}, false, [&] { other = gui::textField(Rect(0, 200, 100, 24), other); });
  EXPECT_EQ(other, "x");
}

TEST_F(GuiControls, PasswordFieldReturnsThePlainText) {
  std::string pw;
  auto body = [&] {
    pw = gui::passwordField(Rect(0, 0, 200, 30), pw);
    return false;
  };
  click({20, 15}, body);
  ctx->input().text = "s3cret";
  pass({20, 15}, false, [&] { body(); });
  EXPECT_EQ(pw, "s3cret");
}

TEST_F(GuiControls, ScrollViewReportsWheelScrollingAndClampsCallerValues) {
  const Rect view(0, 0, 200, 100);
  const Rect content(0, 0, 180, 1000);
  Vec2 scroll{0, 0};
  auto body = [&] {
    // The caller owns the scroll position: the view takes it in and returns it after wheel
    // movement and clamping.
    scroll = gui::beginScrollView(view, scroll, content);
    gui::endScrollView();
  };
  pass({50, 50}, false, body);
  pass({50, 50}, false, body);
  EXPECT_FLOAT_EQ(scroll.y, 0.0f);
  ctx->input().wheel = -1.0f;  // one notch down
  pass({50, 50}, false, body);
  // The result is read after a second pass, so the scroll may show up one pass later than the
  // wheel input.
  pass({50, 50}, false, body);
  EXPECT_GT(scroll.y, 0.0f);
  const float afterWheel = scroll.y;
  pass({50, 50}, false, body);
  EXPECT_FLOAT_EQ(scroll.y, afterWheel);  // kept without new input

  scroll = {0, 5000};  // "scroll to bottom": the content height, beyond the end
  pass({50, 50}, false, body);
  EXPECT_FLOAT_EQ(scroll.y, 900.0f);  // content minus view height
  scroll = {0, 0};
  pass({50, 50}, false, body);
  EXPECT_FLOAT_EQ(scroll.y, 0.0f);
}

TEST_F(GuiControls, ControlsInsideAScrollViewUseContentCoordinates) {
  const Rect view(0, 100, 200, 100);
  // Screen y is view top plus content y minus scroll: 100 + 150 - 100 = 150 for the button's upper
  // edge. Without scrolling it would be 250.
  Vec2 scroll{0, 100};
  int hits = 0;
  auto body = [&] {
    scroll = gui::beginScrollView(view, scroll, Rect(0, 0, 180, 400));
    hits += gui::button(Rect(10, 150, 50, 20), "in") ? 1 : 0;  // screen y 150..170
    gui::endScrollView();
    return false;
  };
  click({30, 160}, body);
  EXPECT_EQ(hits, 1);
  hits = 0;
  click({30, 260}, body);  // where it would be unscrolled
  EXPECT_EQ(hits, 0);
}

TEST_F(GuiControls, ClippedAwayControlsCannotBeClicked) {
  int hits = 0;
  auto body = [&] {
    gui::beginScrollView(Rect(0, 0, 100, 100), {0, 0}, Rect(0, 0, 80, 400));
    hits += gui::button(Rect(0, 150, 50, 20), "below") ? 1 : 0;  // outside the view
    gui::endScrollView();
    return false;
  };
  // The point is inside the button's own rectangle, 150..170, but the view ends at y 100, so
  // clipping must also apply to hit testing.
  click({20, 160}, body);
  EXPECT_EQ(hits, 0);
}

TEST_F(GuiControls, UnbalancedScrollViewsAreRepairedNotFatal) {
  // The first pass leaves a view open and the second closes one that was never opened. Neither may
  // upset the passes that follow.
  pass({0, 0}, false, [&] { gui::beginScrollView(Rect(0, 0, 50, 50), {}, Rect(0, 0, 100, 100)); });
  pass({0, 0}, false, [&] { gui::endScrollView(); });
  // Still usable afterwards.
  EXPECT_EQ(click({25, 25}, [&] { return gui::button(Rect(0, 0, 50, 50), "ok"); }), 1);
}

TEST_F(GuiControls, PassStateStartsFreshEachPass) {
  pass({0, 0}, false, [&] {
    // Everything changed here must be back at its default in the next pass, so one body cannot
    // affect a later one.
    gui::setColor(engine::Color::red());
    gui::setEnabled(false);
    gui::setScale(3.0f);
    gui::setDepth(5);
  });
  pass({0, 0}, false, [&] {
    EXPECT_EQ(gui::color(), engine::Color::white());
    EXPECT_TRUE(gui::enabled());
    EXPECT_FLOAT_EQ(gui::scale(), 1.0f);
    EXPECT_EQ(gui::depth(), 0);
    gui::setScale(0.0f);  // refused
    EXPECT_FLOAT_EQ(gui::scale(), 1.0f);
  });
}

}  // namespace
