/*
 * Compares transitions as patterns and builds the two patterns that leave the old state open.
 * Equality needs the same layer text, then hands each side's selector and state to one symmetric
 * helper, so a pattern may stand on either side of ==. The factories answer a blank layer with an
 * error log and the default transition, whose valid() is false.
 */
#include "framework/states/layer_state_transition.h"

#include "engine/base/log.h"

namespace Vt::Essentials {

namespace {
using Sel = LayerStateTransition::StateSelector;

// Matching is not transitive: Specific "A" matches Any and Any matches Specific "B", yet "A" and
// "B" do not match. Specific "A" against AnyBut "B" is true, against AnyBut "A" false.
bool sideMatches(Sel a, const std::string& sa, Sel b, const std::string& sb) {
  if (a == Sel::Any && b == Sel::Any) return true;
  if (a == b) return sa == sb;  // Specific/Specific, AnyBut/AnyBut
  if (a == Sel::Any || b == Sel::Any) {
    const Sel other = a == Sel::Any ? b : a;
    if (other == Sel::Specific) return true;
    return sa != sb;  // Any against AnyBut: the Any side carries the empty state
  }
  return sa != sb;  // Specific against AnyBut
}
}  // namespace

bool operator==(const LayerStateTransition& a, const LayerStateTransition& b) {
  return a.Layer == b.Layer && sideMatches(a._stateFromSelector, a.StateFrom, b._stateFromSelector, b.StateFrom) &&
         sideMatches(a._stateToSelector, a.StateTo, b._stateToSelector, b.StateTo);
}

LayerStateTransition LayerStateTransition::fromAnyToSpecific(const LayerState& ls) {
  if (detail::isNullOrWhiteSpace(ls.Layer)) {
    engine::Log::error(
        "[LayerStateTransition] Tried to create LayerStateTransition.FromAnyToSpecific from LayerState without "
        "layer set!");
    return {};
  }
  return LayerStateTransition(ls.Layer, Sel::Any, Sel::Specific, "", ls.State);
}

LayerStateTransition LayerStateTransition::fromAnyToAnyBut(const LayerState& ls) {
  if (detail::isNullOrWhiteSpace(ls.Layer)) {
    engine::Log::error(
        "[LayerStateTransition] Tried to create LayerStateTransition.FromAnyToAnyBut from LayerState without "
        "layer set!");
    return {};
  }
  return LayerStateTransition(ls.Layer, Sel::Any, Sel::AnyBut, "", ls.State);
}

std::string LayerStateTransition::describe() const { return Layer + ": " + StateFrom + " -> " + StateTo; }

}  // namespace Vt::Essentials
