// The undo/redo interactable follows every change of the history.
#include "vidade/history/undo_redo_buttons.h"

#include <gtest/gtest.h>

#include "framework/ui/interactability/interactability_handler.h"
#include "tests/vidade/support/vidade_test.h"

namespace vidadetest {
namespace {

using Vt::Undo::UndoRedoInteractable;

// Sets up one redo and one undo interactable and checks after each edit whether they are enabled.
// No frame is stepped between an edit and its check, so the state must follow the history's own
// change event and not a per-frame poll.
TEST_F(VidadeTest, UndoRedoInteractableFollowsTheHistory) {
  makeBridgeLevel();
  auto& o = engine::SceneObject::create("RedoButton");
  // Inactive until the mode is set, so that the component already knows its direction when it is
  // enabled.
  o.setActive(false);
  auto& redo = o.addComponent<UndoRedoInteractable>();
  redo.undoRedo = UndoRedoInteractable::UndoRedo::redo;
  auto& p = engine::SceneObject::create("UndoButton");
  p.setActive(false);
  // The mode is not set here, so this one relies on undo being the default.
  auto& undo = p.addComponent<UndoRedoInteractable>();
  o.setActive(true);
  p.setActive(true);
  // The handlers are looked at after two frames, once both components have started.
  step(2);
  drain();
  ASSERT_NE(redo.handler(), nullptr);
  ASSERT_NE(undo.handler(), nullptr);
  EXPECT_FALSE(redo.handler()->interactable());
  EXPECT_FALSE(undo.handler()->interactable());
  build({0, 0}, {1, 0});
  EXPECT_TRUE(undo.handler()->interactable());
  EXPECT_FALSE(redo.handler()->interactable());
  ChangeHistory::undo();
  EXPECT_FALSE(undo.handler()->interactable());
  EXPECT_TRUE(redo.handler()->interactable());
  ChangeHistory::clearHistory();
  EXPECT_FALSE(redo.handler()->interactable());
  // Disabled, it no longer listens.
  o.setActive(false);
  build({0, 0}, {1, 0});
  // This makes a redo possible. The interactable was off before, so it would turn on here if it
  // were still listening.
  ChangeHistory::undo();
  EXPECT_FALSE(redo.handler()->interactable());
}

}  // namespace
}  // namespace vidadetest
