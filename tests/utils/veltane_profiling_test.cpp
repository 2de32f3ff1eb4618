/*
 * Measures scopes with a fake clock and checks the line that each one logs at its end. The fixture
 * points Stopwatch at a counter in microseconds, so a test moves time by adding to g_fakeMicros
 * and elapsed values are exact. measureTime starts at once, and the line is written by dispose or,
 * failing that, by the end of the scope. The clock is set on the class and outlives a test, so the
 * fixture replaces it in TearDown.
 */
#include "utils/veltane_profiling.h"

#include <gtest/gtest.h>

#include "engine/testing/support/log_capture.h"

namespace {
using Vt::Essentials::Stopwatch;
using Vt::Essentials::VeltaneProfiling;
using engine::testing::LogCapture;

int64_t g_fakeMicros = 0;
int64_t fakeClock() { return g_fakeMicros; }

class VeltaneProfilingTest : public ::testing::Test {
 protected:
  // The counter is reset so that no time carries over from the test before, and the clock is
  // swapped before the test body can start a scope.
  void SetUp() override {
    g_fakeMicros = 1000000;
    Stopwatch::setClock(fakeClock);
  }
  void TearDown() override { Stopwatch::setClock(nullptr); }
  // googletest builds a new fixture object for each test, so the captured lines start out empty.
  LogCapture log{LogCapture::Options{.quiet = true}};
};

TEST_F(VeltaneProfilingTest, PatternWithoutPlaceholderGetsTheNumberAppended) {
  {
    auto scope = VeltaneProfiling::measureTime("Loaded level");
    // 12900 microseconds are 12.9 ms and appear as 12. The pattern has no {0}, so the number
    // follows after a space.
    g_fakeMicros += 12900;  // whole milliseconds are cut, not rounded
  }
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "Loaded level 12");
  EXPECT_EQ(log.lines()[0].type, engine::LogType::Log);
}

TEST_F(VeltaneProfilingTest, PlaceholderIsReplaced) {
  {
    auto scope = VeltaneProfiling::measureTime("[VtSceneDeserializer] Resolved references in {0} ms");
    g_fakeMicros += 250000;
  }
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "[VtSceneDeserializer] Resolved references in 250 ms");
}

TEST_F(VeltaneProfilingTest, DisposingTwiceLogsOnce) {
  auto scope = VeltaneProfiling::measureTime("t");
  g_fakeMicros += 3000;
  scope.dispose();
  scope.dispose();
  EXPECT_EQ(log.lines().size(), 1u);
  scope.stop();  // an explicit stop of a stopped watch warns
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[1].text, "Watch was not running!");
  EXPECT_EQ(log.lines()[1].type, engine::LogType::Warning);
}

// Starting a running watch replaces the text but keeps the original start time: 5000 + 5000
// microseconds give 10 ms under the new name, where a real restart would give 5.
TEST_F(VeltaneProfilingTest, RestartWhileRunningWarnsAndKeepsTiming) {
  auto scope = VeltaneProfiling::measureTime("first {0}");
  g_fakeMicros += 5000;
  scope.start("second");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "Stopwatch already running!");
  g_fakeMicros += 5000;
  scope.dispose();
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[1].text, "second 10");
}

TEST_F(VeltaneProfilingTest, NeverStartedAndMovedScopesDoNothing) {
  {
    VeltaneProfiling::LogTimeOnDispose idle;
    idle.stop();
    idle.dispose();
  }
  {
    auto scope = VeltaneProfiling::measureTime("moved");
    // The move hands over the running measurement. Both objects end with this block, yet only the
    // new owner may log, hence the single line.
    auto other = std::move(scope);
    g_fakeMicros += 1000;
  }
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "moved 1");
}

TEST_F(VeltaneProfilingTest, NamedSectionsHaveNoVisibleEffect) {
  int target = 0;
  auto section = VeltaneProfiling::profile("[PhysicsStepper] BeforePhysics", &target);
  EXPECT_FALSE(section.isDisposed());
  section.dispose();
  EXPECT_TRUE(section.isDisposed());
  // A second dispose must be harmless, because a section may be closed by hand before its scope
  // ends.
  section.dispose();
  EXPECT_TRUE(log.lines().empty());
}

TEST(FormatPatternTest, CompositeFormatting) {
  EXPECT_EQ(Vt::Essentials::formatPattern("{0} and {0}", "7"), "7 and 7");
  // Doubled braces stand for literal ones, so "{{0}}" comes out as "{0}" and is not filled in
  // afterwards.
  EXPECT_EQ(Vt::Essentials::formatPattern("{{0}} {0}", "7"), "{0} 7");
  EXPECT_EQ(Vt::Essentials::formatPattern("none", "7"), "none");
}

}  // namespace
