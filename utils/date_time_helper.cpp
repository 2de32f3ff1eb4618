/*
 * Formats time points as text and measures wall-clock seconds as doubles. Local time is built from
 * the system clock, the distance to year 1 and the current zone offset, and the launch timer
 * subtracts a value stored once from it. timeSince works on universal time alone, so zone changes
 * do not affect it.
 */
#include "utils/date_time_helper.h"

#include <ctime>

namespace Vt::Essentials {
namespace DateTimeHelper {
namespace {
void twoDigits(std::string& out, unsigned v) {
  out += static_cast<char>('0' + (v / 10) % 10);
  out += static_cast<char>('0' + v % 10);
}
}  // namespace

std::string toSortableUtcStringFast(std::chrono::sys_seconds dateTime) {
  using namespace std::chrono;
  // Rounding down keeps times before 1970 right: -1 second falls on 1969-12-31 and leaves
  // 23:59:59, where truncation would leave a negative time of day.
  const auto days = floor<std::chrono::days>(dateTime);
  const year_month_day ymd{days};
  const hh_mm_ss<seconds> hms{dateTime - days};
  std::string out = std::to_string(static_cast<int>(ymd.year()));
  out += '-';
  twoDigits(out, static_cast<unsigned>(ymd.month()));
  out += '-';
  twoDigits(out, static_cast<unsigned>(ymd.day()));
  out += ' ';
  twoDigits(out, static_cast<unsigned>(hms.hours().count()));
  out += ':';
  twoDigits(out, static_cast<unsigned>(hms.minutes().count()));
  out += ':';
  twoDigits(out, static_cast<unsigned>(hms.seconds().count()));
  out += 'Z';
  return out;
}
}  // namespace DateTimeHelper

namespace SystemTime {
namespace {
using namespace std::chrono;

// Seconds between 0001-01-01 and the epoch of the system clock.
double epochOffsetSeconds() {
  const sys_days yearOne = year{1} / January / 1;
  // The year 1 lies before the epoch, so the count is negated to give 62135596800.
  return -static_cast<double>(duration_cast<seconds>(yearOne.time_since_epoch()).count());
}

double utcNowSinceYearOne() {
  const auto ticks = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  return static_cast<double>(ticks) * 0.000001 + epochOffsetSeconds();
}

double localOffsetSeconds() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Seconds east of UTC, daylight saving included: 3600 for UTC+1.
  return static_cast<double>(local.tm_gmtoff);
}

// The static is set on the first call only, so timeSinceLaunch counts from its own first call.
const double& timeAtLaunch() {
  static const double value = time();
  return value;
}
}  // namespace

double time() { return utcNowSinceYearOne() + localOffsetSeconds(); }

double timeSince(sys_time<microseconds> dateTime) {
  const auto now = time_point_cast<microseconds>(system_clock::now());
  return static_cast<double>((now - dateTime).count()) * 0.000001;
}

double timeSinceLaunch() { return time() - timeAtLaunch(); }

}  // namespace SystemTime
}  // namespace Vt::Essentials
