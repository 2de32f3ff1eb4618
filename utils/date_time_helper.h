// Date-time texts that sort as strings, and wall-clock seconds for timers that must not
// depend on the frame clock.
#pragma once
#include <chrono>
#include <string>

namespace Vt::Essentials {

namespace DateTimeHelper {
// "Y-MM-DD hh:mm:ssZ"; the year without leading zeros. The value is written unchanged
// (no time-zone conversion).
std::string toSortableUtcStringFast(std::chrono::sys_seconds dateTime);
template <typename Duration>
std::string toSortableUtcStringFast(std::chrono::sys_time<Duration> dateTime) {
  return toSortableUtcStringFast(std::chrono::floor<std::chrono::seconds>(dateTime));
}
}  // namespace DateTimeHelper

namespace SystemTime {
// Local wall-clock time now, in seconds since the start of the year 1.
double time();
// Current universal time minus dateTime, in seconds.
double timeSince(std::chrono::sys_time<std::chrono::microseconds> dateTime);
// time() minus the value of time() at the first use of SystemTime; jumps with clock changes.
double timeSinceLaunch();
}  // namespace SystemTime

}  // namespace Vt::Essentials
