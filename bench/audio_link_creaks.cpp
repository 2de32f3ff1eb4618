// The bridge creaks' per-frame pass: picking the three most loaded unbroken links from the
// solver's break factors, for 300 and 3000 links; time per frame as a share of a 60 Hz frame
// and the allocations per pass (goal 0).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/entities/link_creak_sound.h"
#include "engine/testing/support/allocation_counter.h"

namespace {

using Vt::GameSDK::Audio::LinkCreakSound;

void BM_MostLoadedLinks(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<float> factors(n);
  std::unique_ptr<bool[]> broken(new bool[n]());
  std::uint32_t s = 7;
  for (std::size_t i = 0; i < n; ++i) {
    s = s * 1664525u + 1013904223u;
    factors[i] = static_cast<float>(s >> 8) / 16777216.0f * 2.0f - 1.0f;
    broken[i] = (s & 0x3f) == 0;
  }
  std::array<LinkCreakSound::Watched, LinkCreakSound::kWatched> out{};
  engine::testing::AllocationCounter allocations;
  long long allocated = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const long long before = allocations.count();
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(LinkCreakSound::mostLoaded(factors, {broken.get(), n}, out));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    allocated += allocations.count() - before;
    benchmark::DoNotOptimize(out.data());
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["share_of_frame_%"] = 100.0 * seconds / iterations / (1.0 / 60.0);
  state.counters["allocs_per_pass"] = static_cast<double>(allocated) / iterations;
}
BENCHMARK(BM_MostLoadedLinks)->Arg(300)->Arg(3000);

}  // namespace

BENCHMARK_MAIN();
