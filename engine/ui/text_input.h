// A single-line text input field: a click focuses it, typed text goes in at the caret,
// Backspace, Delete, the arrows, Home and End edit, Return (or submit) ends the edit and
// Escape (or cancel) restores the text it had when focused. Losing the selection ends the
// edit too.
#pragma once
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_events.h"

namespace engine::ui {

class TextInput : public Selectable, public UiPointerClickHandler, public UiSubmitHandler, public UiCancelHandler {
  ENGINE_TYPE(TextInput, "Engine.UI.TextInput", Selectable)

 public:
  static void reflect(TypeBuilder<TextInput>& t);

 public:
  TextInput() = default;
  TextInput(const TextInput& o)
      : Selectable(o), textComponent(o.textComponent), placeholder(o.placeholder), characterLimit(o.characterLimit),
        text_(o.text_) {}

  // Shows the text (with the caret while focused); the placeholder shows while it is empty.
  Ref<Text> textComponent;
  Ref<Text> placeholder;
  // Most characters (code points) it takes; 0 for no limit.
  int characterLimit = 0;

  [[nodiscard]] const std::string& text() const { return text_; }
  // Cut to the limit at a character boundary; valueChanged when it changes.
  void setText(std::string text);
  void setTextWithoutNotify(std::string text);

  [[nodiscard]] bool isFocused() const { return focused_; }
  void focus();
  // Ends the edit (editEnded); `restore` puts back the text it had when focused.
  void unfocus(bool restore = false);
  // Caret position in bytes, always at a character boundary.
  [[nodiscard]] std::size_t caret() const { return caret_; }

  UiEvent<std::string> valueChanged;
  UiEvent<std::string> editEnded;

  void onPointerClick(PointerData& e) override;
  void onSubmit(BaseEventData& e) override;
  void onCancel(BaseEventData& e) override;
  void onDeselect(BaseEventData& e) override;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

 private:
  void store(std::string text, bool notify);
  void insert(std::string_view typed);
  void refreshShown();

  std::string text_;
  std::string before_;
  std::size_t caret_ = 0;
  bool focused_ = false;
  bool caretShown_ = false;
  double caretTime_ = 0;
};

}  // namespace engine::ui
