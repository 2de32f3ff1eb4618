// Wall clock of the engine. Everything that stamps dates (log headers, file names, saves)
// asks here, so tests can pin the time.
#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace engine {

// Broken-down local (or UTC) time.
struct DateTimeParts {
  int year = 1970, month = 1, day = 1;        // month 1-12
  int hour = 0, minute = 0, second = 0;
  int millisecond = 0;
  int dayOfWeek = 4;                          // 0 = Sunday
  int dayOfYear = 1;                          // 1-366
};

class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  static TimePoint now();
  // Pins now() (tests); reset with clearOverride() or StaticReset.
  static void setOverride(TimePoint fixed);
  static void clearOverride();
  static std::optional<TimePoint> override();
  // Moves a pinned clock forward; ignored when the clock is not pinned.
  static void advance(std::chrono::milliseconds by);

  // Local time parts using the process time zone (TZ). utc() for the same in UTC.
  static DateTimeParts local(TimePoint t);
  static DateTimeParts utc(TimePoint t);
  static DateTimeParts localNow() { return local(now()); }

  // "yyyy-MM-dd HH:mm:ss" of local time.
  static std::string formatLocal(TimePoint t);
  // Milliseconds since the Unix epoch.
  static long long unixMillis(TimePoint t);
  static TimePoint fromUnixMillis(long long ms);
};

}  // namespace engine
