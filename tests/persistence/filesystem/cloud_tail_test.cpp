// The cloud trailer's bytes, splitting stored copies (also damaged ones), the copies' text
// forms and the per-file version history.
#include <gtest/gtest.h>

#include "engine/assets/prefs_store.h"
#include "engine/platform/system_info.h"
#include "persistence/filesystem/cloud_history.h"
#include "persistence/filesystem/content_with_tail.h"
#include "persistence/serializer/adler32.h"
#include "tests/persistence/filesystem/fs_test_support.h"
#include "tests/persistence/log_capture.h"

namespace fstest {
namespace {

using Vt::FileSystem::CloudHistory;
using Vt::FileSystem::ContentWithTail;
using Vt::FileSystem::Tail;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int64_t kTicks = 639340470150000000LL;  // 2026-12-28 09:30:15 UTC

Tail sampleTail(const std::string& device = "Ab") {
  Tail t;
  t.contentChecksum = 0x024d0127;  // Adler-32 of "abc"
  t.timestampTicks = kTicks;
  t.setDeviceName(device);
  return t;
}

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(CloudTail, WritesTheExactTrailerBytes) {
  ContentWithTail copy;
  copy.content = bytesOf("abc");
  copy.tail = sampleTail();
  const Bytes stored = copy.contentWithTail();
  ASSERT_EQ(stored.size(), 3u + 276u);
  Bytes expected = bytesOf("abc");
  expected = concat(expected, hexBytes("DE AD BE EF DE AD C0 DE"  // header
                                       "27 01 4D 02"              // Adler-32, little-endian
                                       "80 6D D2 2D C5 64 DF 48"  // ticks with the UTC kind (bit 62)
                                       "41 00 00 00 62 00 00 00"));  // "Ab" as UTF-32LE
  expected.resize(3 + 276, 0);
  EXPECT_EQ(stored, expected);

  // And back.
  ContentWithTail read = ContentWithTail::getContentWithTailOrWithout(&stored);
  EXPECT_EQ(read.content, bytesOf("abc"));
  ASSERT_TRUE(read.tail);
  EXPECT_EQ(*read.tail, sampleTail());
}

TEST(CloudTail, HistoryEntryIsTheAdlerOfContentAndTimestamp) {
  // Continuing the content's checksum over the timestamp's 8 bytes equals the checksum of
  // both together (0x1e930563 for "abc" and the sample time).
  EXPECT_EQ(CloudHistory::entryNumber(sampleTail()), 0x1e930563u);
  Bytes both = concat(bytesOf("abc"), hexBytes("80 6D D2 2D C5 64 DF 48"));
  EXPECT_EQ(CloudHistory::entryNumber(sampleTail()), Vt::Serializer::Adler32::computeChecksum(both, 1));
}

TEST(CloudTail, SplitsStoredFilesAndFallsBackOnDamage) {
  ContentWithTail good;
  good.content = {};
  good.tail = sampleTail();
  const Bytes onlyTrailer = good.contentWithTail();
  Bytes badTime = onlyTrailer;
  badTime[12 + 7] = 0x3F;  // ticks far beyond the year 9999
  Bytes badHeader = concat(bytesOf("save"), onlyTrailer);
  badHeader[4] = 0x00;

  struct Case {
    const char* what;
    std::optional<Bytes> file;
    bool hasTail;
    std::size_t contentSize;
    const char* logLine;
  };
  const Case cases[] = {
      {"no file counts as empty", std::nullopt, false, 0, "Could not find tail"},
      {"275 bytes are too short", Bytes(275, 0xDE), false, 275, "Could not find tail"},
      {"a trailer alone splits into empty content", onlyTrailer, true, 0, nullptr},
      {"a damaged header is no trailer", badHeader, false, 4 + 276, "Could not find tail"},
      {"an undecodable time keeps the whole file", badTime, false, 276, "Could not parse tail"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    ContentWithTail split = ContentWithTail::getContentWithTailOrWithout(c.file ? &*c.file : nullptr);
    EXPECT_EQ(split.tail.has_value(), c.hasTail) << c.what;
    EXPECT_EQ(split.content.size(), c.contentSize) << c.what;
    // The player's bytes are all still there when the trailer is not trusted.
    if (!c.hasTail && c.file) {
      EXPECT_EQ(split.content, *c.file) << c.what;
    }
    if (c.logLine) {
      EXPECT_TRUE(log.contains(c.logLine)) << c.what << "\n" << log.dump();
    }
    if (!c.hasTail) {
      EXPECT_THROW((void)split.contentWithTail(), std::logic_error) << c.what;
    }
  }
}

TEST(CloudTail, DeviceNamesAreCutAndDecodedSafely) {
  Tail t;
  t.setDeviceName(std::string(70, 'x'));
  EXPECT_EQ(t.deviceName(), std::string(64, 'x'));
  // A character outside the basic plane counts two units and is never cut in half.
  t.setDeviceName(std::string(63, 'y') + "\xF0\x9F\x98\x80");
  EXPECT_EQ(t.deviceName(), std::string(63, 'y'));
  t.setDeviceName("K\xC3\xBC" "che");  // "Küche"
  Bytes buffer(276);
  Tail::serialize(t, buffer, 0);
  EXPECT_EQ(Bytes(buffer.begin() + 20, buffer.begin() + 28), hexBytes("4B 00 00 00 FC 00 00 00"));
  EXPECT_EQ(Tail::deserialize(buffer, 0)->deviceName(), "K\xC3\xBC" "che");
  // A code point no UTF-32 text may hold becomes the replacement character.
  buffer[20] = 0xFF;
  buffer[21] = 0xFF;
  buffer[22] = 0xFF;
  buffer[23] = 0x7F;
  EXPECT_EQ(Tail::deserialize(buffer, 0)->deviceName(), "\xEF\xBF\xBD\xC3\xBC" "che");
}

TEST(CloudTail, TextFormsAndTheLoggedFormWithoutTheDeviceName) {
  ContentWithTail bare;
  bare.content = bytesOf("hello");
  EXPECT_EQ(bare.toString(), "? ? ? 5 bytes");
  ContentWithTail copy;
  copy.content = bytesOf("hello");
  copy.tail = sampleTail("Kim's Phone");
  copy.tail->contentChecksum = 12345;
  EXPECT_EQ(copy.toString(), "Kim's Phone 2026-12-28 09:30:15Z 12345  281 bytes");
  EXPECT_EQ(copy.toLogString().find("Kim"), std::string::npos);
  EXPECT_NE(copy.toLogString().find(" 2026-12-28 09:30:15Z 12345  281 bytes"), std::string::npos);
}

class CloudHistoryTest : public FileSystemTest {};

TEST_F(CloudHistoryTest, KeepsTwentyEntriesAndDropsTheOldest) {
  auto tailAt = [](int i) {
    Tail t = sampleTail();
    t.timestampTicks = kTicks + i;
    return t;
  };
  for (int i = 0; i < 21; ++i) CloudHistory::updateChecksum("Profile.dat", tailAt(i));
  const std::string value = engine::PrefsStore::global().getString("CHK_Profile.dat");
  EXPECT_EQ(std::count(value.begin(), value.end(), '|'), 20);
  EXPECT_FALSE(CloudHistory::containsChecksum("Profile.dat", tailAt(0)));
  EXPECT_TRUE(CloudHistory::containsChecksum("Profile.dat", tailAt(1)));
  EXPECT_TRUE(CloudHistory::containsChecksum("Profile.dat", tailAt(20)));
  // Another file has its own history.
  EXPECT_FALSE(CloudHistory::containsChecksum("Other.dat", tailAt(20)));
  // Recording a present entry changes nothing.
  CloudHistory::updateChecksum("Profile.dat", tailAt(5));
  EXPECT_EQ(engine::PrefsStore::global().getString("CHK_Profile.dat"), value);
  // The history survives in the stored preferences.
  engine::PrefsStore reread(engine::PrefsStore::global().file());
  EXPECT_EQ(reread.getString("CHK_Profile.dat"), value);
}

TEST_F(CloudHistoryTest, AnEntryInsideALongerNumberDoesNotCount) {
  const std::string entry = std::to_string(CloudHistory::entryNumber(sampleTail()));
  engine::PrefsStore::global().setString("CHK_f", "1" + entry + "|9" + entry + "|");
  EXPECT_FALSE(CloudHistory::containsChecksum("f", sampleTail()));
  engine::PrefsStore::global().setString("CHK_f", "1" + entry + "|" + entry + "|");
  EXPECT_TRUE(CloudHistory::containsChecksum("f", sampleTail()));
}

}  // namespace
}  // namespace fstest
