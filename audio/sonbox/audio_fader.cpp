/*
 * Computes a volume factor from 0 to 1 out of one fade-out and one fade-in, which multiply when
 * both run. Nothing here advances the clock: the owner sets time, and Get() derives the level from
 * it. A negative total time means that no such fade is set.
 */
#include "audio/sonbox/audio_fader.h"

#include <algorithm>

namespace Vt::Sonbox {

namespace {
double progress(double t, double len) {
  // A zero-length fade is complete only after the clock has moved past its start, not at the start
  // itself.
  if (len <= 0.0) return t > 0.0 ? 1.0 : 0.0;
  return std::clamp(t / len, 0.0, 1.0);
}
bool inWindow(double time, double start, double length) {
  if (start <= 0.0) return time < length;
  return start <= time && time < start + length;
}
}  // namespace

void AudioFader::Set0() {
  fadeOutTotalTime_ = -1.0f;
  fadeOutStartTime_ = -1.0;
  fadeInTotalTime_ = -1.0f;
  fadeInStartTime_ = -1.0;
  time = 0.0;
}

float AudioFader::Get(bool& finishedFadeOut) const {
  finishedFadeOut = false;
  double out = 1.0;
  if (fadeOutTotalTime_ >= 0.0f) {
    out = 1.0 - progress(time - fadeOutStartTime_, fadeOutTotalTime_);
    if (out <= 0.0) {
      finishedFadeOut = true;
      return 0.0f;
    }
  }
  if (fadeInTotalTime_ <= 0.0f) return static_cast<float>(out);
  if (fadeInStartTime_ <= 0.0) {
    if (time >= fadeInTotalTime_) return static_cast<float>(out);
  } else {
    if (time < fadeInStartTime_) return static_cast<float>(out);
    if (time - fadeInStartTime_ >= fadeInTotalTime_) return static_cast<float>(out);
  }
  return static_cast<float>(out * progress(time - fadeInStartTime_, fadeInTotalTime_));
}

void AudioFader::FadeOut(float len, float startToFadeTime) {
  if (fadeOutTotalTime_ < 0.0f) {
    fadeOutTotalTime_ = len;
    fadeOutStartTime_ = time + startToFadeTime;
    return;
  }
  const double oldEnd = fadeOutStartTime_ + fadeOutTotalTime_;
  const double newEnd = time + startToFadeTime + len;
  if (newEnd > oldEnd) return;  // a later end is ignored
  const double remaining = oldEnd - time;
  if (remaining <= 0.0) return;
  // Re-timed so the present level stays and the fade ends at the new end.
  const double k = (time - fadeOutStartTime_) * (len + startToFadeTime) / remaining;
  // At time 2 in a fade from 0 to 4, FadeOut(1, 0) gives k = 2 * 1 / 2 = 1. The fade becomes start
  // 1, length 2: still half way now, but ending at 3.
  fadeOutStartTime_ = time - k;
  fadeOutTotalTime_ = static_cast<float>(k + len + startToFadeTime);
}

// startToFadeTime is an absolute time on the fader's clock here, whereas in FadeOut it is an
// offset from now.
void AudioFader::FadeIn(float len, double startToFadeTime, bool stopCurrentFadeOut) {
  double start = startToFadeTime;
  if (fadeOutTotalTime_ >= 0.0f && stopCurrentFadeOut) {
    const double p = progress(time - fadeOutStartTime_, fadeOutTotalTime_);
    fadeOutTotalTime_ = -1.0f;
    fadeOutStartTime_ = -1.0;
    // Moves the start back so the level does not jump. With p = 0.75 and len 4 the start is 1 s
    // earlier, and the fade-in begins at 1/4, the level the fade-out had reached.
    start -= (1.0 - p) * len;
  }
  fadeInStartTime_ = start;
  fadeInTotalTime_ = len;
}

bool AudioFader::isFadingIn() const { return fadeInTotalTime_ > 0.0f && inWindow(time, fadeInStartTime_, fadeInTotalTime_); }

bool AudioFader::isFadingOut() const {
  return fadeOutTotalTime_ >= 0.0f && inWindow(time, fadeOutStartTime_, fadeOutTotalTime_);
}

bool AudioFader::isFadingOutComplete() const {
  if (fadeOutTotalTime_ < 0.0f) return false;
  const double end = fadeOutStartTime_ <= 0.0 ? fadeOutTotalTime_ : fadeOutStartTime_ + fadeOutTotalTime_;
  return time >= end;
}

}  // namespace Vt::Sonbox
