// The dropdowns of the quality preset managers: one option per preset with its localized
// label; the choice waits for Apply.
#pragma once
#include "core/localisation/localizer.h"
#include "scenes/options/dropdown_option_entry.h"
#include "scenes/options/quality/aa_options_manager.h"
#include "scenes/options/quality/fps_options_manager.h"
#include "scenes/options/quality/shadow_options_manager.h"

namespace Vt::GameSDK::Options {

// M needs presets, selectedIndex() and setSelectedPreset(). Option i in the dropdown is preset i,
// so indexes pass both ways without a lookup.
template <class M>
class PresetOptionEntry : public DropdownOptionEntry {
 public:
  PresetOptionEntry() = default;
  PresetOptionEntry(const PresetOptionEntry& o) : DropdownOptionEntry(o) {}

  // Set without notifying, so loading the value does not look like a choice by the player; with no
  // preset selected the index is -1.
  void SetValueFromProfile() override {
    if (engine::ui::Dropdown* d = dropdown.get(); d && manager) d->setValueWithoutNotify(manager->selectedIndex());
  }
  // With preset 1 selected and option 2 shown this is true until ApplyOption; an empty preset list
  // gives no pending choice.
  bool SomethingToApply() override {
    engine::ui::Dropdown* d = dropdown.get();
    return d && manager && !manager->presets.empty() && manager->selectedIndex() != d->value();
  }
  // setSelectedPreset ignores the index already selected, so applying an unchanged entry stores
  // nothing.
  void ApplyOption() override {
    if (engine::ui::Dropdown* d = dropdown.get(); d && manager) manager->setSelectedPreset(d->value());
  }
  // The manager hears of a choice only in ApplyOption, so it has nothing to undo here.
  void CancelOption() override {}

 protected:
  engine::Routine awakeEx() override {
    return yieldAll(WaitAll{DropdownOptionEntry::awakeEx(), getService(manager, {}, false, true, false),
                            getService(localizer, {}, false, true, true)});
  }
  void onServiceChanged() override {
    engine::ui::Dropdown* d = dropdown.get();
    // Only a localizer change rebuilds the labels; other changes stop here and leave a choice not
    // yet applied in place.
    if (!d || !manager || !localizer || !hasChanged(localizer)) return;
    std::vector<engine::ui::DropdownOption> options;
    for (const auto& p : manager->presets) options.push_back({Essentials::Localizer::text(p.presetDisplayNameLokaKey), nullptr});
    d->setOptions(std::move(options));
    d->setValueWithoutNotify(manager->selectedIndex());
  }

  M* manager = nullptr;
  Essentials::Localizer* localizer = nullptr;
};

// The concrete entries fix M and give the type registry a name; the registered parent skips the
// template.
class AAOptionEntry : public PresetOptionEntry<AAOptionsManager> {
  ENGINE_TYPE(AAOptionEntry, "Vt.GameSDK.Options.AAOptionEntry", DropdownOptionEntry)
 public:
  static void reflect(engine::TypeBuilder<AAOptionEntry>& t) { (void)t; }
};

class FPSOptionEntry : public PresetOptionEntry<FPSOptionsManager> {
  ENGINE_TYPE(FPSOptionEntry, "Vt.GameSDK.Options.FPSOptionEntry", DropdownOptionEntry)
 public:
  static void reflect(engine::TypeBuilder<FPSOptionEntry>& t) { (void)t; }
};

class ShadowOptionEntry : public PresetOptionEntry<ShadowOptionsManager> {
  ENGINE_TYPE(ShadowOptionEntry, "Vt.GameSDK.Options.ShadowOptionEntry", DropdownOptionEntry)
 public:
  static void reflect(engine::TypeBuilder<ShadowOptionEntry>& t) { (void)t; }
};

}  // namespace Vt::GameSDK::Options
