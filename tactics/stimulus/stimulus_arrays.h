// Growable per-step scratch for perception jobs: keeps its memory between steps so that a
// steady step allocates nothing, and zero-fills the part a step uses.
#pragma once
#include <cstring>

#include "engine/jobs/native_array.h"

namespace Morn::StimulusSystem {

template <class T>
void prepareStepArray(engine::NativeArray<T>& array, int length) {
  if (array.length() < length) {
    // Room to grow a little so that a few more registrants do not reallocate every step.
    const int grown = length + length / 2 + 8;
    array = engine::NativeArray<T>(grown, engine::Allocator::TempJob);
  } else if (length > 0) {
    std::memset(static_cast<void*>(array.data()), 0, sizeof(T) * static_cast<std::size_t>(length));
  }
}

}  // namespace Morn::StimulusSystem
