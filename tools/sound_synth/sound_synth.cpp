// Writes every sound of the game from code: short effects as 16-bit WAV, music and ambience as
// Ogg Vorbis. Deterministic (its own seeded noise, no clock, no input files), so a run gives the
// same files; each file is normalised to a peak of -1.5 dBFS (effects) or -3 dBFS (Vorbis,
// whose decoder may overshoot a little), so no clip peaks above -1 dBFS.
//
// usage: sound_synth OUTPUT_FOLDER
//        sound_synth --check FOLDER   writes a fresh set beside FOLDER and compares: effects byte
//                                     for byte, Vorbis files by their decoded samples
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
using Buffer = std::vector<float>;

// xorshift32: the same numbers on every machine.
struct Noise {
  // The state must not be zero, because shifts and xors would keep it zero for good; a seed of 0
  // therefore becomes 1.
  std::uint32_t s;
  explicit Noise(std::uint32_t seed) : s(seed ? seed : 1u) {}
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Maps the 32-bit state onto -1 to 1: the largest state, 4294967295, gives exactly 1 and a
    // state of 1 lands just above -1.
    return static_cast<float>(static_cast<double>(s) / 4294967295.0 * 2.0 - 1.0);
  }
};

// One-pole low-pass and a simple resonant band-pass (state-variable filter).
struct LowPass {
  // `y` carries over from call to call, so each sound needs its own filter and must feed it
  // samples in order.
  float a, y = 0.0f;
  // `a` is the part of the remaining distance to the input covered per sample; 900 Hz at 44100
  // gives about 0.12.
  LowPass(double cutoff, int rate) : a(static_cast<float>(1.0 - std::exp(-2.0 * kPi * cutoff / rate))) {}
  float operator()(float x) { return y += a * (x - y); }
};
struct BandPass {
  float f, q, low = 0.0f, band = 0.0f;
  BandPass(double centre, double resonance, int rate)
      : f(static_cast<float>(2.0 * std::sin(kPi * centre / rate))), q(static_cast<float>(1.0 / resonance)) {}
  float operator()(float x) {
    low += f * band;
    const float high = x - low - q * band;
    band += f * high;
    return band;
  }
};

// Scales so that the loudest sample sits at peakDb: -3 dB is about 0.708, so a buffer peaking at 2
// is multiplied by about 0.354. A silent or empty buffer returns early, which avoids dividing by
// zero. Because of this step the factors inside the generators only set the balance between their
// parts, not the final loudness.
void normalise(Buffer& b, double peakDb) {
  float peak = 0.0f;
  for (float v : b) peak = std::max(peak, std::fabs(v));
  if (peak <= 0.0f) return;
  const float g = static_cast<float>(std::pow(10.0, peakDb / 20.0) / peak);
  for (float& v : b) v *= g;
}

// Takes the buffer by value, because normalising changes it and the caller's samples should stay
// as they are.
bool write(const std::filesystem::path& path, Buffer b, int rate, bool vorbis) {
  std::filesystem::create_directories(path.parent_path());
  normalise(b, vorbis ? -3.0 : -1.5);
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = vorbis ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
  if (!f) {
    std::fprintf(stderr, "sound_synth: cannot write %s: %s\n", path.string().c_str(), sf_strerror(nullptr));
    return false;
  }
  if (vorbis) {
    double quality = 0.25;
    // The quality has to be set before the first samples are written, since the encoder is set up
    // with it.
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
  }
  // There is one channel, so the number of frames equals the number of samples.
  sf_writef_float(f, b.data(), static_cast<sf_count_t>(b.size()));
  sf_close(f);
  return true;
}

// A silent buffer; a fraction of a sample is cut off, so 0.5 seconds at 44100 gives 22050 samples.
Buffer make(double seconds, int rate) { return Buffer(static_cast<std::size_t>(seconds * rate), 0.0f); }

