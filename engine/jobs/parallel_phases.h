// Chains of short parallel loops run in one fork-join: phase after phase, each index of a
// phase after every index of the phase before (or only after those it names). For solvers
// whose passes depend on each other.
#pragma once
#include <type_traits>

#include "engine/jobs/parallel_for.h"

namespace engine::jobs {

// Indices [first, end) of the phase before.
struct PhaseIndexRange {
  int first = 0;
  int end = 0;
};

namespace detail {
using PhaseLength = int (*)(void* lengthOf, int phase);
using RunPhaseIndex = void (*)(void* fn, int phase, int index);
using PhaseDepends = PhaseIndexRange (*)(void* dependsOn, int phase, int index);
void runPhasesNow(int phases, PhaseLength length, void* lengthOf, PhaseDepends depends, void* dependsOn,
                  RunPhaseIndex run, void* fn);

template <class L>
int phaseLength(void* lengthOf, int phase) {
  return (*static_cast<L*>(lengthOf))(phase);
}
template <class D>
PhaseIndexRange phaseDepends(void* dependsOn, int phase, int index) {
  return (*static_cast<D*>(dependsOn))(phase, index);
}
template <class F>
void runPhaseIndex(void* fn, int phase, int index) {
  (*static_cast<F*>(fn))(phase, index);
}
}  // namespace detail

// Runs fn(phase, i) for every i in [0, lengthOf(phase)), phase after phase, and returns once all
// have run: no index of a phase starts before every index of the phase before has finished.
// For a chain of short loops: in Tbb mode the calling thread and a team of helper threads (as
// many as the job system's thread limit and the current TBB arena allow) go through all phases
// in one fork-join, each taking the next index of the current phase and waiting only at its
// end, instead of a fork-join per phase. In Inline mode the calling thread runs them in order.
// An exception from fn stops the run and is rethrown here. Counts as one job.
template <class L, class F>
void parallelPhases(int phases, L&& lengthOf, F&& fn) {
  using Length = std::remove_reference_t<L>;
  using Fn = std::remove_reference_t<F>;
  detail::runPhasesNow(phases < 0 ? 0 : phases, &detail::phaseLength<Length>,
                       const_cast<void*>(static_cast<const void*>(&lengthOf)), nullptr, nullptr,
                       &detail::runPhaseIndex<Fn>, const_cast<void*>(static_cast<const void*>(&fn)));
}

// The same, but index i of phase p > 0 waits only for the indices dependsOn(p, i) of phase
// p - 1 and for every phase before p - 1: a participant goes on into the next phase while
// others finish this one, instead of waiting at each phase end. dependsOn must name every index
// of phase p - 1 whose outputs i reads or whose inputs i overwrites.
template <class L, class D, class F>
void parallelPhases(int phases, L&& lengthOf, D&& dependsOn, F&& fn) {
  using Length = std::remove_reference_t<L>;
  using Depends = std::remove_reference_t<D>;
  using Fn = std::remove_reference_t<F>;
  detail::runPhasesNow(phases < 0 ? 0 : phases, &detail::phaseLength<Length>,
                       const_cast<void*>(static_cast<const void*>(&lengthOf)), &detail::phaseDepends<Depends>,
                       const_cast<void*>(static_cast<const void*>(&dependsOn)), &detail::runPhaseIndex<Fn>,
                       const_cast<void*>(static_cast<const void*>(&fn)));
}

}  // namespace engine::jobs
