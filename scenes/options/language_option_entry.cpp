/*
 * Fills the language dropdown from the localizer and passes a choice straight on to the options
 * manager. Each rebuild writes the dropdown's rows and languageMapping_ together, and a selection
 * finds its language id by the row's text. The changing flag keeps the two from overlapping.
 */
#include "scenes/options/language_option_entry.h"

#include "core/localisation/language_selector.h"
#include "scenes/options/options_manager.h"

namespace Vt::GameSDK::Options {

engine::Routine LanguageOptionEntry::awakeEx() {
  co_yield WaitAll{DropdownOptionEntry::awakeEx(), getService(localizer, {}, false, true, true)};
}

void LanguageOptionEntry::onServiceChanged() {
  // While a selection runs, onSelection holds a reference into the dropdown's options, which a
  // rebuild would replace.
  if (!localizer || changing || !hasChanged(localizer)) return;
  engine::ui::Dropdown* d = dropdown.get();
  if (!d) return;
  languageMapping_.clear();
  std::vector<engine::ui::DropdownOption> options;
  int current = -1;
  for (const auto& l : localizer->AvailableLocalizations()) {
    std::string shown = l.LocalizedLanguageName();
    if (l.languageId == Essentials::LanguageSelector::AutoLanguageId()) shown += "*";
    // Taken before the push, the size is this row's index: with two rows stored, the third gets 2.
    // Without a match current stays -1.
    if (l.languageId == localizer->CurrentLanguage()) current = static_cast<int>(languageMapping_.size());
    languageMapping_.push_back({l.languageId, shown});
    options.push_back({shown, nullptr});
  }
  d->setOptions(std::move(options));
  // A notifying set would land in onSelection and select the language again.
  d->setValueWithoutNotify(current);
}

void LanguageOptionEntry::onSelection(int index) {
  engine::ui::Dropdown* d = dropdown.get();
  if (!d || index < 0 || index >= static_cast<int>(d->options().size())) return;
  changing = true;
  const std::string& text = d->options()[static_cast<std::size_t>(index)].text;
  // The stored text includes the "*" mark, so it equals the row's text; with equal texts the first
  // row wins.
  for (const LangMapping& m : languageMapping_)
    if (m.shownText == text) {
      OptionsManager::setSelectedLanguage(m.locaId);
      break;
    }
  changing = false;
}

}  // namespace Vt::GameSDK::Options