double env(double t, double attack, double decay) {
  if (t < 0.0) return 0.0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// --- effects (44.1 kHz) ---

constexpr int kFx = 44100;

Buffer click(double freq, double len, std::uint32_t seed) {
  Buffer b = make(len, kFx);
  Noise n(seed);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kFx;
    b[i] = static_cast<float>(std::sin(2 * kPi * freq * t) * env(t, 0.001, len / 5) + 0.3 * n.next() * env(t, 0.0005, 0.004));
  }
  return b;
}

Buffer blip(double f0, double f1, double len) {
  Buffer b = make(len, kFx);
  double phase = 0.0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kFx;
    const double f = f0 + (f1 - f0) * t / len;
    // The phase is summed sample by sample because the frequency changes. Using f * t directly
    // would move the pitch twice as far: a sweep from 700 to 1100 Hz would end at 1500.
    phase += 2 * kPi * f / kFx;
    b[i] = static_cast<float>(std::sin(phase) * env(t, 0.005, len / 3));
  }
  return b;
}

// A knock on wood: a resonant noise burst over a low thump.
Buffer knock(double resonance, double len, std::uint32_t seed) {
  Buffer b = make(len, kFx);
  Noise n(seed);
  BandPass bp(resonance, 6.0, kFx);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kFx;
    // The thump starts at 150 Hz and settles at 90 as the exponential dies away.
    const double thump = std::sin(2 * kPi * (90.0 + 60.0 * std::exp(-t * 40)) * t) * env(t, 0.002, 0.05);
    b[i] = static_cast<float>(0.8 * bp(n.next()) * env(t, 0.001, 0.03) * 4.0 + 0.6 * thump);
  }
  return b;
}

// A creak: a slowly gliding buzz through two resonances.
Buffer creak(double base, double len, std::uint32_t seed) {
  Buffer b = make(len, kFx);
  Noise n(seed);
  // The two resonances follow the base pitch: 55 Hz puts them at 220 and 495 Hz.
  BandPass r1(base * 4, 8.0, kFx), r2(base * 9, 10.0, kFx);
  double phase = 0.0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kFx;
    // One slow sine over the whole length bends the pitch by a quarter, so 55 Hz climbs to about
    // 69 and then drops to about 41. The noise adds up to five percent of jitter.
    const double f = base * (1.0 + 0.25 * std::sin(2 * kPi * t / len) + 0.05 * n.next());
    phase += f / kFx;
    // Here the phase counts cycles, not radians. Its fraction becomes a ramp from -1 to 1, so a
    // phase of 3.25 gives -0.5.
    const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
    // Zero at both ends and squared below, so the creak fades in and out without a click.
    const double shape = std::sin(kPi * t / len);
    b[i] = static_cast<float>((r1(static_cast<float>(saw)) + 0.6 * r2(static_cast<float>(saw))) * shape * shape);
  }
  return b;
}

// A snap: a sharp crack, splinters and a falling rattle.
Buffer snap(double len, std::uint32_t seed) {
  Buffer b = make(len, kFx);
  Noise n(seed);
  BandPass crack(2200.0, 3.0, kFx), splinter(5200.0, 4.0, kFx);
  LowPass body(400.0, kFx);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kFx;
    const float x = n.next();
    // About 3.5 percent of the draws exceed 0.93, which gives scattered single ticks. Their
    // envelope peaks only after 50 ms, behind the crack. This second draw per sample is part of
    // the noise sequence: moving or dropping it changes all later samples, and with them the bytes
    // that check compares.
    const double rattle = (n.next() > 0.93f ? 1.0 : 0.0) * env(t, 0.05, 0.15);
    b[i] = static_cast<float>(3.0 * crack(x) * env(t, 0.0005, 0.02) + 1.5 * splinter(x) * env(t, 0.002, 0.06) +
                              2.0 * body(x) * env(t, 0.001, 0.08) + 0.5 * rattle * x);
  }
  return b;
}

