// The one fixed table of humanoid state changes, shared by all humanoids: from a state, an
// event leads to exactly one next state, or to none (the event is then refused).
#pragma once
#include <array>
#include <span>

#include "entities/humanoid/humanoid_state.h"

namespace Morn::Entities::Humanoid {

struct ConsistentStateTransition {
  HumanoidState source;
  HumanoidState destination;
  TransitionEvent transitionEvent = TransitionEvent::BecameAirborne;

  ConsistentStateTransition() = default;
  ConsistentStateTransition(HumanoidState source_, HumanoidState destination_, TransitionEvent event)
      : source(source_), destination(destination_), transitionEvent(event) {}
};

struct ConsistentStateTransitions {
  static constexpr std::size_t kRowCount = 47;

  // The rows in table order.
  [[nodiscard]] static std::span<const ConsistentStateTransition> consistentStateTransitions();

  // The first row (in table order) leaving `state` on `transitionEvent`: true and that row, or
  // false and a zeroed row.
  [[nodiscard]] static bool tryGet(const HumanoidState& state, TransitionEvent transitionEvent,
                                   ConsistentStateTransition& consistentStateTransition);
};

}  // namespace Morn::Entities::Humanoid
