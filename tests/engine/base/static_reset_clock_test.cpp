/*
 * Checks the registry of named resets and the clock, which meet in resetAll: it runs the
 * registered resets in order and also drops a pinned time. The registry, the log listeners and the
 * clock override are shared by the whole process, so the first test takes out the resets and the
 * listener it added. The last test checks how an instant splits into date parts in UTC and in a
 * local zone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"

namespace {

TEST(StaticResetTest, RunsInOrderReplacesByNameAndSurvivesAThrowingReset) {
  engine::Log::setEchoToStderr(false);
  std::string trail;
  engine::StaticReset::add("test.a", [&] { trail += "a"; });
  engine::StaticReset::add("test.boom", [] { throw std::runtime_error("boom"); });
  engine::StaticReset::add("test.b", [&] { trail += "b"; });
  engine::StaticReset::add("test.a", [&] { trail += "A"; });  // same name: replaced in place
  int errors = 0;
  // Counts only errors that name the failing reset, so other log messages do not disturb the
  // result.
  const int token = engine::Log::addListener([&](const std::string& text, const std::string&, engine::LogType type) {
    if (type == engine::LogType::Error && text.find("test.boom") != std::string::npos) ++errors;
  });
  engine::StaticReset::resetAll();
  // Log messages wait in a queue, so they must be delivered while the listener is still registered
  // and before the count is read.
  engine::Log::deliverQueued();
  // The replaced reset runs once, in its first place, and "b" still runs although the reset before
  // it threw.
  EXPECT_EQ(trail, "Ab");
  EXPECT_EQ(errors, 1);
  engine::Log::removeListener(token);
  // The resets hold references to the local trail, so they must be gone before it is; a later
  // resetAll would otherwise write to a dead string.
  for (const char* n : {"test.a", "test.boom", "test.b"}) engine::StaticReset::remove(n);
  EXPECT_FALSE(engine::StaticReset::has("test.a"));
}

TEST(ClockTest, OverrideAdvanceAndResetThroughStaticReset) {
  const auto pinned = engine::Clock::fromUnixMillis(1'700'000'000'123LL);
  engine::Clock::setOverride(pinned);
  EXPECT_EQ(engine::Clock::now(), pinned);
  engine::Clock::advance(std::chrono::milliseconds(1500));
  // 123 ms plus 1500 ms is 1623 ms, which carries one second and leaves 623.
  EXPECT_EQ(engine::Clock::unixMillis(engine::Clock::now()), 1'700'000'001'623LL);
  engine::StaticReset::resetAll();
  EXPECT_FALSE(engine::Clock::override().has_value());
  const auto real = engine::Clock::now();
  // The real time is not known here, so only a lower bound can be checked.
  EXPECT_GT(engine::Clock::unixMillis(real), 1'700'000'000'000LL);
}

TEST(ClockTest, DatePartsUtcAndLocal) {
  // 2024-02-29 23:59:58.250 UTC, a Thursday, day 60 of a leap year.
  const auto t = engine::Clock::fromUnixMillis(1709251198250LL);
  const auto u = engine::Clock::utc(t);
  EXPECT_EQ(u.year, 2024);
  EXPECT_EQ(u.month, 2);
  EXPECT_EQ(u.day, 29);
  EXPECT_EQ(u.hour, 23);
  EXPECT_EQ(u.minute, 59);
  EXPECT_EQ(u.second, 58);
  EXPECT_EQ(u.millisecond, 250);
  // Days of the week count from Sunday as 0, days of the year from 1: 31 in January plus 29 gives
  // 60.
  EXPECT_EQ(u.dayOfWeek, 4);
  EXPECT_EQ(u.dayOfYear, 60);
  // Local time in a fixed zone: UTC+2 without daylight saving rolls over to March 1st.
  setenv("TZ", "XST-2", 1);
  // Makes the C library read TZ again. In this notation the sign is reversed: "XST-2" lies two
  // hours east of UTC.
  tzset();
  const auto l = engine::Clock::local(t);
  EXPECT_EQ(l.month, 3);
  EXPECT_EQ(l.day, 1);
  EXPECT_EQ(l.hour, 1);
  EXPECT_EQ(engine::Clock::formatLocal(t), "2024-03-01 01:59:58");
  // Before the epoch the millisecond part stays positive.
  EXPECT_EQ(engine::Clock::utc(engine::Clock::fromUnixMillis(-1)).millisecond, 999);
  // One millisecond before the epoch is 23:59:59.999 of the day before, so the split rounds down
  // and not towards zero.
  EXPECT_EQ(engine::Clock::utc(engine::Clock::fromUnixMillis(-1)).second, 59);
}

}  // namespace