Buffer thud(double freq, double len, double noiseAmount, std::uint32_t seed) {
  Buffer b = make(len, kFx);
  Noise n(seed);
  LowPass lp(900.0, kFx);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kFx;
    // The tone starts at twice `freq` and drops to `freq` within roughly a tenth of a second,
    // which gives the impact its weight.
    const double tone = std::sin(2 * kPi * freq * (1.0 + std::exp(-t * 30)) * t) * env(t, 0.002, len / 4);
    b[i] = static_cast<float>(tone + noiseAmount * lp(n.next()) * env(t, 0.001, len / 6) * 3.0);
  }
  return b;
}

// A voice: a buzzing source with vibrato through vowel formants.
Buffer voice(double pitch, double glide, double len, double f1, double f2, double rough, std::uint32_t seed) {
  Buffer b = make(len, kFx);
  Noise n(seed);
  // The first two resonances come from the caller and shape the vowel; the third stays at 2600 Hz
  // for each voice.
  BandPass a(f1, 5.0, kFx), c(f2, 7.0, kFx), d(2600.0, 8.0, kFx);
  double phase = 0.0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kFx;
    // `glide` is the relative pitch change over the length: -0.5 takes 180 Hz down to 90. Vibrato
    // adds three percent at 5.5 Hz, and `rough` adds random jitter, up to 10 Hz either way for
    // 0.5.
    const double f = pitch * (1.0 + glide * t / len) * (1.0 + 0.03 * std::sin(2 * kPi * 5.5 * t)) + rough * 20.0 * n.next();
    phase += f / kFx;
    const double src = 2.0 * (phase - std::floor(phase)) - 1.0 + rough * 0.3 * n.next();
    // The second factor fades the last tenth of a second to zero. The envelope alone would still
    // be at about a tenth of its peak when a 0.8 second voice ends.
    const double shape = env(t, 0.08, len / 2.5) * std::min(1.0, (len - t) * 10.0);
    const auto x = static_cast<float>(src);
    b[i] = static_cast<float>((a(x) + 0.7 * c(x) + 0.3 * d(x)) * shape);
  }
  return b;
}

Buffer explosion(double len, std::uint32_t seed) {
  Buffer b = make(len, kFx);
  Noise n(seed);
  // Both filters get the same noise but fade at different speeds below: the brighter one over 0.25
  // seconds, the darker one over 0.6, so the blast grows duller as it dies away.
  LowPass lp1(600.0, kFx), lp2(150.0, kFx);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kFx;
    const float x = n.next();
    const double boom = std::sin(2 * kPi * (50.0 + 40.0 * std::exp(-t * 8)) * t) * env(t, 0.003, 0.35);
    b[i] = static_cast<float>(1.5 * lp1(x) * env(t, 0.002, 0.25) + 3.0 * lp2(x) * env(t, 0.01, 0.6) + 0.8 * boom +
                              0.3 * x * env(t, 0.0005, 0.01));
  }
  return b;
}

// An engine: harmonics of a firing frequency with whole cycles in the buffer, so it loops.
Buffer engineLoop(double len) {
  Buffer b = make(len, kFx);
  // Rounded to whole cycles per buffer so the end meets the start: a length of 1.0 keeps 38 Hz,
  // while 0.9 would give 34 cycles, about 37.8 Hz. The harmonics are whole multiples and therefore
  // fit as well. The wobble is rounded the same way.
  const double fire = std::round(38.0 * len) / len;
  const double wobble = std::round(3.0 * len) / len;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kFx;
    double v = 0.0;
    for (int h = 1; h <= 8; ++h) v += std::sin(2 * kPi * fire * h * t + h * 0.7) / (h * 0.8);
    v *= 0.8 + 0.2 * std::sin(2 * kPi * wobble * t);
    // tanh bends the peaks over softly and looks only at the current sample, so it does not
    // disturb the loop.
    b[i] = static_cast<float>(std::tanh(v * 0.8));
  }
  return b;
}

