// The frame-rate overlay: sampling, minimum and maximum, the fading history and where the
// text stands on the screen.
#include <gtest/gtest.h>

#include "core/debug/cheat_menu/cheatable_members.h"
#include "core/debug/fps/display_fps.h"
#include "engine/core/scene_object.h"
#include "engine/testing/engine_test.h"

namespace {

using Vt::Essentials::DisplayFPS;
using Position = DisplayFPS::Position;

// Gives each test an empty scene and two helpers: make() builds the overlay component, and at()
// builds the input of one pass. The tests hand the clock in through runPass, so a sample depends
// on the numbers passed and not on real frame time.
class DisplayFPSTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEmpty();
  }
  // The object stays inactive while the component is added, so startVisible has its value before
  // activation makes the component live. Setting it after setActive(true) would come too late for
  // the start-visible test.
  DisplayFPS& make(bool startVisible = false) {
    auto& o = engine::SceneObject::create("fps");
    o.setActive(false);
    auto& fps = o.addComponent<DisplayFPS>();
    fps.startVisible = startVisible;
    o.setActive(true);
    return fps;
  }
  // Screen 1000 x 500, 60 FPS plain delta.
  static DisplayFPS::PassInput at(float time, float delta = 1.0f / 60.0f) {
    // The last two values are the plain and the smoothed delta. They are equal here, so the
    // smoothed flag makes no difference to tests that use this helper.
    return DisplayFPS::PassInput{1000, 500, time, delta, delta};
  }
};

TEST(DisplayFPSText, TruncatesToThreeDecimalsThenShowsTwo) {
  struct Case {
    float fps;
    const char* text;
  };
  // 59.9996 is cut to 59.999 and then rounded to 60.00, where cutting straight to two decimals
  // would give 59.99. 59.994 loses nothing in the cut and rounds down to 59.99.
  for (Case c : {Case{59.9996f, "60.00 FPS"}, {59.994f, "59.99 FPS"}, {0.0f, "0.00 FPS"}, {144.0f, "144.00 FPS"}})
    EXPECT_EQ(DisplayFPS::GetFPSString(c.fps), c.text) << c.fps;
}

TEST_F(DisplayFPSTest, DefaultsShowOneWhiteLineAtTheTopLeftFiveTimesASecond) {
  DisplayFPS& fps = make();
  EXPECT_FALSE(fps.enabled());
  EXPECT_FALSE(fps.isVisible());
  // runPass is called directly, so a row comes back although the component is still disabled and
  // not visible.
  auto rows = fps.runPass(at(0.5f));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text, "60.00 FPS");
  EXPECT_EQ(rows[0].rect, (engine::Rect{20, 20, 1000, 10}));
  EXPECT_FLOAT_EQ(rows[0].color.r, 1.0f);
  EXPECT_FLOAT_EQ(rows[0].color.a, 1.0f);
  // Within the interval the old sample stays, even though the rate changed.
  rows = fps.runPass(at(0.6f, 1.0f / 30.0f));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text, "60.00 FPS");
  // 0.21 s after the sample at 0.5, just past the 0.2 s interval, so 1 / (1/30) = 30 is taken now.
  // The pass at 0.6 was only 0.1 s after it.
  rows = fps.runPass(at(0.71f, 1.0f / 30.0f));
  EXPECT_EQ(rows[0].text, "30.00 FPS");
  EXPECT_FLOAT_EQ(fps.maxFPS, 60.0f);
  EXPECT_FLOAT_EQ(fps.minFPS, 30.0f);
  fps.ResetMinMax();
  // A reset goes back to -1, a value that no real rate has, and not to the last sample.
  EXPECT_EQ(fps.maxFPS, -1.0f);
  EXPECT_EQ(fps.minFPS, -1.0f);
}

