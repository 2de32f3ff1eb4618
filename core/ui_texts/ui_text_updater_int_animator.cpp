/*
 * Turns a number text handed to updateText() into a count from the number now shown to the new
 * one. setDesiredValue() restarts the clock and switches updating on; onFrame() then advances the
 * clock, and updateTextNow() works out the shown number from start, target and elapsed time. If a
 * pattern id is set, its text is cached when the service changes and wrapped around the digits.
 */
#include "core/ui_texts/ui_text_updater_int_animator.h"

#include <algorithm>
#include <charconv>

#include "core/app/frame_rate_controller.h"
#include "core/ui_texts/text_tokens.h"
#include "engine/base/log.h"
#include "engine/base/math/mathf.h"
#include "engine/loop/time.h"
#include "utils/string_helper.h"

namespace Vt::Essentials {

namespace {

// Decimal integer with optional surrounding white space and sign; false on anything else
// (including values outside the int range).
bool parseInt(std::string_view text, int& value) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  // from_chars takes a minus but no plus, so the plus is dropped by hand; without the second test
  // "+-5" would pass as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  int parsed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, 10);
  // The end must be reached as well, or "12a" would be read as 12.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

}  // namespace

engine::AnimationCurve UITextUpdaterIntAnimator::defaultCurve() {
  engine::AnimationCurve c({engine::Keyframe{0.0f, 0.0f, 0.0f, 0.0f}, engine::Keyframe{1.0f, 1.0f, 0.0f, 0.0f}});
  c.preWrapMode = engine::WrapMode::Once;
  c.postWrapMode = engine::WrapMode::Once;
  return c;
}

UITextUpdaterIntAnimator::UITextUpdaterIntAnimator() : curve(defaultCurve()) {}

UITextUpdaterIntAnimator::UITextUpdaterIntAnimator(const UITextUpdaterIntAnimator& o)
    : AUITextUpdater(o), wildcardLokaKey(o.wildcardLokaKey), duration(o.duration), curve(o.curve) {}

engine::Routine UITextUpdaterIntAnimator::awakeEx() {
  co_yield AUITextUpdater::awakeEx();
  // The localizer is requested only when a pattern is named; a plain counter has no use for it.
  if (!UITextTokens::isBlank(wildcardLokaKey)) co_yield getService(localizer_, {}, false, true, true);
}

void UITextUpdaterIntAnimator::onServiceChanged() {
  AUITextUpdater::onServiceChanged();
  if (UITextTokens::isBlank(wildcardLokaKey))
    localizedWildcard_.reset();
  else
    localizedWildcard_ = Localizer::text(wildcardLokaKey);
  // Repaints with the new pattern at once, also when no count is running.
  updateTextNow();
}

void UITextUpdaterIntAnimator::updateText(const std::string& text) {
  int value = 0;
  if (!parseInt(text, value)) {
    engine::Log::error("[UITextUpdaterIntAnimator] Unable to parse " + StringHelper::quoted(text) + " to int!", this);
    AUITextUpdater::updateText(text);
    value = 0;
  }
  setDesiredValue(value);
}

void UITextUpdaterIntAnimator::setDesiredValue(int value) {
  // Handing over the same target again must not restart the count.
  if (value == _desiredValue) return;
  _desiredValue = value;
  currentTime_ = 0.0f;
  // A new target in mid-count goes on from the number on screen: at 40 on the way to 100, a target
  // of 10 counts from 40 down to 10.
  startValue_ = currentValue_;
  setUpdating(true);
  updateTextNow();
}

void UITextUpdaterIntAnimator::setUpdating(bool value) {
  // Only a real change gets past this line, so each begin request is matched by a single end
  // request.
  if (value == _updating) return;
  _updating = value;
  if (value)
    FrameRateController::beginRequestHighFPS();
  else
    FrameRateController::endRequestHighFPS();
}

void UITextUpdaterIntAnimator::updateTextNow() {
  engine::ui::Text* element = uiText();
  if (!element) return;
  // A zero (or negative) duration ends every count at once instead of dividing by zero.
  const float t = duration > 0.0f ? std::clamp(currentTime_ / duration, 0.0f, 1.0f) : 1.0f;
  // The end is set to exactly 1, so the count lands on the target even if the curve ends
  // elsewhere; the clamp keeps an overshooting curve between start and target.
  const float a = t == 1.0f ? 1.0f : std::clamp(curve.evaluate(t), 0.0f, 1.0f);
  // Subtracted as doubles because the distance between two ints, such as -2000000000 and
  // 2000000000, can exceed an int.
  const double span = static_cast<double>(_desiredValue) - static_cast<double>(startValue_);
  currentValue_ = static_cast<int>(std::nearbyint(static_cast<double>(startValue_) + span * static_cast<double>(a)));
  const std::string digits = std::to_string(currentValue_);
  if (!localizedWildcard_ || UITextTokens::isBlank(*localizedWildcard_))
    element->setText(digits);
  else
    element->setText(UITextTokens::replaceToken(*localizedWildcard_, digits));
}

void UITextUpdaterIntAnimator::onFrame() {
  // The frame that steps past `duration` still shows the final number; the frame after it only
  // switches updating off.
  if (_updating && currentTime_ > duration) {
    setUpdating(false);
  } else if (_updating) {
    currentTime_ += engine::Time::deltaTime();
    updateTextNow();
  }
}

void UITextUpdaterIntAnimator::onDisableEx() {
  AUITextUpdater::onDisableEx();
  // Cleared before setDesiredValue(0), which takes it as the start: the count then runs from 0 to
  // 0 and shows 0 instead of the old number. That call may switch updating on, hence the
  // switch-off at the end.
  currentValue_ = 0;
  currentTime_ = 0.0f;
  setDesiredValue(0);
  startValue_ = 0;
  setUpdating(false);
}

void UITextUpdaterIntAnimator::reflect(engine::TypeBuilder<UITextUpdaterIntAnimator>& t) {
  t.field("wildcardLokaKey", &UITextUpdaterIntAnimator::wildcardLokaKey);
  t.field("duration", &UITextUpdaterIntAnimator::duration);
  t.field("curve", &UITextUpdaterIntAnimator::curve);
}

}  // namespace Vt::Essentials
