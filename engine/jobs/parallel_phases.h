// Chains of short parallel loops run in one fork-join: phase after phase, each index of a
// phase after every index of the phase before. For solvers whose passes depend on each other.
#pragma once
#include <type_traits>

#include "engine/jobs/parallel_for.h"

namespace engine::jobs {

namespace detail {
using PhaseLength = int (*)(void* lengthOf, int phase);
using RunPhaseIndex = void (*)(void* fn, int phase, int index);
void runPhasesNow(int phases, PhaseLength length, void* lengthOf, RunPhaseIndex run, void* fn);

template <class L>
int phaseLength(void* lengthOf, int phase) {
  return (*static_cast<L*>(lengthOf))(phase);
}
template <class F>
void runPhaseIndex(void* fn, int phase, int index) {
  (*static_cast<F*>(fn))(phase, index);
}
}  // namespace detail

// Runs fn(phase, i) for every i in [0, lengthOf(phase)), phase after phase, and returns once all
// have run: no index of a phase starts before every index of the phase before has finished.
// For a chain of short loops: in Tbb mode the calling thread and the workers go through all
// phases in one fork-join, each taking the next index of the current phase and waiting only at
// its end, instead of a fork-join per phase. In Inline mode the calling thread runs them in
// order. An exception from fn stops the run and is rethrown here. Counts as one job.
template <class L, class F>
void parallelPhases(int phases, L&& lengthOf, F&& fn) {
  using Length = std::remove_reference_t<L>;
  using Fn = std::remove_reference_t<F>;
  detail::runPhasesNow(phases < 0 ? 0 : phases, &detail::phaseLength<Length>,
                       const_cast<void*>(static_cast<const void*>(&lengthOf)), &detail::runPhaseIndex<Fn>,
                       const_cast<void*>(static_cast<const void*>(&fn)));
}

}  // namespace engine::jobs
