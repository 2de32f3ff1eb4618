/*
 * Replaces the global operator new and delete so that allocations can be counted, over the process
 * and per thread, and their call stacks sampled on request. The new forms end in allocate() or
 * allocateAligned(), which report to noteAllocation() and, while gTracing is set, to
 * traceAllocation(). A counter is only a start value subtracted from a running total. A trace runs
 * from start(), can be paused with stop() and resume(), and ends in report(), which turns the
 * sampled addresses into names and groups equal stacks.
 */
#include "engine/testing/support/allocation_counter.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <set>

namespace {

// Counts requests only: frees are not subtracted and sizes are not kept, so it does not go down.
std::atomic<long long> gAllAllocations{0};
// Constant-initialised and trivially destructible, so safe to touch from operator new even
// while a thread starts or ends.
thread_local long long tThreadAllocations = 0;

// The trace's room: fixed, so that recording a sample allocates nothing.
constexpr int kTraceDepth = 28;
// 16384 samples. Further allocations still raise gTraceSeen, but their stacks are not kept.
constexpr int kTraceSamples = 1 << 14;
struct TraceSample {
  std::array<void*, kTraceDepth> frames;
  int depth;
  long long stamp;
};
std::atomic<bool> gTracing{false};
// The next free slot. It keeps growing past the end of gTrace, so a reader has to cap it.
std::atomic<int> gTraceNext{0};
std::atomic<long long> gTraceSeen{0};
std::atomic<long long> gTraceStamp{0};
TraceSample gTrace[kTraceSamples];
// backtrace() may allocate (its first call loads the unwinder): those allocations are not traced.
thread_local bool tInTrace = false;

void traceAllocation() noexcept {
  // The flag is per thread: an allocation made by backtrace() returns here instead of recursing,
  // while other threads go on sampling.
  if (tInTrace) return;
  tInTrace = true;
  gTraceSeen.fetch_add(1, std::memory_order_relaxed);
  // The atomic increment gives each caller a slot of its own, so samples are written without a
  // lock.
  const int i = gTraceNext.fetch_add(1, std::memory_order_relaxed);
  if (i < kTraceSamples) {
    gTrace[i].depth = backtrace(gTrace[i].frames.data(), kTraceDepth);
    gTrace[i].stamp = gTraceStamp.load(std::memory_order_relaxed);
  }
  tInTrace = false;
}

void noteAllocation() noexcept {
  // Relaxed order is enough, since the number does not publish any other data.
  gAllAllocations.fetch_add(1, std::memory_order_relaxed);
  ++tThreadAllocations;
  if (gTracing.load(std::memory_order_relaxed)) [[unlikely]]
    traceAllocation();
}

void* allocate(std::size_t size) noexcept {
  noteAllocation();
  // malloc(0) may return null, which the throwing operator new would take for a failure, so at
  // least one byte is requested.
  return std::malloc(size ? size : 1);
}

void* allocateAligned(std::size_t size, std::align_val_t align) noexcept {
  noteAllocation();
  // Adding a - 1 before the division rounds up: 40 bytes at alignment 32 give 71 / 32 = 2, so 64
  // bytes are requested.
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
  // Unless all threads are counted, this reads the calling thread's own number. Such a counter
  // must be read on the thread that started it, or the difference mixes two unrelated totals.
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

bool AllocationTrace::requested() {
  const char* v = std::getenv("GAME_ALLOC_TRACE");
  // Any value other than an empty one or exactly "0" turns the trace on, so "1" and "no" both do.
  return v && *v && std::strcmp(v, "0") != 0;
}

void AllocationTrace::start() {
  void* warm[4];
  // Keeps the warm-up's own allocations out of the samples, even when tracing is already on.
  tInTrace = true;
  (void)backtrace(warm, 4);  // loads the unwinder now, not inside a traced allocation
  tInTrace = false;
  // Setting the slot back to 0 drops the earlier samples, because report() reads only the slots
  // below it.
  gTraceNext.store(0, std::memory_order_relaxed);
  gTraceSeen.store(0, std::memory_order_relaxed);
  gTracing.store(true, std::memory_order_release);
}

void AllocationTrace::stop() { gTracing.store(false, std::memory_order_release); }

// Unlike start(), this keeps the samples and counts gathered so far and adds to them.
void AllocationTrace::resume() { gTracing.store(true, std::memory_order_release); }

void AllocationTrace::setStamp(long long stamp) { gTraceStamp.store(stamp, std::memory_order_relaxed); }

namespace {

std::string demangled(const char* name) {
  int status = 0;
  // The result is a malloc buffer, hence the free() below. On failure it is null, the raw name is
  // used, and free() ignores the null.
  char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = status == 0 && d ? d : name;
  std::free(d);
  return out;
}

// Function names of return addresses: addr2line over each module's symbol table, else the
// dynamic symbol dladdr finds.
std::map<void*, std::string> symbolize(const std::set<void*>& addresses) {
  std::map<void*, std::string> names;
  std::map<std::string, std::vector<std::pair<void*, std::uintptr_t>>> byModule;
  for (void* a : addresses) {
    Dl_info info{};
    if (!dladdr(a, &info) || !info.dli_fname) {
      names[a] = "??";
      continue;
    }
    // A first answer, which the name from addr2line replaces when it finds one.
    if (info.dli_sname) names[a] = demangled(info.dli_sname);
    // A return address points after the call; one byte back is inside it.
    const auto offset = reinterpret_cast<std::uintptr_t>(a) - reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
    std::string module = info.dli_fname;
    if (module.empty() || module.find('/') == std::string::npos) module = "/proc/self/exe";
    byModule[module].emplace_back(a, offset);
  }
  for (auto& [module, list] : byModule) {
    // One run per module takes all its addresses, which saves a process for each address.
    std::string command = "addr2line -f -C -e '" + module + "'";
    for (auto& [a, offset] : list) {
      char hex[32];
      std::snprintf(hex, sizeof hex, " 0x%zx", static_cast<std::size_t>(offset));
      command += hex;
    }
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) continue;
    char line[4096];
    // With -f the tool prints two lines per address, the function and then the source position, in
    // the order of the arguments. Walking the same list again pairs the answers with their
    // addresses, so both lines must be read even though the second is not used.
    for (auto& [a, offset] : list) {
      if (!std::fgets(line, sizeof line, pipe)) break;
      std::string fn = line;
      if (!fn.empty() && fn.back() == '\n') fn.pop_back();
      if (!std::fgets(line, sizeof line, pipe)) break;  // the file:line
      // With no name from either source, the file name and the decimal offset stand in: offset
      // 4095 in /usr/lib/libx.so becomes "libx.so+4095".
      if (fn != "??") names[a] = fn;
      else if (!names.count(a)) names[a] = module.substr(module.rfind('/') + 1) + "+" + std::to_string(offset);
    }
    pclose(pipe);
  }
  return names;
}

bool counterFrame(const std::string& name) {
  return name.rfind("operator new", 0) == 0 || name.find("::allocate(") != std::string::npos ||
         name.find("traceAllocation") != std::string::npos || name.find("noteAllocation") != std::string::npos ||
         name.rfind("malloc", 0) == 0;
}

}  // namespace

std::string AllocationTrace::report(const std::string& title, int top, int frames) {
  // The maps and strings built here allocate through the operators below and would add samples of
  // their own, so tracing pauses and goes back to its earlier state at the end.
  const bool was = gTracing.exchange(false);
  // After 20000 traced allocations the slot counter says 20000, but only 16384 samples exist.
  const int n = std::min(gTraceNext.load(), kTraceSamples);
  std::set<void*> addresses;
  for (int i = 0; i < n; ++i)
    for (int f = 0; f < gTrace[i].depth; ++f) addresses.insert(gTrace[i].frames[static_cast<std::size_t>(f)]);
  const auto names = symbolize(addresses);
  // Stacks as their function names, the counter's own frames left out.
  struct Group {
    int count = 0;
    std::vector<long long> stamps;  // distinct, in order
  };
  std::map<std::vector<std::string>, Group> groups;
  for (int i = 0; i < n; ++i) {
    std::vector<std::string> stack;
    for (int f = 0; f < gTrace[i].depth && static_cast<int>(stack.size()) < frames; ++f) {
      const std::string& name = names.at(gTrace[i].frames[static_cast<std::size_t>(f)]);
      // Only leading frames are skipped, and they do not use up the frame limit. Once a real
      // caller is stored, later frames stay whatever their name.
      if (stack.empty() && counterFrame(name)) continue;
      stack.push_back(name);
    }
    Group& g = groups[stack];
    ++g.count;
    // Only the last stamp is compared, so a run of equal ones collapses: 3, 3, 5 is stored as 3,
    // 5.
    if (g.stamps.empty() || g.stamps.back() != gTrace[i].stamp) g.stamps.push_back(gTrace[i].stamp);
  }
  std::vector<std::pair<const Group*, const std::vector<std::string>*>> order;
  // Pointers to map elements stay valid here, as nothing is added to the map any more.
  for (auto& [stack, group] : groups) order.emplace_back(&group, &stack);
  // Highest count first; stacks with equal counts keep the map's order, so equal data gives equal
  // text.
  std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first->count > b.first->count; });
  std::string out = "allocation trace: " + title + ": " + std::to_string(gTraceSeen.load()) + " allocations, " +
                    std::to_string(n) + " sampled, " + std::to_string(order.size()) + " stacks\n";
  for (int g = 0; g < static_cast<int>(order.size()) && g < top; ++g) {
    const Group& group = *order[static_cast<std::size_t>(g)].first;
    out += "  " + std::to_string(group.count) + "x at";
    for (std::size_t k = 0; k < group.stamps.size() && k < 16; ++k) out += ' ' + std::to_string(group.stamps[k]);
    if (group.stamps.size() > 16) out += " ...";
    out += '\n';
    for (const std::string& f : *order[static_cast<std::size_t>(g)].second) out += "      " + f + "\n";
  }
  if (was) gTracing.store(true);
  return out;
}

}  // namespace engine::testing

// Every form is replaced so that no pair mixes this malloc with the library's own allocator
// (std::stable_sort's buffer takes the nothrow form, aligned arrays the aligned one). GCC
// cannot see across inlining that both sides are malloc and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  // The allocation helpers report failure as null. The throwing forms turn that into bad_alloc,
  // while the nothrow forms pass it on.
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
// Goes through the single-object form, so an array is counted once.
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
// The delete forms all end in free(), which takes memory from both malloc and aligned_alloc, so
// size and alignment can be ignored.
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
