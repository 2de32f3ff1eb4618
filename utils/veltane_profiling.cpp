/*
 * Measures time with stopwatches that add up microseconds from a replaceable clock, and logs the
 * result when a scope ends. measureTime starts a LogTimeOnDispose and hands it to the caller; its
 * destructor runs dispose, then stop, which fills the pattern and writes the line. The clock is
 * shared by the stopwatches, so swapping it while one runs mixes two time bases in one reading.
 */
#include "utils/veltane_profiling.h"

#include <chrono>

#include "engine/base/log.h"

namespace Vt::Essentials {
namespace {

int64_t realClock() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

Stopwatch::Clock g_clock = realClock;

}  // namespace

void Stopwatch::setClock(Clock clock) { g_clock = clock ? clock : realClock; }

void Stopwatch::start() {
  if (running_) return;
  startedAt_ = g_clock();
  running_ = true;
}

void Stopwatch::stop() {
  if (!running_) return;
  // Adds to earlier laps: 600 and then 700 microseconds read as 1 ms.
  elapsedMicros_ += g_clock() - startedAt_;
  running_ = false;
}

void Stopwatch::reset() {
  elapsedMicros_ = 0;
  running_ = false;
}

int64_t Stopwatch::elapsedMilliseconds() const {
  const int64_t micros = elapsedMicros_ + (running_ ? g_clock() - startedAt_ : 0);
  return micros / 1000;
}

std::string formatPattern(std::string_view pattern, std::string_view value) {
  std::string out;
  out.reserve(pattern.size() + value.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    // The value is appended without being scanned again, so braces inside it stay as they are.
    if (pattern.compare(i, 3, "{0}") == 0) {
      out += value;
      i += 2;
    } else if ((pattern[i] == '{' || pattern[i] == '}') && i + 1 < pattern.size() && pattern[i + 1] == pattern[i]) {
      out += pattern[i];
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

void VeltaneProfiling::LogTimeOnDispose::start(std::string pattern) {
  if (pattern.find("{0}") == std::string::npos) pattern += " {0}";
  // Set before the running check, so a second start changes the text but keeps the first start
  // time.
  logPattern = std::move(pattern);
  if (watch && watch->isRunning()) {
    engine::Log::warning("Stopwatch already running!");
    return;
  }
  reset();
  watch->start();
}

void VeltaneProfiling::LogTimeOnDispose::reset() {
  if (watch)
    watch->reset();
  else
    watch = std::make_shared<Stopwatch>();
}

void VeltaneProfiling::LogTimeOnDispose::stop() {
  if (!watch) return;  // never started
  if (!watch->isRunning()) {
    engine::Log::warning("Watch was not running!");
    return;
  }
  watch->stop();
  engine::Log::info(formatPattern(logPattern, std::to_string(watch->elapsedMilliseconds())));
}

void VeltaneProfiling::LogTimeOnDispose::dispose() {
  // A moved-from scope has no watch, so only the scope that now owns it logs.
  if (watch && watch->isRunning()) stop();
}

VeltaneProfiling::EndProfileOnDispose VeltaneProfiling::profile(std::string_view, const void*) { return {}; }

VeltaneProfiling::LogTimeOnDispose VeltaneProfiling::measureTime(std::string logPattern) {
  LogTimeOnDispose scope;
  scope.start(std::move(logPattern));
  return scope;
}

}  // namespace Vt::Essentials