// A seamless loop of filtered noise: the filters run over the buffer twice (so the end runs
// into the start) with a slow pulse whose period divides the length. A rumble for rolling
// things (low, pulsing with the turns) or a scrape for a body sliding (brighter, steadier).
Buffer noiseLoop(double len, double low, double band, double bandQ, double pulse, double pulseDepth,
                 std::uint32_t seed) {
  Buffer b = make(len, kFx);
  LowPass lp(low, kFx);
  BandPass bp(band, bandQ, kFx);
  // The pulse is fitted to the length: 5 per second over 1.2 seconds is exactly 6 beats, while 3
  // over 0.9 seconds is rounded to 3 beats, about 3.3 per second.
  const double rate = std::round(pulse * len) / len;
  for (int pass = 0; pass < 2; ++pass) {
    // Restarted with the same seed, so both passes feed identical noise. The filters stand outside
    // the loop and keep their state, which is what makes the join seamless.
    Noise n(seed);
    for (std::size_t i = 0; i < b.size(); ++i) {
      const double t = static_cast<double>(i) / kFx;
      const float x = n.next();
      // Swings between 1 - pulseDepth and 1, so a depth of 0.5 halves the level at the quietest
      // point.
      const double beat = 1.0 - pulseDepth * (0.5 + 0.5 * std::sin(2 * kPi * rate * t));
      const float v = static_cast<float>((2.5 * lp(x) + 0.8 * bp(x)) * beat);
      // The first pass only brings the filters into the state they have at the end of the buffer.
      if (pass == 1) b[i] = v;
    }
  }
  return b;
}

Buffer starter(double len, std::uint32_t seed) {
  Buffer b = make(len, kFx);
  Noise n(seed);
  LowPass lp(1200.0, kFx);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kFx;
    const double crank = 0.5 + 0.5 * std::sin(2 * kPi * 9.0 * t);
    // Crossfades from cranking noise to motor tone and reaches 1 at 70 percent of the length, 0.63
    // seconds into a 0.9 second start. From there only harmonics of 38 Hz remain, the same pitch
    // as a one second engineLoop.
    const double rise = std::min(1.0, t / (len * 0.7));
    double v = 0.0;
    for (int h = 1; h <= 5; ++h) v += std::sin(2 * kPi * 38.0 * rise * h * t) / h;
    b[i] = static_cast<float>((1.0 - rise) * crank * lp(n.next()) * 2.0 + rise * v * 0.5);
  }
  return b;
}

// Each note starts `gap` seconds after the previous one and rings to the end of the buffer, so
// notes overlap and are summed. A gap of 0 sounds them together, as the horn does. A note that
// would start beyond the end adds nothing.
Buffer chime(const std::vector<double>& notes, double gap, double len) {
  Buffer b = make(len, kFx);
  for (std::size_t k = 0; k < notes.size(); ++k) {
    const auto start = static_cast<std::size_t>(k * gap * kFx);
    for (std::size_t i = start; i < b.size(); ++i) {
      const double t = static_cast<double>(i - start) / kFx;
      const double f = notes[k];
      b[i] += static_cast<float>((std::sin(2 * kPi * f * t) + 0.3 * std::sin(2 * kPi * 2 * f * t) +
                                  0.1 * std::sin(2 * kPi * 3 * f * t)) * env(t, 0.003, 0.4));
    }
  }
  return b;
}

// --- music and ambience (22.05 kHz, loops rendered circularly so they join without a seam) ---

constexpr int kMusic = 22050;

