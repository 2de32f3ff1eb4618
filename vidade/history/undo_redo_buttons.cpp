/*
 * A click replays one step of the shared history, then clears the UI selection. The interactable
 * knows nothing of the buttons: while enabled it listens to Changed and reads whether the stack
 * for its direction holds anything.
 */
#include "vidade/history/undo_redo_buttons.h"

#include "engine/ui/event_system.h"
#include "vidade/history/change_history.h"

namespace Vt::Undo {

namespace {
// So the button does not stay selected after the click.
void clearSelection() {
  if (engine::ui::EventSystem* events = engine::ui::EventSystem::current()) events->setSelected(nullptr);
}
}  // namespace

void UndoButton::onClicked() {
  ChangeHistory::undo();
  clearSelection();
}

void RedoButton::onClicked() {
  ChangeHistory::redo();
  clearSelection();
}

void UndoRedoInteractable::reflect(engine::TypeBuilder<UndoRedoInteractable>& t) {
  t.field("undoRedo", &UndoRedoInteractable::undoRedo);
}

void UndoRedoInteractable::refresh() {
  setInteractable(undoRedo == UndoRedo::redo ? ChangeHistory::canRedo() : ChangeHistory::canUndo());
}

void UndoRedoInteractable::onEnableEx() {
  Essentials::Interactability<>::onEnableEx();
  changedToken_ = ChangeHistory::Changed.add([this] { refresh(); });
  // Changes made while disabled were not heard, so the state is read once right away.
  refresh();
}

void UndoRedoInteractable::onDisableEx() {
  Essentials::Interactability<>::onDisableEx();
  ChangeHistory::Changed.remove(changedToken_);
  changedToken_ = {};
}

}  // namespace Vt::Undo
