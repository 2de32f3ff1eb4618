/*
 * Exercises the screen-space cursor position. An update changes a raw position, absolutely or by a
 * delta, and the registered manipulators turn it into the published one, highest priority first.
 * The change event carries the difference between the old and new published positions, and the
 * fixture collects these deltas for comparison. Clamping to the screen and centring for the
 * controller are tested through the same path.
 */
#include <gtest/gtest.h>

#include <vector>

#include "input/cursor/cursor_position_manipulator_base.h"
#include "tests/input/input_fixture.h"

namespace inputtest {
namespace {

using namespace Vt::GameSDK::Cursor;
using engine::Vec2;

// Adds a fixed offset when active; records the position it was given.
struct Offset : ICursorPositionManipulator {
  Offset(int p, Vec2 d) : priority(p), delta(d) {}
  int priority;
  Vec2 delta;
  bool active = true;
  std::vector<Vec2> seen;
  bool Perform(Vec2 in, Vec2& out) override {
    seen.push_back(in);
    out = in + delta;
    return true;
  }
  bool Active() override { return active; }
  std::int32_t Priority() const override { return priority; }
};

class CursorPositionTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    cursor->CursorPositionChanged_SS.add([this](Vec2 d) { deltas.push_back(d); });
  }
  std::vector<Vec2> deltas;
};

TEST_F(CursorPositionTest, StartsAtTheScreenCentreAndPublishesOnlyRealChanges) {
  EXPECT_EQ(cursor->CursorPosition_SS(), (Vec2{400, 300}));
  cursor->UpdatePosition({0, 0}, true);
  EXPECT_TRUE(deltas.empty());
  // Floats near 400 are about 0.00003 apart, so this literal rounds to exactly 400 and the update
  // repeats the current position.
  cursor->UpdatePosition({400.000001f, 300}, false);
  EXPECT_TRUE(deltas.empty());
  cursor->UpdatePosition({10, -5}, true);
  ASSERT_EQ(deltas.size(), 1u);
  EXPECT_EQ(deltas[0], (Vec2{10, -5}));
  EXPECT_EQ(cursor->CursorPosition_SS(), (Vec2{410, 295}));
}

TEST_F(CursorPositionTest, ScreenCentreUsesWholePixels) {
  // The halves are 540.5 and 300.5, and both fractions are cut off.
  engine::Screen::setSize(1081, 601);
  EXPECT_EQ(CursorPosition::ScreenCenter(), (Vec2{540, 300}));
}

TEST_F(CursorPositionTest, ManipulatorsRunInDescendingPriorityOnEachOthersResult) {
  Offset low(1, {1, 0}), high(5, {0, 100}), off(9, {1000, 0});
  off.active = false;
  cursor->RegisterPositionManipulator(&low);
  cursor->RegisterPositionManipulator(&high);
  cursor->RegisterPositionManipulator(&off);
  cursor->RegisterPositionManipulator(&low);  // twice: held once
  ASSERT_EQ(cursor->positionManipulators().size(), 3u);
  // The input (10, 10) becomes (10, 110) in high and then (11, 110) in low; off has the highest
  // priority but is skipped as inactive.
  cursor->UpdatePosition({10, 10}, false);
  ASSERT_EQ(high.seen.size(), 1u);
  EXPECT_EQ(high.seen[0], (Vec2{10, 10}));
  EXPECT_EQ(low.seen[0], (Vec2{10, 110}));
  EXPECT_TRUE(off.seen.empty());
  EXPECT_EQ(cursor->CursorPosition_SS(), (Vec2{11, 110}));
  // Deltas accumulate on the raw position, not on the manipulated one.
  cursor->UpdatePosition({1, 0}, true);
  EXPECT_EQ(cursor->RawCursorPosition_SS(), (Vec2{11, 10}));
  EXPECT_EQ(cursor->CursorPosition_SS(), (Vec2{12, 110}));
  cursor->UnRegisterPositionManipulator(&high);
  // A zero delta still runs the manipulators, so the removal of high shows at once: raw (11, 10)
  // plus low's (1, 0).
  cursor->UpdatePosition({0, 0}, true);
  EXPECT_EQ(cursor->CursorPosition_SS(), (Vec2{12, 10}));
}

TEST_F(CursorPositionTest, ClampHoldsTheCursorAtTheEdgeWhileTheRawPositionRunsOn) {
  auto& clamp = services->addComponent<CursorPositionManipulator_ClampToScreen>();
  step(2);
  ASSERT_EQ(cursor->positionManipulators().size(), 1u);
  cursor->UpdatePosition({800, 300}, false);  // exactly the width: unchanged
  EXPECT_EQ(cursor->CursorPosition_SS(), (Vec2{800, 300}));
  deltas.clear();
  // The raw position goes on to 805 while the published one stays at 800, so there is no change to
  // publish.
  cursor->UpdatePosition({5, 0}, true);
  EXPECT_EQ(cursor->CursorPosition_SS(), (Vec2{800, 300}));
  EXPECT_TRUE(deltas.empty());
  cursor->UpdatePosition({-3, 0}, true);  // raw 802: still outside
  EXPECT_TRUE(deltas.empty());
  cursor->UpdatePosition({-4, 0}, true);  // raw 798: inside again
  ASSERT_EQ(deltas.size(), 1u);
  EXPECT_EQ(cursor->CursorPosition_SS(), (Vec2{798, 300}));
  cursor->UpdatePosition({-10, -10}, false);
  EXPECT_EQ(cursor->CursorPosition_SS(), (Vec2{0, 0}));
  // Disabling the component also takes it out of the cursor's list of manipulators.
  clamp.setEnabled(false);
  EXPECT_TRUE(cursor->positionManipulators().empty());
}

TEST_F(CursorPositionTest, SwitchingToTheControllerCentresTheCursor) {
  cursor->UpdatePosition({10, 10}, false);
  deltas.clear();
  // Only the step to the controller moves the cursor, from (10, 10) to the centre; touch before it
  // and mouse after it add no delta.
  CursorPointerSource::set(CursorPointer::Touch);
  EXPECT_TRUE(deltas.empty());
  CursorPointerSource::set(CursorPointer::Controller);
  ASSERT_EQ(deltas.size(), 1u);
  EXPECT_EQ(cursor->CursorPosition_SS(), (Vec2{400, 300}));
  CursorPointerSource::set(CursorPointer::Mouse);
  EXPECT_EQ(deltas.size(), 1u);
}

}  // namespace
}  // namespace inputtest
