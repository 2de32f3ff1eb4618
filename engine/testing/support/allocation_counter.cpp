#include "engine/testing/support/allocation_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> gAllAllocations{0};
// Constant-initialised and trivially destructible, so safe to touch from operator new even
// while a thread starts or ends.
thread_local long long tThreadAllocations = 0;

void noteAllocation() noexcept {
  gAllAllocations.fetch_add(1, std::memory_order_relaxed);
  ++tThreadAllocations;
}

void* allocate(std::size_t size) noexcept {
  noteAllocation();
  return std::malloc(size ? size : 1);
}

void* allocateAligned(std::size_t size, std::align_val_t align) noexcept {
  noteAllocation();
  const std::size_t a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}

}  // namespace

namespace engine::testing {

AllocationCounter::AllocationCounter(Threads threads) : threads_(threads), start_(now()) {}

long long AllocationCounter::count() const { return now() - start_; }

void AllocationCounter::restart() { start_ = now(); }

long long AllocationCounter::now() const {
  return threads_ == Threads::All ? gAllAllocations.load(std::memory_order_relaxed) : tThreadAllocations;
}

long long totalAllocations() { return gAllAllocations.load(std::memory_order_relaxed); }

std::string WindowCounts::text() const {
  std::string out = "allocations per window:";
  for (long long c : counts) {
    out += ' ';
    out += std::to_string(c);
  }
  return out;
}

}  // namespace engine::testing

// Every form is replaced so that no pair mixes this malloc with the library's own allocator
// (std::stable_sort's buffer takes the nothrow form, aligned arrays the aligned one). GCC
// cannot see across inlining that both sides are malloc and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  if (void* p = allocateAligned(size, align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return allocateAligned(size, align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
