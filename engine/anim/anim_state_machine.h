// Per-object animation state machine: runs an animation controller (replaceable at run time),
// holds its parameter values, takes transitions, plays the current state's clip onto its
// object and delivers the clip's events. Advances by delta x speed each frame; update(dt)
// advances by hand (update(0) takes a pending transition at once). Enabling (also the
// object's re-activation) returns it to the entry state with default parameters.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_controller.h"
#include "engine/core/host_behaviour.h"

namespace engine {

class AnimStateMachine : public HostBehaviour {
  ENGINE_TYPE(AnimStateMachine, "Engine.AnimStateMachine", HostBehaviour)

 public:
  static void reflect(TypeBuilder<AnimStateMachine>& t);

  struct StateInfo {
    std::string name;            // empty without controller
    float time = 0.0f;           // seconds in the state
    float normalizedTime = 0.0f; // time / clip length (1 for an empty clip); grows past 1
    float length = 0.0f;
    bool loop = false;
  };

  AnimStateMachine() = default;
  AnimStateMachine(const AnimStateMachine&) = default;

  const std::shared_ptr<const AnimController>& controller() const { return controller_; }
  // Installs the controller and returns to its entry state with default parameters.
  void setController(std::shared_ptr<const AnimController> controller);

  void setFloat(std::string_view name, float value);
  void setInt(std::string_view name, int value);
  void setBool(std::string_view name, bool value);
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  float getFloat(std::string_view name) const;
  int getInt(std::string_view name) const;
  // Bools and triggers.
  bool getBool(std::string_view name) const;
  bool hasParameter(std::string_view name) const;

  float speed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed; }

  // Takes at most one transition, then advances the current state by dt (x state speed).
  void update(float dt);
  StateInfo currentState() const;
  bool isInState(std::string_view name) const { return currentState().name == name; }
  // Back to the entry state with default parameters.
  void reset();

 protected:
  void onEnable() override;
  void onFrame() override;

 private:
  struct Value {
    std::string name;
    AnimParamType type;
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  Value* find(std::string_view name, AnimParamType wanted, bool boolOrTrigger = false);
  const Value* find(std::string_view name) const;
  bool conditionHolds(const AnimCondition& c) const;
  bool transitionReady(const AnimTransition& t) const;
  void enter(int state);
  const AnimState* state() const;

  std::shared_ptr<const AnimController> controller_;
  std::vector<Value> values_;
  float speed_ = 1.0f;
  int current_ = -1;
  float time_ = 0.0f;
  float eventsUpTo_ = -1.0f;  // play time up to which events were delivered (-1: none yet)
  std::uint64_t generation_ = 0;  // bumps whenever the state or controller changes
};

}  // namespace engine