// Note 69 is 440 Hz and twelve steps double the frequency, so 57 is 220 Hz and 81 is 880 Hz.
double midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Collects notes by adding them to one buffer. The loop flag decides what happens to samples past
// the end: a loop wraps them to the start, so a note ringing out of the last bar is heard under
// the first one on repeat, while a one-shot piece drops them. Wrapping needs a buffer that is not
// empty.
struct Song {
  Buffer b;
  bool loop;
  explicit Song(double seconds, bool loops) : b(make(seconds, kMusic)), loop(loops) {}
  void add(std::size_t i, float v) {
    if (loop)
      b[i % b.size()] += v;
    else if (i < b.size())
      b[i] += v;
  }
  // A plucked note: decaying partials.
  void pluck(double at, int note, double len, double gain, double brightness = 1.0) {
    const double f = midi(note);
    const auto start = static_cast<std::size_t>(at * kMusic);
    const auto n = static_cast<std::size_t>(len * kMusic);
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kMusic;
      // The second and third partials die away faster than the fundamental, so a note starts
      // bright and turns mellow. `brightness` scales only these two.
      const double v = std::sin(2 * kPi * f * t) + 0.5 * brightness * std::sin(2 * kPi * 2 * f * t) * std::exp(-t * 6) +
                       0.25 * brightness * std::sin(2 * kPi * 3 * f * t) * std::exp(-t * 10);
      add(start + i, static_cast<float>(gain * v * env(t, 0.004, len / 3)));
    }
  }
  // A soft pad chord: detuned sines with a slow swell.
  void pad(double at, const std::vector<int>& notes, double len, double gain) {
    const auto start = static_cast<std::size_t>(at * kMusic);
    const auto n = static_cast<std::size_t>(len * kMusic);
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kMusic;
      const double shape = std::sin(kPi * t / len);
      double v = 0.0;
      for (int note : notes) {
        const double f = midi(note);
        // The second sine is 0.3 percent sharp; against 220 Hz it beats about 0.66 times per
        // second, which makes the pad shimmer.
        v += std::sin(2 * kPi * f * t) + std::sin(2 * kPi * f * 1.003 * t);
      }
      // Dividing by the number of notes keeps three-note and four-note chords at a similar level;
      // the list must not be empty.
      add(start + i, static_cast<float>(gain * v * shape * shape / static_cast<double>(notes.size())));
    }
  }
  void kick(double at, double gain) {
    const auto start = static_cast<std::size_t>(at * kMusic);
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.3 * kMusic); ++i) {
      const double t = static_cast<double>(i) / kMusic;
      // Starts at 140 Hz and drops quickly towards 50, which gives the drum its punch.
      add(start + i, static_cast<float>(gain * std::sin(2 * kPi * (50.0 + 90.0 * std::exp(-t * 30)) * t) * env(t, 0.002, 0.08)));
    }
  }
  void hat(double at, double gain, Noise& n) {
    const auto start = static_cast<std::size_t>(at * kMusic);
    float prev = 0.0f;
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.06 * kMusic); ++i) {
      const double t = static_cast<double>(i) / kMusic;
      const float x = n.next();
      // The difference between neighbouring noise samples removes the low frequencies and leaves a
      // hiss. The generator is the caller's, so successive hats differ and their order affects the
      // result.
      add(start + i, static_cast<float>(gain * (x - prev) * env(t, 0.001, 0.015)));
      prev = x;
    }
  }
};

// `root` is a note number for midi and `tones` are steps above it: {57, {0, 3, 7}} means notes 57,
// 60 and 64.
struct Chord {
  int root;
  std::vector<int> tones;
};

