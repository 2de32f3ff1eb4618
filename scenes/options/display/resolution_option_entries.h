// The resolution and screen-mode dropdowns of the options screen; both wait for Apply.
#pragma once
#include <string>
#include <vector>

#include "core/localisation/localizer.h"
#include "scenes/options/display/resolution_manager.h"
#include "scenes/options/dropdown_option_entry.h"

namespace Vt::GameSDK::Options {

// Choosing a row only runs the inherited onSelection, which announces a change; the resolution is
// left to ApplyOption, and SomethingToApply answers whether one is pending.
class ResolutionOptionEntry : public DropdownOptionEntry {
  ENGINE_TYPE(ResolutionOptionEntry, "Vt.GameSDK.Options.ResolutionOptionEntry", DropdownOptionEntry)

 public:
  // Has to be declared, because the copy constructor below suppresses the implicit default
  // constructor.
  ResolutionOptionEntry() = default;
  // Copies the base part only, so the copy starts with an empty resolution list and a null
  // manager.
  ResolutionOptionEntry(const ResolutionOptionEntry& o) : DropdownOptionEntry(o) {}

  void ApplyOption() override;
  void SetValueFromProfile() override;
  // Cancel touches neither the screen nor the dropdown's choice through this override.
  void CancelOption() override {}
  bool SomethingToApply() override;

  // Hides the reflect of DropdownOptionEntry, so its notAddable call is not made for this concrete
  // type.
  static void reflect(engine::TypeBuilder<ResolutionOptionEntry>& t) { (void)t; }

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  std::vector<engine::Resolution> supportedResolutions;
  ResolutionManager* resolutionManager = nullptr;
};

class ScreenModeOptionEntry : public DropdownOptionEntry {
  ENGINE_TYPE(ScreenModeOptionEntry, "Vt.GameSDK.Options.ScreenModeOptionEntry", DropdownOptionEntry)

 public:
  // Pairs a mode of the engine with the localization key that belongs to it.
  struct ScreenModeEntry {
    engine::FullScreenMode _screenMode = engine::FullScreenMode::Windowed;
    std::string _lokaKey;
    [[nodiscard]] engine::FullScreenMode ScreenMode() const { return _screenMode; }
    [[nodiscard]] const std::string& LokaKey() const { return _lokaKey; }
  };

  ScreenModeOptionEntry() = default;
  // Unlike the resolution entry, the copy takes its list along, since screenModes is public data
  // that may differ from the defaults; localizer and manager start null again.
  ScreenModeOptionEntry(const ScreenModeOptionEntry& o) : DropdownOptionEntry(o), screenModes(o.screenModes) {}

  std::vector<ScreenModeEntry> screenModes{{engine::FullScreenMode::Windowed, {}},
                                           {engine::FullScreenMode::FullScreenWindow, {}},
                                           {engine::FullScreenMode::ExclusiveFullScreen, {}}};

  void ApplyOption() override;
  void SetValueFromProfile() override;
  void CancelOption() override {}
  bool SomethingToApply() override;

  static void reflect(engine::TypeBuilder<ScreenModeOptionEntry>& t) { (void)t; }

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  [[nodiscard]] int currentIndex() const;
  Essentials::Localizer* localizer = nullptr;
  ResolutionManager* resolutionManager = nullptr;
};

}  // namespace Vt::GameSDK::Options
