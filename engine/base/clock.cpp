/*
 * Returns either the system time or a pinned time point, which is reached under one mutex, and
 * converts time points to calendar parts, text and Unix milliseconds. setOverride pins the time,
 * advance moves it, and clearOverride, also given to the static reset entry, lets now follow the
 * system again.
 */
#include "engine/base/clock.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "engine/base/static_reset.h"

namespace engine {
namespace {

std::mutex& clockMutex() {
  static std::mutex m;
  return m;
}
// A function-local static is built on first use, so it does not depend on the order of static
// initialisers.
std::optional<Clock::TimePoint>& pinned() {
  static std::optional<Clock::TimePoint> value;
  return value;
}

const StaticResetEntry kReset{"engine::Clock", [] { Clock::clearOverride(); }};

DateTimeParts fromTm(const std::tm& tm, Clock::TimePoint t) {
  DateTimeParts p;
  p.year = tm.tm_year + 1900;
  p.month = tm.tm_mon + 1;
  p.day = tm.tm_mday;
  p.hour = tm.tm_hour;
  p.minute = tm.tm_min;
  p.second = tm.tm_sec;
  p.dayOfWeek = tm.tm_wday;
  p.dayOfYear = tm.tm_yday + 1;
  // tm stops at whole seconds, so the milliseconds come from t. 250 ms before the epoch gives
  // -250, stored as 750, which matches the second floored by toTimeT.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
  p.millisecond = static_cast<int>(ms < 0 ? ms + 1000 : ms);
  return p;
}

std::time_t toTimeT(Clock::TimePoint t) {
  // Floor, so times before the epoch keep their second right.
  return static_cast<std::time_t>(
      std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count());
}

}  // namespace

Clock::TimePoint Clock::now() {
  {
    // The lock ends with this block; reading the system clock does not need it.
    std::lock_guard lock(clockMutex());
    if (pinned()) return *pinned();
  }
  return std::chrono::system_clock::now();
}

void Clock::setOverride(TimePoint fixed) {
  std::lock_guard lock(clockMutex());
  pinned() = fixed;
}

void Clock::clearOverride() {
  std::lock_guard lock(clockMutex());
  pinned().reset();
}

std::optional<Clock::TimePoint> Clock::override() {
  std::lock_guard lock(clockMutex());
  return pinned();
}

void Clock::advance(std::chrono::milliseconds by) {
  std::lock_guard lock(clockMutex());
  if (pinned()) *pinned() += by;
}

DateTimeParts Clock::local(TimePoint t) {
  const std::time_t tt = toTimeT(t);
  std::tm tm{};
  // The _r form fills the caller's tm instead of a shared static one, so threads do not overwrite
  // each other's result.
  localtime_r(&tt, &tm);
  return fromTm(tm, t);
}

DateTimeParts Clock::utc(TimePoint t) {
  const std::time_t tt = toTimeT(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  return fromTm(tm, t);
}

std::string Clock::formatLocal(TimePoint t) {
  const auto p = local(t);
  char buf[96];  // room for any int the compiler can imagine, so no truncation warning
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                p.second);
  return buf;
}

long long Clock::unixMillis(TimePoint t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

Clock::TimePoint Clock::fromUnixMillis(long long ms) {
  return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::milliseconds(ms)));
}

}  // namespace engine
