// Aborts running manipulations before an undo or redo changes the construction under them.
#pragma once
#include "engine/async/event.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "input/manipulation/change_history_hook.h"

// Listens to the change history while enabled and, when an undo or redo is about to run, has
// ElementManipulationLock cancel the busy tools first.
class UndoRedoManipulationCanceler final : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(UndoRedoManipulationCanceler, "UndoRedoManipulationCanceler", Vt::Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<UndoRedoManipulationCanceler>& t) { (void)t; }

  [[nodiscard]] Vt::GameSDK::IChangeHistoryHook* changeHistory() const { return history_; }

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  void onWillUndoRedo();
  // Not owned; null when no history service was found, in which case the component does nothing.
  Vt::GameSDK::IChangeHistoryHook* history_ = nullptr;
  engine::EventToken token_;
};
