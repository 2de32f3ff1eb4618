/*
 * Pins the bytes of the encoded section list, the lookup and replace rules of ProfileContainer,
 * and the behaviour of the profile file built around the list. Containers are filled by hand,
 * written, read back and compared. A read counts as good only when ok() holds, which asks for more
 * than a Success status.
 */
#include "persistence/profile/profile_sections.h"

#include <gtest/gtest.h>

#include "log_capture.h"
#include "persistence/serializer/lzf_codec.h"

using namespace Vt::GameSDK;
using Vt::Serializer::DeSerializationStatus;

TEST(ProfileSections, SectionListLayout) {
  ProfileContainer p;
  p.ProfileHandlersData.emplace_back("Rating", std::vector<uint8_t>{1});
  p.ProfileHandlersData.emplace_back("PS5_Activities", std::nullopt);
  // The list starts with a little-endian 32-bit count, then gives each id and its data behind a
  // 32-bit length: 0E000000 is the 14 characters of "PS5_Activities". A length of FFFFFFFF marks
  // absent data, which must decode to no value rather than to an empty vector.
  EXPECT_EQ(encodeSectionList(p), hexBytes("02000000 06000000 526174696E67 01000000 01"
                                           "0E000000 5053355F41637469766974696573 FFFFFFFF"));
  EXPECT_EQ(encodeSectionList(ProfileContainer{}), hexBytes("00000000"));
  ProfileContainer back = decodeSectionList(encodeSectionList(p));
  EXPECT_EQ(back.ProfileHandlersData, p.ProfileHandlersData);
  EXPECT_FALSE(back.find("PS5_Activities")->ProfileHandlerData);
}

TEST(ProfileSections, FindFirstAndReplaceMovesToTheEnd) {
  ProfileContainer p;
  p.ProfileHandlersData.emplace_back("Levels", std::vector<uint8_t>{1});
  p.ProfileHandlersData.emplace_back("Rating", std::vector<uint8_t>{2});
  p.ProfileHandlersData.emplace_back("Levels", std::vector<uint8_t>{3});
  EXPECT_EQ(p.find("Levels")->ProfileHandlerData, (std::vector<uint8_t>{1}));
  EXPECT_EQ(p.find("levels"), nullptr);
  // Both "Levels" entries go and one new entry is appended, so three sections become two and
  // "Rating" moves up to index 0.
  p.replace("Levels", std::vector<uint8_t>{9});
  ASSERT_EQ(p.ProfileHandlersData.size(), 2u);
  EXPECT_EQ(p.ProfileHandlersData[0].ProfileHandlerId, "Rating");
  EXPECT_EQ(p.ProfileHandlersData[1].ProfileHandlerData, (std::vector<uint8_t>{9}));
}

TEST(ProfileFile, RoundTripAndCorruption) {
  ProfileContainer p;
  p.ProfileHandlersData.emplace_back("GameOptions", std::vector<uint8_t>(300, 7));
  std::vector<uint8_t> file;
  ASSERT_EQ(writeProfileFile(p, file), DeSerializationStatus::Success);
  ProfileFileReadResult ok = readProfileFile(file);
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.profile->ProfileHandlersData, p.ProfileHandlersData);

  LogCapture log;
  std::vector<uint8_t> flipped = file;
  // One changed bit in the last byte is enough to fail the checksum.
  flipped.back() ^= 1;
  ProfileFileReadResult bad = readProfileFile(flipped);
  EXPECT_EQ(bad.status, DeSerializationStatus::ChecksumMismatch);
  EXPECT_FALSE(bad.ok());
}

// A file that the container reads as Success but whose sections are unusable is a failed
// read, so the caller does not save a fresh profile over it.
TEST(ProfileFile, SuccessWithoutUsableSectionsIsAFailedRead) {
  using namespace Vt::Serializer;
  auto container = [](const SerializedProfile* model) {
    std::vector<uint8_t> out;
    if (model) ProtoBufModelsSerializer::serialize(DataProfileSerializer(), model, nullptr, true, out);
    return out;
  };
  SerializedProfile noData;
  SerializedProfile garbage;
  garbage.profileData = hexBytes("05000000 0100");  // five sections promised, two bytes follow
  // The length 5 covers exactly the five bytes after it, field 1 with the text "1.0", so the data
  // ends where a model would begin.
  std::vector<uint8_t> headerOnly = hexBytes("05000000 0A03312E30");
  for (const auto& bytes : {container(&noData), container(&garbage), headerOnly}) {
    LogCapture log;
    ProfileFileReadResult r = readProfileFile(bytes);
    EXPECT_EQ(r.status, DeSerializationStatus::Success);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.failure.empty());
  }
}
