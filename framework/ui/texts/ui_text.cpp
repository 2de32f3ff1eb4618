/*
 * Carries a computed text into its element: a service change calls updateText, which asks getText
 * and hands the result to one updater, and both updaters here unescape it before setting it. The
 * updater is either one shared default without state or the component set by start-up.
 */
#include "framework/ui/texts/ui_text.h"

#include "utils/string_helper.h"

namespace Vt::Essentials {

std::string unescapeForUi(const std::string& text) { return StringHelper::unescape(text); }

void UITextUpdaterDefault::handleTextUpdate(engine::ui::Text* uiText, const std::string& lastText) {
  if (uiText) uiText->setText(StringHelper::unescape(lastText));
}

void AUITextUpdater::handleTextUpdate(engine::ui::Text* uiText, const std::string& lastText) {
  uiText_ = uiText;
  updateText(lastText);
}

void AUITextUpdater::updateText(const std::string& text) {
  if (auto* t = uiText_.get()) t->setText(StringHelper::unescape(text));
}

UITextUpdaterDefault& UIText<>::defaultUpdater() {
  static UITextUpdaterDefault shared;
  return shared;
}

engine::Routine UIText<>::awakeEx() {
  co_yield InitializationBehaviour<>::awakeEx();
  uiText = getComponent<engine::ui::Text>();
  // Decided once: a component assigned later is ignored, and one destroyed later ends the updates
  // instead of handing over to the default.
  useComponentUpdater_ = static_cast<bool>(textUpdater);
}

IUITextUpdater* UIText<>::updaterInUse() const {
  if (useComponentUpdater_) return textUpdater.get();  // null once the component is gone
  return &defaultUpdater();
}

void UIText<>::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  updateText();
}

void UIText<>::updateText() {
  // A text on an object without a text element is a configuration error: nothing is shown.
  if (!uiText) return;
  if (IUITextUpdater* u = updaterInUse()) u->handleTextUpdate(uiText.get(), getText());
}

}  // namespace Vt::Essentials
