// Animators that a visibility starts when it shows or hides its children: sync behaviours
// whose step is one animation. The high frame rate is held exactly while one plays. The
// generic kinds fire the trigger "emerge" or "vanish" on the object's animation state
// machine; the clips report their end through the messages EmergeAnimationFinished and
// VanishAnimationFinished.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/anim_controller.h"
#include "framework/lifecycle/sync_initialization_behaviour.h"

namespace engine {
class AnimStateMachine;
}

namespace Vt::Essentials {

class AVisibilityAnimator : public SyncInitializationBehaviour {
  ENGINE_TYPE(AVisibilityAnimator, "Vt.Essentials.AVisibilityAnimator", SyncInitializationBehaviour)

 public:
  // Seconds of real time a visibility waits before it starts this animator.
  float delay = 0.0f;

  AVisibilityAnimator() = default;
  AVisibilityAnimator(const AVisibilityAnimator& o) : SyncInitializationBehaviour(o), delay(o.delay) {}

  bool playing() const { return playing_; }
  // Starts the step in mode Auto without host (remembered until the start-up is done).
  void startAnimation();
  virtual void skip() {}
  // Ends playing, resets the step and drops the pending end handlers without calling them.
  virtual void stopAnimation();

  // One-shot: called at the next end of an animation, then forgotten.
  void addOnNextAnimationEnded(std::function<void()> handler) { onNextAnimationEnded_.push_back(std::move(handler)); }
  std::size_t onNextAnimationEndedCount() const { return onNextAnimationEnded_.size(); }

  static void reflect(engine::TypeBuilder<AVisibilityAnimator>& t);

 protected:
  // Ends playing and calls the end handlers once.
  virtual void animationFinished();
  void setPlaying(bool playing);
  void onEnableEx() override;
  void onDisableEx() override;
  void onDestroyEx() override;

 private:
  bool playing_ = false;
  std::vector<std::function<void()>> onNextAnimationEnded_;
};

class AVisibilityAnimator_Generic : public AVisibilityAnimator {
  ENGINE_TYPE(AVisibilityAnimator_Generic, "Vt.Essentials.AVisibilityAnimator_Generic", AVisibilityAnimator)

 public:
  // None disables the animator (its step finishes at once).
  std::shared_ptr<const engine::AnimController> controller;

  AVisibilityAnimator_Generic() = default;
  AVisibilityAnimator_Generic(const AVisibilityAnimator_Generic& o) : AVisibilityAnimator(o), controller(o.controller) {}

  engine::AnimStateMachine* animator() const;
  static void reflect(engine::TypeBuilder<AVisibilityAnimator_Generic>& t);

 protected:
  engine::Routine awakeEx() override;
  engine::Routine sync(SyncMode mode) override;
  virtual void startSync() {}
  // Resets and sets the trigger, then advances by zero so the transition is taken now.
  void fireTrigger(const char* trigger);

 private:
  engine::Ref<engine::AnimStateMachine> animator_;
};

class EmergeVisibilityAnimator : public AVisibilityAnimator_Generic {
  ENGINE_TYPE(EmergeVisibilityAnimator, "Vt.Essentials.EmergeVisibilityAnimator", AVisibilityAnimator_Generic)

 public:
  static constexpr const char* kTrigger = "emerge";
  // Called by the emerge clip's end event.
  virtual void emergeAnimationFinished() { animationFinished(); }
  static void reflect(engine::TypeBuilder<EmergeVisibilityAnimator>& t);

 protected:
  void startSync() override { fireTrigger(kTrigger); }
};

class VanishVisibilityAnimator : public AVisibilityAnimator_Generic {
  ENGINE_TYPE(VanishVisibilityAnimator, "Vt.Essentials.VanishVisibilityAnimator", AVisibilityAnimator_Generic)

 public:
  static constexpr const char* kTrigger = "vanish";
  // Called by the vanish clip's end event.
  virtual void vanishAnimationFinished() { animationFinished(); }
  static void reflect(engine::TypeBuilder<VanishVisibilityAnimator>& t);

 protected:
  void startSync() override { fireTrigger(kTrigger); }
};

}  // namespace Vt::Essentials
