// An animator that plays a timeline asset on the object's timeline player from time 0 and
// finishes when the player stops; on interrupt or skip it can show the end pose.
#pragma once
#include <memory>

#include "engine/anim/timeline.h"
#include "framework/ui/visibility/visibility_animator.h"

namespace engine {
class TimelinePlayer;
}

namespace Vt::Essentials {

class VisibilityAnimator_Timeline : public AVisibilityAnimator {
  ENGINE_TYPE(VisibilityAnimator_Timeline, "Vt.Essentials.VisibilityAnimator_Timeline", AVisibilityAnimator)

 public:
  // None makes the animator finish at once.
  std::shared_ptr<const engine::Timeline> reel;
  bool evaluateLastFrameOnInterrupt = false;
  bool evaluateLastFrameOnSkip = false;

  VisibilityAnimator_Timeline() = default;
  VisibilityAnimator_Timeline(const VisibilityAnimator_Timeline& o)
      : AVisibilityAnimator(o),
        reel(o.reel),
        evaluateLastFrameOnInterrupt(o.evaluateLastFrameOnInterrupt),
        evaluateLastFrameOnSkip(o.evaluateLastFrameOnSkip) {}

  engine::TimelinePlayer* reelDeck() const;
  void skip() override;
  void stopAnimation() override;

  static void reflect(engine::TypeBuilder<VisibilityAnimator_Timeline>& t);

 protected:
  void onCreate() override;
  void onEnableEx() override;
  void onDisableEx() override;
  engine::Routine sync(SyncMode mode) override;

 private:
  void stoppedCallback(engine::TimelinePlayer& director);
  void tryEvaluateLastFrame();

  engine::Ref<engine::TimelinePlayer> reelDeck_;
  bool subscribed_ = false;
};

}  // namespace Vt::Essentials
