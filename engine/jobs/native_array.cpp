/*
 * Supplies uninitialised blocks aligned to 64 bytes; NativeArray zero-fills them itself.
 */
#include "engine/jobs/native_array.h"

#include <new>

namespace engine::detail {

namespace {
constexpr std::align_val_t kAlignment{64};
}

void* allocateNativeMemory(std::size_t bytes) { return ::operator new(bytes, kAlignment); }

// Memory from aligned new needs the matching aligned delete.
void freeNativeMemory(void* memory) noexcept { ::operator delete(memory, kAlignment); }

}  // namespace engine::detail
