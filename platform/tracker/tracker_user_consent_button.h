// Answers the tracker's consent question (allow or refuse), when one is asked; the tracker
// here never asks, so the button has no effect.
#pragma once
#include "framework/ui/buttons/vt_button.h"
#include "platform/tracker/tracker.h"

namespace Vt::Tracker {

class TrackerUserConsentButton : public Essentials::VtButton<Tracker> {
  ENGINE_TYPE(TrackerUserConsentButton, "Vt.Tracker.TrackerUserConsentButton", Essentials::VtButton<>)

 public:
  TrackerUserConsentButton() = default;
  TrackerUserConsentButton(const TrackerUserConsentButton& o) : Essentials::VtButton<Tracker>(o), approve(o.approve) {}
  bool approve = false;
  void click() { onClicked(); }

 protected:
  void onClicked() override {
    const auto& r = Tracker::ConsentResponse;
    if (r && r->result() == Essentials::CallResult::Working)
      r->setResult(approve ? Essentials::CallResult::Ok : Essentials::CallResult::Error);
  }
};

}  // namespace Vt::Tracker
