// A hold keeps the construction cursor still: input while it holds is dropped, raw position
// included, so letting go moves nothing and the next input starts from where the cursor stood.
#include <gtest/gtest.h>

#include <vector>

#include "input/cursor/cursor_position.h"
#include "tests/input/input_fixture.h"

namespace inputtest {
namespace {

using namespace Vt::GameSDK::Cursor;
using engine::Vec2;

struct Hold : ICursorPositionManipulator {
  bool active = true;
  CursorPosition* cursor = nullptr;
  bool Perform(Vec2, Vec2& out) override {
    out = cursor->CursorPosition_SS();
    return true;
  }
  bool Active() override { return active; }
  std::int32_t Priority() const override { return 100; }
  bool Holds() const override { return true; }
};

class CursorPositionHoldTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    cursor->CursorPositionChanged_SS.add([this](Vec2 d) { deltas.push_back(d); });
    hold.cursor = cursor;
    cursor->RegisterPositionManipulator(&hold);
  }
  void TearDown() override {
    cursor->UnRegisterPositionManipulator(&hold);
    InputTest::TearDown();
  }
  Hold hold;
  std::vector<Vec2> deltas;
};

TEST_F(CursorPositionHoldTest, InputWhileHeldIsDroppedAndLettingGoMovesNothing) {
  const Vec2 start = cursor->CursorPosition_SS();
  cursor->UpdatePosition({200, 0}, true);
  cursor->UpdatePosition({0, 150}, true);
  cursor->UpdatePosition({5, 5}, false);
  EXPECT_EQ(cursor->CursorPosition_SS(), start);
  EXPECT_EQ(cursor->RawCursorPosition_SS(), start) << "nothing builds up behind the hold";
  EXPECT_TRUE(deltas.empty());

  hold.active = false;  // lets go
  cursor->UpdatePosition({0, 0}, true);
  EXPECT_EQ(cursor->CursorPosition_SS(), start);
  cursor->UpdatePosition({-10, 0}, true);
  EXPECT_EQ(cursor->CursorPosition_SS(), (start + Vec2{-10, 0}));
  ASSERT_EQ(deltas.size(), 1u);
  EXPECT_EQ(deltas[0], (Vec2{-10, 0}));
}

}  // namespace
}  // namespace inputtest
