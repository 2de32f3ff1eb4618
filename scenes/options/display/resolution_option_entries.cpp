/*
 * Binds two dropdowns to the screen, one for the resolution and one for the screen mode. Both
 * compare against what the screen reports now and apply through the resolution manager. A dropdown
 * value is an index into a list the entry holds, so the options must keep that list's order.
 * Selections set from code do not notify, which keeps a refresh from looking like a player's
 * choice.
 */
#include "scenes/options/display/resolution_option_entries.h"

namespace Vt::GameSDK::Options {

engine::Routine ResolutionOptionEntry::awakeEx() {
  co_yield WaitAll{DropdownOptionEntry::awakeEx(), getService(resolutionManager, {}, false, true, true)};
}

void ResolutionOptionEntry::onServiceChanged() {
  engine::ui::Dropdown* d = dropdown.get();
  if (!d || !resolutionManager) return;
  // Copied anew because the manager rebuilds its list when the mode changes.
  supportedResolutions = resolutionManager->SupportedResolutions();
  std::vector<engine::ui::DropdownOption> options;
  for (const engine::Resolution& r : supportedResolutions) options.push_back({resolutionText(r), nullptr});
  d->setOptions(std::move(options));
  // Comes after the options are set, since the index refers to the new list.
  SetValueFromProfile();
  setChanged();
}

void ResolutionOptionEntry::SetValueFromProfile() {
  if (resolutionManager) supportedResolutions = resolutionManager->SupportedResolutions();
  if (engine::ui::Dropdown* d = dropdown.get())
    d->setValueWithoutNotify(resolutionIndex(supportedResolutions, ResolutionManager::CurrentAppResolution()));
}

bool ResolutionOptionEntry::SomethingToApply() {
  engine::ui::Dropdown* d = dropdown.get();
  // Compares indexes, not resolutions: a current resolution missing from the list resolves to 0,
  // so the first entry then counts as applied.
  return d && !supportedResolutions.empty() &&
         resolutionIndex(supportedResolutions, ResolutionManager::CurrentAppResolution()) != d->value();
}

void ResolutionOptionEntry::ApplyOption() {
  engine::ui::Dropdown* d = dropdown.get();
  // The upper bound also covers an empty list, where no value is valid.
  if (!d || !resolutionManager || d->value() < 0 || d->value() >= static_cast<int>(supportedResolutions.size())) return;
  resolutionManager->SetResolution(supportedResolutions[static_cast<std::size_t>(d->value())],
                                   ResolutionManager::FullScreenMode());
}

engine::Routine ScreenModeOptionEntry::awakeEx() {
  co_yield WaitAll{DropdownOptionEntry::awakeEx(), getService(localizer, {}, false, true, true),
                   getService(resolutionManager, {}, false, true, true)};
}

int ScreenModeOptionEntry::currentIndex() const {
  const engine::FullScreenMode now = ResolutionManager::FullScreenMode();
  for (std::size_t i = 0; i < screenModes.size(); ++i)
    if (screenModes[i].ScreenMode() == now) return static_cast<int>(i);
  // No entry has the present mode. SomethingToApply and ApplyOption both turn a negative value
  // away.
  return -1;
}

void ScreenModeOptionEntry::onServiceChanged() {
  engine::ui::Dropdown* d = dropdown.get();
  if (!d) return;
  // The texts depend on the localizer alone; for other changes refreshing the selection is enough.
  if (localizer && hasChanged(localizer)) {
    std::vector<engine::ui::DropdownOption> options;
    for (const ScreenModeEntry& m : screenModes) options.push_back({Essentials::Localizer::text(m.LokaKey()), nullptr});
    d->setOptions(std::move(options));
  }
  d->setValueWithoutNotify(currentIndex());
}

void ScreenModeOptionEntry::SetValueFromProfile() {
  if (engine::ui::Dropdown* d = dropdown.get()) d->setValueWithoutNotify(currentIndex());
}

bool ScreenModeOptionEntry::SomethingToApply() {
  engine::ui::Dropdown* d = dropdown.get();
  if (!d || d->value() < 0 || d->value() >= static_cast<int>(screenModes.size())) return false;
  return screenModes[static_cast<std::size_t>(d->value())].ScreenMode() != ResolutionManager::FullScreenMode();
}

void ScreenModeOptionEntry::ApplyOption() {
  engine::ui::Dropdown* d = dropdown.get();
  if (!d || !resolutionManager || d->value() < 0 || d->value() >= static_cast<int>(screenModes.size())) return;
  // The manager also rebuilds its supported resolutions for this mode, and may change the
  // resolution along with it.
  resolutionManager->setFullScreenMode(screenModes[static_cast<std::size_t>(d->value())].ScreenMode());
}

}  // namespace Vt::GameSDK::Options
