// A text updater that counts a number smoothly towards each new value handed to it, at the
// high frame rate while counting; optionally shown inside a localized "{0}" pattern.
#pragma once
#include <optional>
#include <string>

#include "core/localisation/localizer.h"
#include "engine/base/curves/animation_curve.h"
#include "framework/ui/texts/ui_text.h"

namespace Vt::Essentials {

class UITextUpdaterIntAnimator : public AUITextUpdater {
  ENGINE_TYPE(UITextUpdaterIntAnimator, "Vt.Essentials.UITextUpdaterIntAnimator", AUITextUpdater)

 public:
  UITextUpdaterIntAnimator();
  // A copy keeps the authored values only: a running count (and its frame-rate request)
  // belongs to the original.
  UITextUpdaterIntAnimator(const UITextUpdaterIntAnimator& o);

  // Text id of a pattern in which "{0}" stands for the number; blank shows the digits alone.
  std::string wildcardLokaKey;
  // Seconds of one count.
  float duration = 1.0f;
  // Easing of the count over [0, 1].
  engine::AnimationCurve curve;

  int DesiredValue() const { return _desiredValue; }
  void setDesiredValue(int value);
  bool Updating() const { return _updating; }
  void setUpdating(bool value);
  int currentValue() const { return currentValue_; }
  const std::optional<std::string>& localizedWildcard() const { return localizedWildcard_; }

  // Shows the value for the current time of the count.
  void updateTextNow();

  static engine::AnimationCurve defaultCurve();
  static void reflect(engine::TypeBuilder<UITextUpdaterIntAnimator>& t);

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;
  void onDisableEx() override;
  void onFrame() override;
  void updateText(const std::string& text) override;

 private:
  engine::Ref<Localizer> localizer_;
  std::optional<std::string> localizedWildcard_;
  int startValue_ = 0;
  int currentValue_ = 0;
  int _desiredValue = 0;
  float currentTime_ = 0.0f;
  bool _updating = false;
};

}  // namespace Vt::Essentials
