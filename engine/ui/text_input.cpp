/*
 * Edits one line of UTF-8 text with a caret counted in bytes. focus() starts an edit, and each
 * frame then takes edit keys and typed text from the shared feed until unfocus() ends it and
 * raises editEnded. Changes to the text go through store(), which cleans and cuts it, pulls the
 * caret back to a character boundary and redraws. Editing steps therefore set the caret before
 * they call store().
 */
#include "engine/ui/text_input.h"

#include <cmath>

#include "engine/loop/time.h"
#include "engine/text/rich_text.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text_input_feed.h"

namespace engine::ui {

void TextInput::reflect(TypeBuilder<TextInput>& t) {
  t.field("textComponent", &TextInput::textComponent);
  t.field("placeholder", &TextInput::placeholder);
  t.field("characterLimit", &TextInput::characterLimit);
  // Writes through reflection raise no valueChanged.
  t.property("text", &TextInput::text, &TextInput::setTextWithoutNotify);
}

namespace {

// In UTF-8, the bytes after the first of a character have the form 10xxxxxx.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// In "aé" (bytes 61 C3 A9) a caret at 3 steps back over A9 and lands on 1, the start of é.
std::size_t previousBoundary(const std::string& s, std::size_t at) {
  if (at == 0) return 0;
  --at;
  while (at > 0 && isContinuation(s[at])) --at;
  return at;
}

std::size_t nextBoundary(const std::string& s, std::size_t at) {
  if (at >= s.size()) return s.size();
  ++at;
  while (at < s.size() && isContinuation(s[at])) ++at;
  return at;
}

std::size_t countCharacters(const std::string& s) {
  std::size_t n = 0;
  for (char c : s)
    if (!isContinuation(c)) ++n;
  return n;
}

// Valid UTF-8 without control characters (a line feed or a tab has no place in one line);
// invalid bytes become U+FFFD.
std::string cleaned(std::string_view in) {
  std::string out;
  for (char32_t cp : decodeUtf8(in))
    if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) appendUtf8(out, cp);
  return out;
}

// The text cut after `limit` characters (0: no limit).
std::string limited(std::string s, int limit) {
  if (limit <= 0) return s;
  std::size_t at = 0;
  for (int i = 0; i < limit && at < s.size(); ++i) at = nextBoundary(s, at);
  s.resize(at);
  return s;
}

}  // namespace

void TextInput::setText(std::string text) { store(std::move(text), true); }

void TextInput::setTextWithoutNotify(std::string text) { store(std::move(text), false); }

void TextInput::store(std::string text, bool notify) {
  text = limited(cleaned(text), characterLimit);
  // Compared here because the move below leaves `text` unspecified.
  const bool changed = text != text_;
  text_ = std::move(text);
  // A shorter text can leave the caret past the end, and a replaced one can leave it inside a
  // character.
  if (caret_ > text_.size()) caret_ = text_.size();
  while (caret_ > 0 && caret_ < text_.size() && isContinuation(text_[caret_])) --caret_;
  refreshShown();
  if (changed && notify) valueChanged.invoke(text_);
}

void TextInput::insert(std::string_view typed) {
  std::string add = cleaned(typed);
  if (add.empty()) return;
  if (characterLimit > 0) {
    const std::size_t have = countCharacters(text_);
    const std::size_t room = have >= static_cast<std::size_t>(characterLimit) ? 0 : characterLimit - have;
    add = limited(std::move(add), static_cast<int>(room));
    if (add.empty()) return;
  }
  std::string next = text_;
  next.insert(caret_, add);
  // Moved before store(), whose redraw places the caret behind the new text.
  caret_ += add.size();
  store(std::move(next), true);
}

void TextInput::focus() {
  if (focused_ || !isActiveAndEnabled() || !isInteractable()) return;
  focused_ = true;
  // Kept for unfocus(true) to put back.
  before_ = text_;
  caret_ = text_.size();
  caretShown_ = true;
  caretTime_ = Time::realtimeSinceStartupAsDouble();
  // What was typed before the focus is not for this field.
  TextInputFeed::current().clear();
  // The field has to hold the selection, since losing it is what calls onDeselect and ends the
  // edit.
  if (EventSystem* es = EventSystem::current(); es && es->selected() != &sceneObject()) es->setSelected(&sceneObject());
  refreshShown();
}

void TextInput::unfocus(bool restore) {
  if (!focused_) return;
  // Cleared first, so that a listener calling unfocus() again returns at once and the redraw
  // leaves out the caret.
  focused_ = false;
  if (restore) store(before_, true);
  refreshShown();
  editEnded.invoke(text_);
}

void TextInput::refreshShown() {
  if (Text* t = textComponent.get()) {
    if (focused_ && caretShown_) {
      // The bar goes into a copy, so text_ and the events never carry the caret mark.
      std::string shown = text_;
      shown.insert(caret_, "|");
      t->setText(std::move(shown));
    } else {
      t->setText(text_);
    }
  }
  if (Text* p = placeholder.get()) p->setEnabled(text_.empty() && !focused_);
}

void TextInput::onPointerClick(PointerData& e) {
  if (e.button == PointerButton::Left) focus();
}

void TextInput::onSubmit(BaseEventData&) { focused_ ? unfocus(false) : focus(); }

void TextInput::onCancel(BaseEventData&) { unfocus(true); }

void TextInput::onDeselect(BaseEventData& e) {
  Selectable::onDeselect(e);
  unfocus(false);
}

void TextInput::onEnable() {
  Selectable::onEnable();
  refreshShown();
}

void TextInput::onDisable() {
  // Ends the edit before the base drops the selection, so an onDeselect that follows finds nothing
  // left to end.
  unfocus(false);
  Selectable::onDisable();
}

void TextInput::onFrame() {
  if (!focused_) return;
  TextInputFeed& feed = TextInputFeed::current();
  // A frame's keys are applied before its typed text. Once Submit or Cancel has ended the edit,
  // the remaining keys are skipped.
  for (EditKey k : feed.keys()) {
    if (!focused_) break;
    switch (k) {
      case EditKey::Backspace:
        if (caret_ > 0) {
          const std::size_t from = previousBoundary(text_, caret_);
          std::string next = text_;
          next.erase(from, caret_ - from);
          caret_ = from;
          store(std::move(next), true);
        }
        break;
      case EditKey::Delete:
        if (caret_ < text_.size()) {
          std::string next = text_;
          next.erase(caret_, nextBoundary(text_, caret_) - caret_);
          store(std::move(next), true);
        }
        break;
      // The caret keys change no text and bypass store(); the check on feed.keys() below is what
      // redraws them.
      case EditKey::Left: caret_ = previousBoundary(text_, caret_); break;
      case EditKey::Right: caret_ = nextBoundary(text_, caret_); break;
      case EditKey::Home: caret_ = 0; break;
      case EditKey::End: caret_ = text_.size(); break;
      case EditKey::Submit: unfocus(false); break;
      case EditKey::Cancel: unfocus(true); break;
    }
  }
  if (focused_ && !feed.typed().empty()) insert(feed.typed());
  if (!focused_) return;
  // The caret blinks twice a second.
  const double now = Time::realtimeSinceStartupAsDouble();
  // Counted from the focus: after 2.3 s the remainder 0.3 shows the caret, after 2.7 s the
  // remainder 0.7 hides it.
  const bool shown = std::fmod(now - caretTime_, 1.0) < 0.5;
  if (shown != caretShown_ || !feed.keys().empty()) {
    caretShown_ = shown;
    refreshShown();
  }
  feed.clear();
}

}  // namespace engine::ui
