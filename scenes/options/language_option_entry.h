// The language dropdown: lists the available languages (the automatically detected one
// marked "*") and switches the language at once when one is chosen; nothing waits for Apply.
#pragma once
#include <string>
#include <vector>

#include "core/localisation/configurable_localizer.h"
#include "scenes/options/dropdown_option_entry.h"

namespace Vt::GameSDK::Options {

class LanguageOptionEntry : public DropdownOptionEntry {
  ENGINE_TYPE(LanguageOptionEntry, "Vt.GameSDK.Options.LanguageOptionEntry", DropdownOptionEntry)

 public:
  struct LangMapping {
    Essentials::LanguageId locaId = Essentials::LanguageId::None;
    std::string shownText;
  };

  LanguageOptionEntry() = default;
  LanguageOptionEntry(const LanguageOptionEntry& o) : DropdownOptionEntry(o) {}

  void ApplyOption() override {}
  void SetValueFromProfile() override {}
  void CancelOption() override {}
  bool SomethingToApply() override { return false; }

  [[nodiscard]] const std::vector<LangMapping>& languageMapping() const { return languageMapping_; }

  static void reflect(engine::TypeBuilder<LanguageOptionEntry>& t) { (void)t; }

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;
  void onSelection(int index) override;

 private:
  std::vector<LangMapping> languageMapping_;
  bool changing = false;
  Essentials::ConfigurableLocalizer* localizer = nullptr;
};

}  // namespace Vt::GameSDK::Options
