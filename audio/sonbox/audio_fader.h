// The fade-in and fade-out of one audio object's source or of one category, on a clock the
// owner advances.
#pragma once

namespace Vt::Sonbox {

class AudioFader {
 public:
  void Set0();
  double time = 0.0;

  void FadeIn(float fadeInTime, bool stopCurrentFadeOut) { FadeIn(fadeInTime, time, stopCurrentFadeOut); }
  void FadeIn(float fadeInTime, double startToFadeTime, bool stopCurrentFadeOut);
  void FadeOut(float fadeOutLength, float startToFadeTime);
  [[nodiscard]] float Get() const {
    bool finished = false;
    return Get(finished);
  }
  [[nodiscard]] float Get(bool& finishedFadeOut) const;

  [[nodiscard]] bool isFadingIn() const;
  [[nodiscard]] bool isFadingOut() const;
  [[nodiscard]] bool isFadingOutComplete() const;
  [[nodiscard]] bool isFadingOutOrScheduled() const { return fadeOutTotalTime_ >= 0.0f; }

 private:
  float fadeOutTotalTime_ = -1.0f;
  double fadeOutStartTime_ = -1.0;
  float fadeInTotalTime_ = -1.0f;
  double fadeInStartTime_ = -1.0;
};

}  // namespace Vt::Sonbox
