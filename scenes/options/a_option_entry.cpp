/*
 * Links an option entry to the manager's Apply and Cancel events, passing them to the subclass
 * only while its control differs from the applied value.
 */
#include "scenes/options/a_option_entry.h"

#include "scenes/options/options_manager.h"

namespace Vt::GameSDK::Options {

engine::Routine AOptionEntry::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(optionsManager, {}, false, true, false)};
  if (!optionsManager) co_return;
  applyToken_ = optionsManager->OnApplyOptions.add([this] { applyHandler(); });
  cancelToken_ = optionsManager->OnCancelOptions.add([this] { cancelHandler(); });
  subscribed_ = true;
}

void AOptionEntry::onEnableEx() { SetValueFromProfile(); }

void AOptionEntry::onDestroyEx() {
  // optionsManager is a raw pointer, so it is used only while it is still the live singleton; a
  // manager that is gone or replaced is left alone.
  if (subscribed_ && OptionsManager::doesSingletonInstanceExist() && OptionsManager::instance() == optionsManager) {
    optionsManager->OnApplyOptions.remove(applyToken_);
    optionsManager->OnCancelOptions.remove(cancelToken_);
  }
  subscribed_ = false;
}

void AOptionEntry::applyHandler() {
  if (SomethingToApply()) ApplyOption();
}

void AOptionEntry::cancelHandler() {
  if (SomethingToApply()) CancelOption();
}

}  // namespace Vt::GameSDK::Options