TEST_F(DisplayFPSTest, HistoryFadesFromTheNewestRow) {
  DisplayFPS& fps = make();
  fps.entries = 3;
  // An interval of 0 makes each of the next three passes take a sample: 10, 20 and 40 FPS.
  fps.updateInterval = 0;
  fps.runPass(at(1, 1.0f / 10));
  fps.runPass(at(2, 1.0f / 20));
  auto sampling = fps.runPass(at(3, 1.0f / 40));
  // A sampling pass draws before the ring advances: the newest comes last.
  ASSERT_EQ(sampling.size(), 3u);
  EXPECT_EQ(sampling[2].text, "40.00 FPS");

  fps.updateInterval = 100;  // the next pass takes no sample
  // at(4) carries the 60 FPS delta, so an unwanted sample would show up as a 60.00 row.
  auto rows = fps.runPass(at(4));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].text, "40.00 FPS");
  EXPECT_EQ(rows[1].text, "20.00 FPS");
  EXPECT_EQ(rows[2].text, "10.00 FPS");
  EXPECT_NEAR(rows[0].color.a, 1.0f, 1e-6);
  // The alpha drops by 0.8 / entries per row. With three entries the rows have 1, about 0.733 and
  // about 0.467, so the oldest row stays readable.
  EXPECT_NEAR(rows[1].color.a, 1.0f - 0.8f / 3, 1e-6);
  EXPECT_NEAR(rows[2].color.a, 1.0f - 1.6f / 3, 1e-6);
  EXPECT_FLOAT_EQ(rows[1].rect.y, rows[0].rect.y + 10);  // downwards at the top
  EXPECT_FLOAT_EQ(fps.minFPS, 10.0f);
  EXPECT_FLOAT_EQ(fps.maxFPS, 40.0f);
}

TEST_F(DisplayFPSTest, AZeroDeltaRewritesThePreviousSample) {
  DisplayFPS& fps = make();
  fps.updateInterval = 0;
  fps.entries = 2;
  fps.runPass(at(1, 0.02f));
  // A delta of 0 has no finite rate. The last rate, 1 / 0.02 = 50, is stored again as a sample of
  // its own, which is why both rows read 50.
  auto rows = fps.runPass(at(2, 0.0f));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].text, "50.00 FPS");
  EXPECT_EQ(rows[1].text, "50.00 FPS");
  EXPECT_FLOAT_EQ(fps.lastFPS(), 50.0f);
}

TEST_F(DisplayFPSTest, EntryCountsBelowOneCountAsOne) {
  DisplayFPS& fps = make();
  fps.updateInterval = 0;
  for (int bad : {0, -3}) {
    fps.entries = bad;
    auto rows = fps.runPass(at(1));
    EXPECT_EQ(rows.size(), 1u) << bad;
    // The corrected count is written back to the public field, so 0 and -3 both read as 1 after
    // the pass.
    EXPECT_EQ(fps.entries, 1) << bad;
  }
}

TEST_F(DisplayFPSTest, PositionsPlaceTheRectangle) {
  struct Case {
    Position position;
    engine::Rect rect;
    engine::TextAnchor alignment;
  };
  // Screen 1001 x 500: h = 10, w = 1001, centre x = 500 - 500.5.
  const Case cases[] = {
      {Position::LeftTop, {20, 20, 1001, 10}, engine::TextAnchor::UpperLeft},
      {Position::RightTop, {1001 - 20 - 1001, 20, 1001, 10}, engine::TextAnchor::UpperRight},
      {Position::CenterTop, {500 - 500.5f, 20, 1001, 10}, engine::TextAnchor::UpperCenter},
      {Position::LeftBottom, {20, 470, 1001, 10}, engine::TextAnchor::LowerLeft},
      {Position::RightBottom, {-20, 470, 1001, 10}, engine::TextAnchor::LowerRight},
      {Position::CenterBottom, {-0.5f, 470, 1001, 10}, engine::TextAnchor::MiddleCenter},
  };
  for (const Case& c : cases) {
    // A new component per case, so no rectangle worked out for the position before it can be
    // carried over.
    DisplayFPS& fps = make();
    fps.position = c.position;
    auto rows = fps.runPass(DisplayFPS::PassInput{1001, 500, 1, 0.01f, 0.01f});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rect, c.rect) << static_cast<int>(c.position);
    EXPECT_EQ(fps.textStyle().alignment, c.alignment) << static_cast<int>(c.position);
  }
}

