/*
 * Passes snapshots between two threads through three buffers and mixes their voices to stereo.
 * publish swaps the filled back buffer with middle_ and render swaps middle_ with its front
 * buffer, so neither side waits for the other. render then starts, seeks or advances the voices in
 * runtime_, which only it and mixVoice touch, adds their samples into out, and stores positions
 * and serials in feedback_ for the main thread.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::audio {

namespace {
// Buffer indices 0 to 2 fit in two bits, so 4 is free as a flag: 6 means buffer 2, not yet taken.
constexpr int kFresh = 4;
}

Mixer::Mixer() {
  for (auto& b : buffers_) b = std::make_unique<Snapshot>();
}

void Mixer::publish() {
  Snapshot& filled = *buffers_[back_];
  filled.serial = ++publishedSerial_;
  const int old = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel);
  const int next = old & ~kFresh;
  // The next back buffer starts as a copy so callers only change what changed; voices never
  // used are default in every buffer, so only the used ones are copied.
  voicesUsed_ = std::clamp(std::max(voicesUsed_, filled.voiceCount), 0, kMaxVoices);
  // The audio thread may already hold filled, but both sides only read it. Copying up to
  // voicesUsed_, not voiceCount, carries cleared voices over too, so no stale one returns when the
  // count grows.
  Snapshot& copy = *buffers_[next];
  std::copy_n(filled.voices.begin(), voicesUsed_, copy.voices.begin());
  copy.voiceCount = filled.voiceCount;
  copy.masterGain = filled.masterGain;
  copy.serial = filled.serial;
  back_ = next;
}

void Mixer::render(float* out, int frames) {
  if (frames <= 0) return;
  // Without this check, a swap with nothing new would bring back an older snapshot.
  if (middle_.load(std::memory_order_acquire) & kFresh) {
    const int old = middle_.exchange(front_, std::memory_order_acq_rel);
    front_ = old & ~kFresh;
  }
  const Snapshot& s = *buffers_[front_];
  consumedSerial_.store(s.serial, std::memory_order_release);
  if (out) std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
  const std::int64_t dspStart = dspFrames_.load(std::memory_order_relaxed);
  for (int v = 0; v < s.voiceCount; ++v) {
    const VoiceParams& p = s.voices[static_cast<std::size_t>(v)];
    if (p.playSerial == 0 || !p.clip) continue;
    Runtime& rt = runtime_[static_cast<std::size_t>(v)];
    VoiceFeedback& fb = feedback_[static_cast<std::size_t>(v)];
    // A new play adopts the current seekSerial, so an earlier seek is not applied over
    // startPosition, and begins at its target gain instead of ramping from the previous sound.
    if (rt.serial != p.playSerial) {
      rt = Runtime{};
      rt.serial = p.playSerial;
      rt.seekSerial = p.seekSerial;
      rt.position = p.startPosition;
      rt.lastL = p.gainL;
      rt.lastR = p.gainR;
    }
    if (rt.seekSerial != p.seekSerial) {
      rt.seekSerial = p.seekSerial;
      rt.position = p.seekPosition;
      rt.ended = false;
    }
    if (p.active && !rt.ended) {
      int from = 0;
      if (!rt.started) {
        // With dspStart 1000 and 512 frames, startFrame 1200 begins at offset 200, 1512 waits for
        // a later block, and a past frame begins at 0.
        if (p.startFrame >= dspStart + frames) {
          from = frames;
        } else {
          from = static_cast<int>(std::max<std::int64_t>(0, p.startFrame - dspStart));
          rt.started = true;
          fb.startedSerial.store(rt.serial, std::memory_order_release);
        }
      }
      if (from < frames) mixVoice(p, rt, out, from, frames);
    }
    fb.position.store(rt.position, std::memory_order_relaxed);
    fb.seekSerial.store(rt.seekSerial, std::memory_order_relaxed);
    // Stored after position and seekSerial with release order, so a reader that acquires this
    // serial also sees those two.
    fb.serial.store(rt.serial, std::memory_order_release);
    if (rt.ended) fb.endedSerial.store(rt.serial, std::memory_order_release);
  }
  const float master = s.masterGain;
  if (out)
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
  dspFrames_.store(dspStart + frames, std::memory_order_release);
}

void Mixer::mixVoice(const VoiceParams& p, Runtime& rt, float* out, int from, int frames) {
  const ClipData& c = *p.clip;
  const std::int64_t n = c.frames;
  if (n <= 0) {
    rt.ended = !p.loop;
    return;
  }
  const int ch = c.channels;
  const double len = static_cast<double>(n);
  double pos = rt.position;
  if (pos < 0.0) pos = 0.0;
  if (!out) {
    // Nobody listens: only the position moves, by the same sums as when mixing.
    for (int i = from; i < frames; ++i) {
      if (pos >= len) {
        if (!p.loop) {
          rt.ended = true;
          break;
        }
        pos = std::fmod(pos, len);
      }
      pos += p.step;
    }
    rt.lastL = p.gainL;
    rt.lastR = p.gainR;
    rt.position = pos;
    return;
  }
  // A gain change ramps over this block so volume steps do not click.
  const int count = frames - from;
  // A streamed clip is decoded here as far as this block reads (all of it when it wraps).
  if (c.stream) {
    // The two extra frames cover the interpolation neighbour: pos 10, 4 frames and step 0.5 decode
    // up to 14, while the last frame read is 12.
    const double last = pos + static_cast<double>(count) * p.step + 2.0;
    c.decodeTo(last >= len ? n : static_cast<std::int64_t>(last));
  }
  const float* s = c.samples.data();
  // From 0 to 1 over 4 frames the gains are 0.25, 0.5, 0.75 and 1, as the step is added before
  // use.
  const float dl = (p.gainL - rt.lastL) / static_cast<float>(count);
  const float dr = (p.gainR - rt.lastR) / static_cast<float>(count);
  float gl = rt.lastL, gr = rt.lastR;
  for (int i = from; i < frames; ++i) {
    if (pos >= len) {
      if (!p.loop) {
        rt.ended = true;
        break;
      }
      pos = std::fmod(pos, len);
    }
    const auto i0 = static_cast<std::int64_t>(pos);
    const auto frac = static_cast<float>(pos - static_cast<double>(i0));
    std::int64_t i1 = i0 + 1;
    // After the last frame a loop blends towards frame 0, while a single play holds the last one.
    if (i1 >= n) i1 = p.loop ? 0 : n - 1;
    gl += dl;
    gr += dr;
    float l, r;
    if (ch == 1) {
      const float a = s[i0], b = s[i1];
      l = r = a + (b - a) * frac;
    } else {
      const float* a = s + i0 * ch;
      const float* b = s + i1 * ch;
      l = a[0] + (b[0] - a[0]) * frac;
      r = a[1] + (b[1] - a[1]) * frac;
    }
    out[2 * i] += l * gl;
    out[2 * i + 1] += r * gr;
    pos += p.step;
  }
  rt.lastL = p.gainL;
  rt.lastR = p.gainR;
  rt.position = pos;
}

}  // namespace engine::audio
