// Profiling scopes: named sections for a profiler (they record nothing in this build) and
// wall-clock measurements that write the elapsed milliseconds to the log when disposed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Vt::Essentials {

// A restartable wall-clock stopwatch with whole-millisecond readings.
class Stopwatch {
 public:
  using Clock = int64_t (*)();  // microseconds of a monotonic clock

  void start();
  void stop();
  void reset();
  bool isRunning() const { return running_; }
  int64_t elapsedMilliseconds() const;

  // Tests replace the clock to measure exact durations; nullptr restores the real one.
  static void setClock(Clock clock);

 private:
  int64_t elapsedMicros_ = 0;
  int64_t startedAt_ = 0;
  bool running_ = false;
};

class VeltaneProfiling {
 public:
  // Closes a named section; disposing twice does nothing more.
  class EndProfileOnDispose {
   public:
    EndProfileOnDispose() = default;
    EndProfileOnDispose(const EndProfileOnDispose&) = delete;
    EndProfileOnDispose& operator=(const EndProfileOnDispose&) = delete;
    EndProfileOnDispose(EndProfileOnDispose&& other) noexcept : _isDiposed(other._isDiposed) { other._isDiposed = true; }
    ~EndProfileOnDispose() { dispose(); }
    void dispose() {
      if (!_isDiposed) _isDiposed = true;
    }
    bool isDisposed() const { return _isDiposed; }

   private:
    bool _isDiposed = false;
  };

  // Logs logPattern with "{0}" replaced by the elapsed milliseconds when disposed.
  class LogTimeOnDispose {
   public:
    LogTimeOnDispose() = default;
    LogTimeOnDispose(const LogTimeOnDispose&) = delete;
    LogTimeOnDispose& operator=(const LogTimeOnDispose&) = delete;
    LogTimeOnDispose(LogTimeOnDispose&&) noexcept = default;
    LogTimeOnDispose& operator=(LogTimeOnDispose&&) noexcept = default;
    ~LogTimeOnDispose() { dispose(); }

    void start(std::string logPattern);
    void reset();
    void stop();
    void dispose();

    std::shared_ptr<Stopwatch> watch;
    std::string logPattern;
  };

  static EndProfileOnDispose profile(std::string_view profilerName, const void* target = nullptr);
  static LogTimeOnDispose measureTime(std::string logPattern);
};

// Composite formatting with one argument: "{0}" becomes value, "{{" and "}}" single braces.
std::string formatPattern(std::string_view pattern, std::string_view value);

}  // namespace Vt::Essentials