TEST_F(DisplayFPSTest, DisabledDrawsNothingAndKeepsTheEarlierRectangle) {
  DisplayFPS& fps = make();
  fps.updateInterval = 0;
  fps.position = Position::LeftBottom;
  EXPECT_FLOAT_EQ(fps.runPass(at(1))[0].rect.y, 470);
  fps.position = Position::Disabled;
  EXPECT_TRUE(fps.runPass(at(2)).empty());
  // A new screen size does not move the rectangle when the position comes back unchanged.
  fps.position = Position::LeftBottom;
  EXPECT_FLOAT_EQ(fps.runPass(DisplayFPS::PassInput{1000, 1000, 3, 0.01f, 0.01f})[0].rect.y, 470);
  fps.position = Position::LeftTop;
  // A change to another position does work the rectangle out again, and the top margin of 20 does
  // not depend on the screen height.
  EXPECT_FLOAT_EQ(fps.runPass(DisplayFPS::PassInput{1000, 1000, 4, 0.01f, 0.01f})[0].rect.y, 20);
}

TEST_F(DisplayFPSTest, SmoothedSamplingUsesTheSmoothedDelta) {
  DisplayFPS& fps = make();
  // The plain delta 0.1 would give 10 FPS and the smoothed 0.05 gives 20, so the result tells
  // which one was used. The second pass comes 1 s later, past the interval, and so samples again.
  fps.runPass(DisplayFPS::PassInput{1000, 500, 1, 0.1f, 0.05f});
  EXPECT_FLOAT_EQ(fps.lastFPS(), 20.0f);
  fps.smoothed = false;
  fps.runPass(DisplayFPS::PassInput{1000, 500, 2, 0.1f, 0.05f});
  EXPECT_FLOAT_EQ(fps.lastFPS(), 10.0f);
}

TEST_F(DisplayFPSTest, StartVisibleShowsAtOnceAndTheFirstToggleHides) {
  DisplayFPS& fps = make(true);
  EXPECT_TRUE(fps.isVisible());
  EXPECT_TRUE(fps.enabled());
  // The toggle has to start from the visible state. If it took the overlay for hidden, this first
  // call would show it again.
  fps.ToggleVisibility();
  EXPECT_FALSE(fps.isVisible());
  EXPECT_FALSE(fps.enabled());
}

}  // namespace

namespace {

TEST_F(DisplayFPSTest, CheatMenuListsItsReadOutsButtonsAndSettingsBlock) {
  using namespace Vt::Essentials::CheatGui;
  DisplayFPS& fps = make();
  auto listed = CheatableComponent::TryConstruct(fps, fps.sceneObject());
  // An assertion that ends the test, because the lines below dereference the optional.
  ASSERT_TRUE(listed.has_value());
  std::vector<std::string> names;
  for (auto& f : listed->fields) names.push_back(f.field->name);
  for (auto& p : listed->properties) names.push_back(p.property->name);
  for (auto& m : listed->methods) names.push_back(m.methodInfo->name);
  for (auto& c : listed->customContents) names.push_back(c.methodInfo->name);
  // The order follows the loops above: fields, then properties, methods and custom contents.
  EXPECT_EQ(names, (std::vector<std::string>{"maxFPS", "minFPS", "isVisible", "ResetMinMax", "ToggleVisibility",
                                             "DrawValueButtons"}));
  for (auto& f : listed->fields) EXPECT_FALSE(f.attribute.isWritable);
  // The measuring pass reserves three button rows and draws nothing.
  const Cursor after = fps.DrawValueButtons(Cursor{0, 10, 0}, false);
  EXPECT_FLOAT_EQ(after.y, 10 + 3 * buttonHeight());
}

}  // namespace
