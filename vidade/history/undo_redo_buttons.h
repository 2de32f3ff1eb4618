// The undo and redo buttons of the build screen, and the interactability that follows whether
// undo (or redo) is possible.
#pragma once
#include <cstdint>

#include "engine/async/event.h"
#include "framework/ui/buttons/vt_button.h"
#include "framework/ui/interactability/interactability.h"

namespace Vt::Undo {

class UndoButton : public Essentials::VtButton<> {
  ENGINE_TYPE(UndoButton, "Vt.Undo.UndoButton", Essentials::VtButton<>)

 protected:
  void onClicked() override;
};

class RedoButton : public Essentials::VtButton<> {
  ENGINE_TYPE(RedoButton, "Vt.Undo.RedoButton", Essentials::VtButton<>)

 protected:
  void onClicked() override;
};

class UndoRedoInteractable : public Essentials::Interactability<> {
  ENGINE_TYPE(UndoRedoInteractable, "Vt.Undo.UndoRedoInteractable", Essentials::Interactability<>)

 public:
  enum class UndoRedo : std::int32_t { undo = 0, redo = 1 };
  static void reflect(engine::TypeBuilder<UndoRedoInteractable>& t);

  UndoRedo undoRedo = UndoRedo::undo;

  void refresh();

 protected:
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  engine::EventToken changedToken_;
};

}  // namespace Vt::Undo
