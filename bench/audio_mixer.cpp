// Mixer render time for one 1024-frame buffer with 16 and 64 playing voices (mono and stereo
// clips, pitched, looping), reported as a share of the buffer's duration (goal under 5 % at 64
// on one core), and the allocations per render (goal 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/testing/support/allocation_counter.h"

namespace {

using engine::audio::ClipData;
using engine::audio::kSampleRate;
using engine::audio::Mixer;

// Builds two seconds of a sine at 44100 Hz, 88200 frames, with the same sample in each channel.
// Samples are interleaved, so frame i of channel ch sits at i * channels + ch, and a stereo clip
// holds 176400 floats.
std::shared_ptr<ClipData> tone(int channels, float hz) {
  auto c = std::make_shared<ClipData>();
  c->channels = channels;
  c->frequency = 44100;
  c->frames = 44100 * 2;
  c->samples.resize(static_cast<std::size_t>(c->frames * channels));
  for (std::int64_t i = 0; i < c->frames; ++i)
    for (int ch = 0; ch < channels; ++ch)
      c->samples[static_cast<std::size_t>(i * channels + ch)] = 0.2f * std::sin(6.2831853f * hz * static_cast<float>(i) / 44100.0f);
  return c;
}

void BM_MixerRender(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  constexpr int kFrames = 1024;
  auto mono = tone(1, 220.0f);
  auto stereo = tone(2, 330.0f);
  Mixer mixer;
  auto& s = mixer.back();
  for (int v = 0; v < voices; ++v) {
    auto& p = s.voices[static_cast<std::size_t>(v)];
    // Even voices play the mono clip and odd ones the stereo clip. The voice gets a raw pointer,
    // so the two shared pointers above must outlive the last render.
    p.clip = (v % 2) ? stereo.get() : mono.get();
    p.playSerial = static_cast<std::uint32_t>(v + 1);
    p.active = true;
    p.loop = true;
    // Source frames to advance per output frame. Voice 0 plays at the clip's own pitch and voice
    // 63 at 1.63 times it, so the voices read at different fractional positions.
    p.step = (1.0 + 0.01 * v) * 44100.0 / kSampleRate;
    p.gainL = 0.3f;
    p.gainR = 0.2f;
  }
  s.voiceCount = voices;
  // The voices were written to the back state; publishing hands them to the renderer, so it has to
  // come before the first render.
  mixer.publish();
  std::vector<float> out(2 * kFrames);
  // One render before the counting starts keeps first-use work out of the figures.
  mixer.render(out.data(), kFrames);
  engine::testing::AllocationCounter allocations;
  long long allocated = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const long long before = allocations.count();
    const auto t0 = std::chrono::steady_clock::now();
    mixer.render(out.data(), kFrames);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    allocated += allocations.count() - before;
    benchmark::DoNotOptimize(out.data());
  }
  const double bufferSeconds = static_cast<double>(kFrames) / kSampleRate;
  state.counters["share_of_buffer_%"] = 100.0 * seconds / static_cast<double>(state.iterations()) / bufferSeconds;
  state.counters["allocs_per_render"] =
      static_cast<double>(allocated) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MixerRender)->Arg(16)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
