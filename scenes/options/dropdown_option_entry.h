// Base of the option entries shown as a dropdown: finds the first dropdown on its object or
// below it and hears its selection until destroyed.
#pragma once
#include "engine/core/ref.h"
#include "engine/ui/dropdown.h"
#include "scenes/options/a_option_entry.h"

namespace Vt::GameSDK::Options {

class DropdownOptionEntry : public AOptionEntry {
  ENGINE_TYPE(DropdownOptionEntry, "Vt.GameSDK.Options.DropdownOptionEntry", AOptionEntry)

 public:
  DropdownOptionEntry() = default;
  DropdownOptionEntry(const DropdownOptionEntry& o) : AOptionEntry(o) {}

  [[nodiscard]] engine::ui::Dropdown* dropdownControl() const { return dropdown.get(); }

  static void reflect(engine::TypeBuilder<DropdownOptionEntry>& t) { t.notAddable(); }

 protected:
  engine::Routine awakeEx() override;
  void onDestroyEx() override;
  // The player chose another option; by default the Apply button re-evaluates.
  virtual void onSelection(int index) {
    (void)index;
    setChanged();
  }

  engine::Ref<engine::ui::Dropdown> dropdown;

 private:
  engine::EventToken token_{};
};

}  // namespace Vt::GameSDK::Options
