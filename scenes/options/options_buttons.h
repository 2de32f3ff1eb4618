// The options screen's Apply and Cancel buttons, and the visibility that shows the Apply
// button while some entry waits for it.
#pragma once
#include "framework/ui/buttons/vt_button.h"
#include "framework/ui/visibility/visibility.h"
#include "scenes/options/options_manager.h"
#include "scenes/options/options_view_creator.h"

namespace Vt::GameSDK::Options {

// A press goes through SaveOptions, which invokes OnApplyOptions; the button itself knows no
// entry. Without a Source a press does nothing.
class ApplyOptionsButton : public Essentials::VtButton<OptionsManager> {
  ENGINE_TYPE(ApplyOptionsButton, "Vt.GameSDK.Options.ApplyOptionsButton", Essentials::VtButton<>)

 public:
  // Lets outside code trigger the same path as a press, since onClicked is protected.
  void click() { onClicked(); }
  static void reflect(engine::TypeBuilder<ApplyOptionsButton>& t) { (void)t; }

 protected:
  void onClicked() override {
    if (Source) Source->SaveOptions();
  }
};

// Counterpart of the Apply button: it ends in OnCancelOptions, and what is undone depends on the
// listeners of that event.
class CancelOptionsButton : public Essentials::VtButton<OptionsManager> {
  ENGINE_TYPE(CancelOptionsButton, "Vt.GameSDK.Options.CancelOptionsButton", Essentials::VtButton<>)

 public:
  void click() { onClicked(); }
  static void reflect(engine::TypeBuilder<CancelOptionsButton>& t) { (void)t; }

 protected:
  void onClicked() override {
    if (Source) Source->CancelOptions();
  }
};

// Listens to the view creator instead of the manager, because that is where the pending state is
// asked for.
class ApplyOptionsButtonVisibility : public Essentials::Visibility<OptionsViewCreator> {
  ENGINE_TYPE(ApplyOptionsButtonVisibility, "Vt.GameSDK.Options.ApplyOptionsButtonVisibility", Essentials::Visibility<>)

 public:
  static void reflect(engine::TypeBuilder<ApplyOptionsButtonVisibility>& t) { Essentials::reflectSourceNames(t); }

 protected:
  void onServiceChanged() override {
    // The base handles the change first, so the pending state below has the last word here;
    // without a Source the base's result stands.
    Essentials::Visibility<OptionsViewCreator>::onServiceChanged();
    if (Source) setVisible(Source->SomethingToApply());
  }
};

}  // namespace Vt::GameSDK::Options
