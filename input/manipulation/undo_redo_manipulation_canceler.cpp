/*
 * Subscribes to the history's notice while enabled and cancels the busy tools when it comes.
 */
#include "input/manipulation/undo_redo_manipulation_canceler.h"

#include "input/manipulation/element_manipulation_lock.h"

engine::Routine UndoRedoManipulationCanceler::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(history_, {}, false, true, false)};
}

void UndoRedoManipulationCanceler::onEnableEx() {
  // Without a history service nothing is subscribed; the token test keeps a repeated enable from
  // adding a second handler.
  if (history_ && !token_) token_ = history_->WillUndoRedo().add([this] { onWillUndoRedo(); });
}

void UndoRedoManipulationCanceler::onDisableEx() {
  if (history_) history_->WillUndoRedo().remove(token_);
  token_ = {};
}

void UndoRedoManipulationCanceler::onWillUndoRedo() {
  if (Vt::GameSDK::ElementManipulationLock::IsLocked()) Vt::GameSDK::ElementManipulationLock::CancelAll();
}
