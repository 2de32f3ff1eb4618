/*
 * Checks that the cursor visibility value, left at its default settings, is true while mouse or
 * controller is the last pointer type and false for touch.
 */
#include <gtest/gtest.h>

#include "input/cursor/cursor_enabled_visibility.h"
#include "tests/input/remap_test_support.h"

namespace remaptest {
namespace {

using Vt::GameSDK::Cursor::CursorEnabledVisibility;

class CursorVisibilityTest : public RemapInputTest {};

TEST_F(CursorVisibilityTest, DefaultsHideTheCursorForTouchOnly) {
  PointerTypeManager& m = manager();
  auto& v = add<CursorEnabledVisibility>("CursorGraphic");
  v.sceneObject().setActive(true);
  step(2);
  struct Case {
    PointerType type;
    bool visible;
  };
  // Touch sits between the two visible cases, so the value has to flip both ways.
  for (const Case& c : {Case{PointerType::MOUSE, true}, Case{PointerType::TOUCH, false},
                        Case{PointerType::CONTROLLER, true}}) {
    step(40);  // past the rule that drops a mouse report soon after a touch
    m.setLastPointerType(c.type);
    drain();
    EXPECT_EQ(v.isVisible(), std::optional<bool>(c.visible)) << static_cast<int>(c.type);
  }
}

}  // namespace
}  // namespace remaptest