// A piece over a chord progression: pad, bass, arpeggio, optional drums.
Buffer piece(const std::vector<Chord>& chords, double beat, int bars, bool loop, bool drums, bool arpeggio,
             double brightness, std::uint32_t seed, double tail = 0.0) {
  // Four beats to a bar, `beat` in seconds: 0.6 gives bars of 2.4 seconds, so 12 bars with a tail
  // of 3 last 31.8 seconds.
  const double barLen = beat * 4;
  Song s(barLen * bars + tail, loop);
  // Only the hats draw from this noise, so without drums the seed has no effect on the piece.
  Noise n(seed);
  for (int bar = 0; bar < bars; ++bar) {
    const Chord& c = chords[static_cast<std::size_t>(bar) % chords.size()];
    const double t0 = bar * barLen;
    std::vector<int> padNotes;
    for (int tone : c.tones) padNotes.push_back(c.root + 12 + tone);
    // Five percent longer than the bar, so neighbouring chords overlap while one fades out and the
    // next swells.
    s.pad(t0, padNotes, barLen * 1.05, 0.25);
    s.pluck(t0, c.root - 12, beat * 2.5, 0.5, 0.6);
    // On the third beat, odd bars move the bass up seven steps, a fifth, while even bars repeat
    // the root.
    s.pluck(t0 + beat * 2, c.root - 12 + (bar % 2 ? 7 : 0), beat * 2, 0.4, 0.6);
    if (arpeggio) {
      for (int k = 0; k < 8; ++k) {
        // Steps through the chord two tones at a time, shifted by the bar number. In bar 0 three
        // tones give the order 0, 2, 1, 0, 2, 1, 0, 2; four tones alternate between 0 and 2, and
        // in odd bars between 1 and 3.
        const int tone = c.tones[static_cast<std::size_t>((k * 2 + bar) % static_cast<int>(c.tones.size()))];
        const int octave = (k % 4 == 3) ? 36 : 24;
        s.pluck(t0 + k * beat / 2, c.root + octave + tone, beat * 1.5, 0.18 + 0.04 * (k % 2 == 0), brightness);
      }
    }
    if (drums) {
      for (int k = 0; k < 4; ++k) {
        s.kick(t0 + k * beat, k % 2 == 0 ? 0.7 : 0.45);
        // Half a beat after each kick, so the hats fall between the drum beats.
        s.hat(t0 + k * beat + beat / 2, 0.25, n);
      }
    }
  }
  return s.b;
}

Buffer wind(double len, std::uint32_t seed) {
  Buffer b = make(len, kMusic);
  Noise n(seed);
  // Circular: run the filters twice over the buffer and keep the second pass.
  LowPass lp(350.0, kMusic);
  // Both filters live outside the pass loop, so the second pass starts with the state left at the
  // end of the first.
  BandPass bp(700.0, 3.0, kMusic);
  for (int pass = 0; pass < 2; ++pass) {
    Noise local(seed);
    for (std::size_t i = 0; i < b.size(); ++i) {
      const double t = static_cast<double>(i) / kMusic;
      const float x = local.next();
      // Two and five whole swings per buffer, so the gusts also meet at the join; for 12 seconds
      // that means periods of 6 and 2.4 seconds. The level stays between 0.1 and 1.
      const double gust = 0.55 + 0.3 * std::sin(2 * kPi * t * 2.0 / len) + 0.15 * std::sin(2 * kPi * t * 5.0 / len);
      const float v = static_cast<float>((lp(x) * 2.5 + 0.4 * bp(x)) * gust);
      if (pass == 1) b[i] = v;
    }
  }
  (void)n;
  return b;
}

