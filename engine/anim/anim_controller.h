// Animation controller asset: parameters, states with clips and the transitions between them
// (crossfades are not blended: a transition switches at once). The override controller
// reuses a base controller's graph with some clips replaced.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_clip.h"

namespace engine {

enum class AnimParamType { Float, Int, Bool, Trigger };

struct AnimParameter {
  std::string name;
  AnimParamType type = AnimParamType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;  // also the initial trigger state
};

enum class AnimConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimCondition {
  AnimConditionMode mode = AnimConditionMode::If;
  std::string parameter;
  float threshold = 0.0f;
};

struct AnimState {
  std::string name;
  std::shared_ptr<const AnimClip> clip;
  float speed = 1.0f;
};

struct AnimTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalized time of the source state
  float duration = 0.0f;  // kept for reference; switching is immediate
};

class AnimController {
 public:
  AnimController() = default;
  virtual ~AnimController() = default;
  AnimController(const AnimController&) = default;
  AnimController& operator=(const AnimController&) = default;

  std::string name;
  std::vector<AnimParameter> parameters;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  std::string entryState;  // empty: the first state

  int stateIndex(std::string_view stateName) const;
  int entryIndex() const;
  const AnimParameter* findParameter(std::string_view paramName) const;
  // The clip a state plays (overrides substitute theirs).
  virtual std::shared_ptr<const AnimClip> clipOf(const AnimState& state) const { return state.clip; }
};

class AnimOverrideController : public AnimController {
 public:
  explicit AnimOverrideController(std::shared_ptr<const AnimController> base);

  // Plays `replacement` wherever the base plays `original`; a null replacement removes the
  // override.
  void setOverride(const std::shared_ptr<const AnimClip>& original, std::shared_ptr<const AnimClip> replacement);
  const std::shared_ptr<const AnimController>& base() const { return base_; }
  std::shared_ptr<const AnimClip> clipOf(const AnimState& state) const override;

 private:
  std::shared_ptr<const AnimController> base_;
  std::vector<std::pair<std::shared_ptr<const AnimClip>, std::shared_ptr<const AnimClip>>> overrides_;
};

}  // namespace engine
