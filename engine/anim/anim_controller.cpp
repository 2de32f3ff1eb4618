/*
 * Looks up states and parameters by name in a controller graph and decides which clip a state
 * plays. An override controller copies the graph of its base once, at construction, but asks the
 * base for the clip on each lookup and then applies its own replacements.
 */
#include "engine/anim/anim_controller.h"

#include <algorithm>

#include "engine/base/exceptions.h"

namespace engine {

int AnimController::stateIndex(std::string_view stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

// An entry name that matches no state falls back to the first state, so -1 comes back only when
// there are no states.
int AnimController::entryIndex() const {
  if (states.empty()) return -1;
  if (entryState.empty()) return 0;
  const int i = stateIndex(entryState);
  return i < 0 ? 0 : i;
}

const AnimParameter* AnimController::findParameter(std::string_view paramName) const {
  for (const auto& p : parameters)
    if (p.name == paramName) return &p;
  return nullptr;
}

AnimOverrideController::AnimOverrideController(std::shared_ptr<const AnimController> base) : base_(std::move(base)) {
  if (!base_) throw ArgumentNullError("base");
  name = base_->name;
  parameters = base_->parameters;
  states = base_->states;
  transitions = base_->transitions;
  entryState = base_->entryState;
}

void AnimOverrideController::setOverride(const std::shared_ptr<const AnimClip>& original,
                                         std::shared_ptr<const AnimClip> replacement) {
  // Dropping the old entry first keeps one replacement per original, and is all a null replacement
  // needs.
  std::erase_if(overrides_, [&](const auto& o) { return o.first == original; });
  if (replacement) overrides_.push_back({original, std::move(replacement)});
}

std::shared_ptr<const AnimClip> AnimOverrideController::clipOf(const AnimState& state) const {
  // The base may override too (an override of an override).
  std::shared_ptr<const AnimClip> clip = base_->clipOf(state);
  // Keys are compared with the clip the base yields, not with state.clip: if the base turns A into
  // B, an override here must be keyed on B. The result is not looked up again.
  for (const auto& o : overrides_)
    if (o.first == clip) return o.second;
  return clip;
}

}  // namespace engine