bool readAll(const std::filesystem::path& p, std::vector<float>& out) {
  SF_INFO info{};
  SNDFILE* f = sf_open(p.string().c_str(), SFM_READ, &info);
  if (!f) return false;
  // A frame holds one sample per channel, so the vector needs frames times channels. A differing
  // length later shows up as unequal vectors.
  out.resize(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(f, out.data(), info.frames);
  sf_close(f);
  return true;
}

// Declared here because check calls it; the definition follows main, in the same unnamed
// namespace.
int synthesize(const std::filesystem::path& out);

int check(const std::filesystem::path& folder) {
  const auto fresh = std::filesystem::temp_directory_path() / "sound_synth_check";
  // Leftovers from an earlier run would be compared as if they were fresh, so the temporary folder
  // is emptied first.
  std::filesystem::remove_all(fresh);
  if (synthesize(fresh) != 0) return 1;
  int bad = 0, files = 0;
  // Walks the fresh set, so a file missing from `folder` counts as different, while extra files
  // there are not looked at.
  for (const auto& e : std::filesystem::recursive_directory_iterator(fresh)) {
    if (!e.is_regular_file()) continue;
    ++files;
    const auto rel = std::filesystem::relative(e.path(), fresh);
    std::vector<float> a, b;
    bool same;
    if (e.path().extension() == ".wav") {
      std::FILE* fa = std::fopen(e.path().string().c_str(), "rb");
      std::FILE* fb = std::fopen((folder / rel).string().c_str(), "rb");
      same = fa && fb;
      while (same) {
        const int ca = std::fgetc(fa), cb = std::fgetc(fb);
        // This also catches a shorter file, because its EOF meets a byte of the other. Files of
        // equal length and content reach EOF together and leave `same` true.
        if (ca != cb) same = false;
        if (ca == EOF || cb == EOF) break;
      }
      if (fa) std::fclose(fa);
      if (fb) std::fclose(fb);
    } else {
      // An Ogg stream carries a serial number that can differ between runs, so the decoded samples
      // are compared instead of the bytes. They must be exactly equal, in number as well as in
      // value.
      same = readAll(e.path(), a) && readAll(folder / rel, b) && a == b;
    }
    if (!same) {
      std::fprintf(stderr, "sound_synth: %s differs from a fresh synthesis\n", rel.string().c_str());
      ++bad;
    }
  }
  std::filesystem::remove_all(fresh);
  std::printf("sound_synth: %d files checked, %d differ\n", files, bad);
  // Zero compared files also count as a failure, so an empty run cannot pass.
  return bad == 0 && files > 0 ? 0 : 1;
}

}  // namespace

// The exit code is 0 for success, 1 for a failed write or a difference, and 2 for wrong arguments.
int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--check") return check(argv[2]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound_synth OUTPUT_FOLDER | --check FOLDER\n");
    return 2;
  }
  return synthesize(argv[1]);
}

namespace {

int synthesize(const std::filesystem::path& out) {
  bool ok = true;
  // write stands before `ok` in the condition, so the remaining files are still written after one
  // has failed, and the failure is remembered.
  auto fx = [&](const std::string& name, const Buffer& b) { ok = write(out / name, b, kFx, false) && ok; };
  auto mus = [&](const std::string& name, const Buffer& b) { ok = write(out / name, b, kMusic, true) && ok; };

  fx("ui/click.wav", click(1800.0, 0.06, 11));
  fx("ui/select.wav", blip(700.0, 1100.0, 0.12));
  fx("build/link_start.wav", knock(900.0, 0.12, 21));
  fx("build/link_built_1.wav", knock(1300.0, 0.25, 22));
  fx("build/link_built_2.wav", knock(1100.0, 0.25, 23));
  fx("build/link_cancel.wav", blip(600.0, 300.0, 0.15));
  fx("build/element_deleted.wav", snap(0.3, 24));
  fx("build/link_toggled.wav", click(1200.0, 0.08, 25));
  fx("build/move.wav", blip(400.0, 520.0, 0.1));
  fx("bridge/creak_1.wav", creak(55.0, 0.7, 31));
  fx("bridge/creak_2.wav", creak(70.0, 0.55, 32));
  fx("bridge/creak_3.wav", creak(48.0, 0.8, 33));
  fx("bridge/break_1.wav", snap(0.6, 34));
  fx("bridge/break_2.wav", snap(0.7, 35));
  // Four footsteps at 110, 125, 140 and 155 Hz with seeds 41 to 44, so that steps in a row do not
  // sound identical.
  for (int i = 0; i < 4; ++i)
    fx("humanoid/footstep_" + std::to_string(i + 1) + ".wav", thud(110.0 + 15.0 * i, 0.12, 0.6, 41u + i));
  fx("humanoid/death.wav", voice(180.0, -0.5, 0.8, 700.0, 1200.0, 0.2, 45));
  fx("zombie/groan_1.wav", voice(85.0, -0.15, 1.1, 500.0, 900.0, 0.5, 51));
  fx("zombie/groan_2.wav", voice(75.0, 0.1, 1.3, 450.0, 800.0, 0.6, 52));
  fx("zombie/groan_3.wav", voice(95.0, -0.2, 0.9, 600.0, 1000.0, 0.5, 53));
  fx("zombie/chase_1.wav", voice(160.0, 0.3, 0.9, 750.0, 1300.0, 0.7, 54));
  fx("zombie/chase_2.wav", voice(140.0, 0.4, 1.0, 700.0, 1250.0, 0.8, 55));
  fx("zombie/attack.wav", voice(120.0, 0.6, 0.5, 800.0, 1400.0, 0.9, 56));
  fx("zombie/death.wav", voice(90.0, -0.6, 1.2, 450.0, 850.0, 0.7, 57));
  fx("impact/light.wav", thud(160.0, 0.15, 0.8, 61));
  fx("impact/heavy.wav", thud(70.0, 0.4, 1.0, 62));
  fx("impact/metal.wav", knock(2600.0, 0.35, 63));
  fx("impact/roll_loop.wav", noiseLoop(1.2, 180.0, 420.0, 4.0, 5.0, 0.5, 64));
  fx("humanoid/slide_loop.wav", noiseLoop(0.9, 900.0, 2400.0, 2.0, 3.0, 0.2, 46));
  fx("vehicle/engine_loop.wav", engineLoop(1.0));
  fx("vehicle/start.wav", starter(0.9, 71));
  fx("vehicle/horn.wav", chime({440.0, 554.37}, 0.0, 0.6));
  fx("explosion/explosion_1.wav", explosion(1.6, 81));
  fx("explosion/explosion_2.wav", explosion(1.9, 82));
  fx("weapons/crossbow.wav", blip(900.0, 200.0, 0.18));
  fx("achievement.wav", chime({659.26, 783.99, 987.77, 1318.5}, 0.09, 1.2));

  const std::vector<Chord> menu{{57, {0, 3, 7}}, {53, {0, 4, 7}}, {60, {0, 4, 7}}, {55, {0, 4, 7}}};
  const std::vector<Chord> build{{50, {0, 3, 7, 10}}, {55, {0, 4, 7}}, {53, {0, 4, 7, 11}}, {57, {0, 3, 7}}};
  const std::vector<Chord> sim{{52, {0, 3, 7}}, {48, {0, 4, 7}}, {55, {0, 4, 7}}, {50, {0, 3, 7}}};
  // This one does not loop, so the tail of 3 seconds gives the last notes room to ring out instead
  // of being cut at the final bar.
  mus("music/menu_morn.ogg", piece(menu, 0.6, 12, false, false, true, 1.2, 91, 3.0));
  mus("music/menu_loop.ogg", piece(menu, 0.6, 8, true, false, true, 0.8, 92));
  mus("music/level_build.ogg", piece(build, 0.65, 8, true, false, true, 0.7, 93));
  // Eight bars of four half-second beats last 16 seconds. The variant below must keep the same
  // beat and bar count to stay aligned with it.
  mus("music/level_simulate.ogg", piece(sim, 0.5, 8, true, true, true, 1.0, 94));
  // The tactic variant: the same bars without drums and softer, so it continues at the same place.
  mus("music/level_simulate_mixer.ogg", piece(sim, 0.5, 8, true, false, true, 0.4, 94));
  mus("ambience/wind.ogg", wind(12.0, 101));
  return ok ? 0 : 1;
}

}  // namespace
