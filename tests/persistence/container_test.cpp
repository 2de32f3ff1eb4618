/*
 * Pins down the byte format of saved models and how reading reacts to damaged or older data. A
 * container is a four-byte little-endian header length, the header, then a length-prefixed model
 * frame, which may be LZF compressed with its byte count and Adler-32 kept in the header. The
 * tests climb from checksum and codec through writing and reading to hand-made bytes, and end with
 * protoc as a second reader. Results come back as a status, optionals for model and metadata, and
 * log lines, and the tests check these together.
 */
#include "persistence/container/proto_buf_models_serializer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "log_capture.h"
#include "persistence/profile/profile_sections.h"
#include "persistence/serializer/adler32.h"
#include "persistence/serializer/lzf_codec.h"

using namespace Vt::Serializer;
using PMS = ProtoBufModelsSerializer;

namespace {

// A model needing a real container model (as the bridge format does), with an older header
// that carries only a version.
struct StrictModel {
  static constexpr const char* protoBufHeaderVersion = "1.0";
  // Turns a container that ends after its header from a Success without a model into an Exception.
  static constexpr bool protoBufRequiresModel = true;
  SerializedStatistics stats;
};
// Delegates to the profile serializer for the inner statistics, so StrictModel has the same bytes
// as SerializedStatistics and differs only in its container rules.
struct StrictCodec {
  void write(const StrictModel& m, WireWriter& w) const { MornProfileSerializer().write(m.stats, w); }
  void read(WireReader& r, StrictModel& m) const { MornProfileSerializer().read(r, m.stats); }
};
// Ignores the bytes it is given and reports a version with neither byte count nor checksum, which
// leaves the reader without the values it would check the data against.
const FallbackHeaderType versionOnlyHeader{"VersionOnlyHeader", [](std::span<const uint8_t>) {
                                             return LegacyHeaderInfo{"Initial", std::nullopt, std::nullopt};
                                           }};

SerializedSequences someSequences() {
  SerializedSequences s;
  // Forty entries drawn from seven names, Sequence_0 to Sequence_6, so the compressor finds
  // repeats.
  for (int i = 0; i < 40; ++i) s.FinishedSequences.push_back("Sequence_" + std::to_string(i % 7));
  return s;
}

// Writes a container with compression on, the fourth argument. It uses EXPECT because the bare
// return inside ASSERT does not compile in a function that returns a value.
std::vector<uint8_t> compressedContainer(const SerializedSequences& s) {
  std::vector<uint8_t> out;
  EXPECT_EQ(PMS::serialize(MornProfileSerializer(), &s, nullptr, true, out), DeSerializationStatus::Success);
  return out;
}

}  // namespace

TEST(ChecksumAndLzf, KnownValuesAndRoundTrip) {
  // An empty input returns the starting value unchanged.
  EXPECT_EQ(Adler32::computeChecksum(std::span<const uint8_t>(), 1), 1u);
  const uint8_t abc[] = {'a', 'b', 'c'};
  // Worked through: the low half is 1 + 97 + 98 + 99 = 295 = 0x0127, and the high half sums the
  // running values 98 + 196 + 295 = 589 = 0x024D.
  EXPECT_EQ(Adler32::computeChecksum(abc, 1), 0x024D0127u);
  EXPECT_EQ(Adler32::computeChecksum(std::string_view("abc"), 1), 0x024D0127u);
  // Continuing from a previous value equals one sum over the whole; long input crosses blocks.
  std::vector<uint8_t> big(10000, 0xFF);
  uint32_t part = Adler32::computeChecksum(std::span(big).first(4000), 1);
  EXPECT_EQ(Adler32::computeChecksum(std::span(big).subspan(4000), part), Adler32::computeChecksum(big, 1));
  // The low half is 1 + 10000 * 255 = 2550001, which modulo 65521 leaves 60203 = 0xEB2B. A sum
  // that merely wrapped at 65536 would give another value.
  EXPECT_EQ(Adler32::computeChecksum(big, 1), 0xB623EB2Bu);  // zlib.adler32 of 10000 x FF

  std::vector<uint8_t> data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i % 13);
  EXPECT_EQ(Lzf::decompress(Lzf::compress(data)), data);
  // 0x20 asks for a copy of three bytes and 0x05 places its source six bytes back, while nothing
  // has been written yet.
  EXPECT_THROW(Lzf::decompress(hexBytes("20 05")), LzfError);  // back reference before the start
}

TEST(ContainerWrite, UncompressedHeaderGoldenBytes) {
  SerializedProfile p;
  // Present but empty, so the field is still written, as a tag with length zero.
  p.profileData = std::vector<uint8_t>{};
  std::vector<uint8_t> out;
  ASSERT_EQ(PMS::serialize(DataProfileSerializer(), &p, nullptr, false, out), DeSerializationStatus::Success);
  // In order: header length 5; field 1 with the three characters "1.0"; frame length 2; field 1
  // with length 0. Without compression the header holds no count or checksum.
  EXPECT_EQ(out, hexBytes("05000000 0A03312E30 02000000 0A00"));
}

TEST(ContainerWrite, MetaDataInOrderAndReadBack) {
  MetaData meta{{"KillableEnemies", "3"}, {"BadgeThreshold", "100"}};
  SceneData scene;
  std::vector<uint8_t> out;
  ASSERT_EQ(PMS::serialize(VtSerializerSerializer(), &scene, &meta, false, out), DeSerializationStatus::Success);
  std::optional<MetaData> read;
  ASSERT_EQ(PMS::deserializeMetaData(out, read), DeSerializationStatus::Success);
  EXPECT_EQ(*read, meta);
  // Two bytes cannot hold the four-byte header length. The optional still carries the metadata
  // read above, so the next check also shows that a failure clears it.
  EXPECT_EQ(PMS::deserializeMetaData(hexBytes("0900"), read), DeSerializationStatus::Exception);
  EXPECT_FALSE(read);
}

TEST(ContainerWrite, NullModelIsException) {
  LogCapture log;
  // Starts with one byte so that the empty result below proves the buffer was cleared, not just
  // left alone.
  std::vector<uint8_t> out{1};
  EXPECT_EQ(PMS::serialize(DataProfileSerializer(), static_cast<const SerializedProfile*>(nullptr), nullptr, true, out),
            DeSerializationStatus::Exception);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(texts(log), std::vector<std::string>{"Can not save NULL profile to memory"});
}

TEST(ContainerRead, CompressedRoundTrip) {
  SerializedSequences s = someSequences();
  std::vector<uint8_t> bytes = compressedContainer(s);
  std::optional<SerializedSequences> back;
  std::optional<MetaData> meta;
  ASSERT_EQ(PMS::deserialize(MornProfileSerializer(), bytes, back, meta), DeSerializationStatus::Success);
  EXPECT_EQ(back->FinishedSequences, s.FinishedSequences);
  // A container written without metadata reads back as an empty map, not as a missing one; the
  // legacy header below gives a missing one.
  ASSERT_TRUE(meta);
  EXPECT_TRUE(meta->empty());
}

// The checksum is stored as a signed 32-bit field, so a value from 2^31 up is negative and
// protobuf extends it to 64 bits. This test looks for such a payload and checks the long encoding
// as well as the way back.
TEST(ContainerRead, HighChecksumTakesTenByteVarint) {
  // Find sequences whose compressed payload has an Adler-32 of 2^31 or more.
  for (int n = 1; n < 200; ++n) {
    SerializedSequences s;
    // n copies of a string of n letters, so each round compresses to a different payload and gets
    // another chance at a high checksum.
    s.FinishedSequences.assign(static_cast<size_t>(n), std::string(static_cast<size_t>(n), 'z'));
    std::vector<uint8_t> bytes = compressedContainer(s);
    std::optional<MetaData> m;
    // Reads just the low byte of the length, which is enough while the header stays under 256
    // bytes.
    uint32_t headerLength = bytes[0];
    std::vector<uint8_t> payload(bytes.begin() + 4 + headerLength, bytes.end());
    if (Adler32::computeChecksum(payload, 1) < 0x80000000u) continue;
    auto header = std::span(bytes).subspan(4, headerLength);
    // 0x18 is the tag of field 3 as a varint. The version field takes five bytes and the count's
    // tag one, so the search starts at the count's value.
    auto tag = std::find(header.begin() + 6, header.end(), uint8_t{0x18});  // after version and count
    ASSERT_NE(tag, header.end());
    // One tag byte plus ten varint bytes: 64 bits in groups of seven need nine full groups and one
    // more bit.
    EXPECT_EQ(header.end() - tag, 11);
    // The tenth byte carries just that top bit, hence 0x01.
    EXPECT_EQ(*(header.end() - 1), 0x01);
    std::optional<SerializedSequences> back;
    EXPECT_EQ(PMS::deserialize(MornProfileSerializer(), bytes, back, m), DeSerializationStatus::Success);
    EXPECT_EQ(back->FinishedSequences, s.FinishedSequences);
    // The first payload that fits is enough; running out of rounds counts as a failure.
    return;
  }
  FAIL() << "no payload with a high checksum found";
}

// A small stream that decodes to far more than any save (an LZF bomb) is refused at the bound,
// before its memory is taken; streams within the bound still decode.
TEST(ChecksumAndLzf, ABombIsRefusedAtTheDecodedBound) {
  const std::vector<uint8_t> zeros(8u * 1024u * 1024u, 0);
  const std::vector<uint8_t> bomb = Lzf::compress(zeros);
  ASSERT_LT(bomb.size(), 200u * 1024u) << "a highly compressible payload";
  // Eight MiB is within the default bound, so the same stream decodes here and fails only under
  // the smaller bound below.
  EXPECT_EQ(Lzf::decompress(bomb).size(), zeros.size());
  try {
    (void)Lzf::decompress(bomb, 1024u * 1024u);
    // FAIL records the failure and returns; it does not throw, so the catch below cannot swallow
    // it.
    FAIL() << "decoded past its bound";
  } catch (const LzfError& e) {
    EXPECT_STREQ(e.what(), "LZF stream decodes past 1048576 bytes");
  }
  // The default bound, for what a save's reader uses: one literal byte, then longest back
  // references (3 bytes for 264 each) to well past 64 MiB.
  std::vector<uint8_t> crafted{0x00, 0x00};
  while (crafted.size() < 900u * 1024u) crafted.insert(crafted.end(), {0xE0, 0xFF, 0x00});
  // About 307200 references of 264 bytes come to some 81 million bytes, above the 67108864 of 64
  // MiB, from an input of roughly 900 KiB.
  try {
    (void)Lzf::decompress(crafted);
    FAIL() << "decoded past the default bound";
  } catch (const LzfError& e) {
    EXPECT_STREQ(e.what(), ("LZF stream decodes past " + std::to_string(Lzf::kMaxDecodedBytes) + " bytes").c_str());
  }
}

TEST(ContainerRead, CraftedFilesGiveEachStatus) {
  std::vector<uint8_t> good = compressedContainer(someSequences());
  // One kind of damage with the status and the number of log lines it must produce.
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    DeSerializationStatus status;
    size_t logLines;
  };
  // The cut file would fail its checksum too, but reports FileCorrupt, so the byte count is judged
  // first. Flipping one bit keeps the length and therefore gets as far as the checksum. A
  // different version alone does not stop the load; it adds one log line.
  const Case cases[] = {
      {"cut inside the compressed bytes", [](auto& b) { b.erase(b.end() - 3, b.end()); }, DeSerializationStatus::FileCorrupt, 0},
      {"one changed compressed byte", [](auto& b) { b[b.size() - 2] ^= 0x40; }, DeSerializationStatus::ChecksumMismatch, 0},
      {"empty input", [](auto& b) { b.clear(); }, DeSerializationStatus::Exception, 2},
      {"header length past the end", [](auto& b) { b[0] = 0xF0; }, DeSerializationStatus::Exception, 2},
      {"changed version letter", [](auto& b) { b[6] = '2'; }, DeSerializationStatus::Success, 1},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // Each case damages its own copy, so the changes do not add up.
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    std::optional<SerializedSequences> data;
    std::optional<MetaData> meta;
    EXPECT_EQ(PMS::deserialize(MornProfileSerializer(), bytes, data, meta), c.status) << c.name;
    EXPECT_EQ(log.lines().size(), c.logLines) << c.name;
    if (c.status != DeSerializationStatus::Success) {
      EXPECT_FALSE(data) << c.name;
    }
  }
  LogCapture log;
  std::optional<SerializedSequences> data;
  std::optional<MetaData> meta;
  // The status is already covered by the table; this run is for the wording of the two log lines.
  PMS::deserialize(MornProfileSerializer(), std::span<const uint8_t>(), data, meta);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, "Deserializing default-Header failed and no fallbackHeaderType defined!");
  // rfind with position 0 tests for a prefix, leaving the exception's own text open.
  EXPECT_EQ(log.lines()[1].text.rfind("Exception during Deserialize Profile: ", 0), 0u);
}

TEST(ContainerRead, VersionUpgradeLineAndCallback) {
  std::vector<uint8_t> bytes = compressedContainer(someSequences());
  // Four length bytes, the tag and the string length come first, so the version starts at byte 6
  // and its last digit is byte 8. The checksum covers only the payload, so this edit does not
  // disturb it.
  bytes[8] = '0';  // "1.1" -> "1.0"
  LogCapture log;
  std::string seenOld, seenNew;
  // Receives the decoded model, then the stored version, then the current one. It captures the two
  // strings by reference, so they must outlive the deserialize call.
  OnDeserializationHeaderVersionUpgrade<SerializedSequences> upgrade = [&](SerializedSequences* d, const std::string& o,
                                                                           const std::string& n) {
    EXPECT_NE(d, nullptr);
    seenOld = o;
    seenNew = n;
  };
  std::optional<SerializedSequences> data;
  std::optional<MetaData> meta;
  ASSERT_EQ(PMS::deserialize(MornProfileSerializer(), bytes, data, meta, upgrade), DeSerializationStatus::Success);
  EXPECT_EQ(seenOld, "1.0");
  EXPECT_EQ(seenNew, "1.1");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].type, engine::LogType::Log);
  EXPECT_EQ(log.lines()[0].text,
            "[ProtoBufModelsSerializer] Model of type SerializedSequences was upgraded.\nSerialized version is 1.0. New "
            "version is 1.1\nUpgrade function gets called!");
}

TEST(ContainerRead, LegacySceneHeaderFallback) {
  // An older scene file: SceneDataHeader {Initial, byte count, checksum}, then LZF of the frame.
  SceneData scene;
  scene.sceneObjects.push_back(SceneDataPrefab{});
  scene.sceneObjects[0].prefabName = "Old";
  WireWriter message;
  VtSerializerSerializer().write(scene, message);
  // Builds the four-byte length from a single byte, which holds as long as the message is shorter
  // than 256 bytes; the header length below relies on the same limit.
  std::vector<uint8_t> frame{static_cast<uint8_t>(message.bytes().size()), 0, 0, 0};
  frame.insert(frame.end(), message.bytes().begin(), message.bytes().end());
  std::vector<uint8_t> compressed = Lzf::compress(frame);
  SceneDataHeader legacy;
  legacy.dataByteCount = static_cast<int32_t>(compressed.size());
  // The sum is taken over the compressed bytes, not the frame, and is kept as a signed field,
  // hence the cast.
  legacy.dataCheckSum = static_cast<int32_t>(Adler32::computeChecksum(compressed, 1));
  legacy.metaData = {{"k", "v"}};
  WireWriter header;
  VtSerializerSerializer().write(legacy, header);
  std::vector<uint8_t> file{static_cast<uint8_t>(header.bytes().size()), 0, 0, 0};
  file.insert(file.end(), header.bytes().begin(), header.bytes().end());
  file.insert(file.end(), compressed.begin(), compressed.end());

  LogCapture log;
  std::optional<SceneData> data;
  std::optional<MetaData> meta;
  // The empty braces pass no upgrade callback, which is why the log line ends with the remark that
  // none was provided.
  ASSERT_EQ(PMS::deserialize(VtSerializerSerializer(), file, data, meta, {}, &sceneDataHeaderFallback()),
            DeSerializationStatus::Success);
  EXPECT_EQ(data->sceneObjects.at(0).prefabName, "Old");
  // The legacy header does hold metadata, but this path does not hand it on.
  EXPECT_FALSE(meta);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("Serialized version is Initial. New version is 1.0\nNo Upgrade function provided!"),
            std::string::npos);

  // With a fallback, empty input still fails.
  EXPECT_EQ(PMS::deserialize(VtSerializerSerializer(), std::span<const uint8_t>(), data, meta, {}, &sceneDataHeaderFallback()),
            DeSerializationStatus::Exception);
}

TEST(ContainerRead, HeaderWithoutCountsAndMissingModels) {
  LogCapture log;
  std::optional<StrictModel> strict;
  std::optional<MetaData> meta;
  // Header unreadable (a field with wire type 7); the named older header has no byte count.
  std::vector<uint8_t> bad = hexBytes("02000000 0F00");
  EXPECT_EQ(PMS::deserialize(StrictCodec(), bad, strict, meta, {}, &versionOnlyHeader), DeSerializationStatus::Exception);

  // Data ending right after the header: Success without a model, except where a model is required.
  std::vector<uint8_t> headerOnly = hexBytes("05000000 0A03312E30");
  // The header-only bytes reach two codecs: the profile model accepts the missing frame, the
  // strict one does not.
  std::optional<SerializedProfile> profile;
  EXPECT_EQ(PMS::deserialize(DataProfileSerializer(), headerOnly, profile, meta), DeSerializationStatus::Success);
  EXPECT_FALSE(profile);
  EXPECT_EQ(PMS::deserialize(StrictCodec(), headerOnly, strict, meta), DeSerializationStatus::Exception);
  // A frame cut inside its length prefix.
  EXPECT_EQ(PMS::deserialize(DataProfileSerializer(), hexBytes("05000000 0A03312E30 0200"), profile, meta),
            DeSerializationStatus::Exception);
  // Frame length larger than the data: decode what is there, bytes after a shorter frame ignored.
  EXPECT_EQ(PMS::deserialize(DataProfileSerializer(), hexBytes("05000000 0A03312E30 FF000000 0A0101"), profile, meta),
            DeSerializationStatus::Success);
  // The prefix claims 255 bytes and three follow: field 1, length 1, value 1. The value is decoded
  // from what is there.
  EXPECT_EQ(profile->profileData, (std::vector<uint8_t>{1}));
  EXPECT_EQ(PMS::deserialize(DataProfileSerializer(), hexBytes("05000000 0A03312E30 03000000 0A0101 FFFF"), profile, meta),
            DeSerializationStatus::Success);
}

// protoc as an independent reader of what we write.
TEST(ContainerInterop, ProtocDecodesHeaderAndModel) {
  // Looks for the tool through the shell and skips the test without it, so its absence is not a
  // failure.
  if (std::system("command -v protoc >/dev/null 2>&1") != 0) GTEST_SKIP() << "protoc not installed";
  MetaData meta{{"KillableEnemies", "3"}};
  SerializedLevels levels;
  levels.HighestSucceededLevel = 7;
  SerializedLevel one;
  one.Name = "Scene_7";
  levels.Levels.push_back(one);
  std::vector<uint8_t> out;
  ASSERT_EQ(PMS::serialize(MornProfileSerializer(), &levels, &meta, false, out), DeSerializationStatus::Success);

  // Sends a message through protoc and returns the printed text, or an empty string if the pipe
  // cannot be opened. The process id in the file name keeps test processes that run at the same
  // time apart.
  auto decodeRaw = [](std::span<const uint8_t> message) {
    auto path = std::filesystem::temp_directory_path() / ("decode_raw_" + std::to_string(::getpid()) + ".bin");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // protoc opens the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(message.data()),
                                                static_cast<std::streamsize>(message.size()));
    std::string cmd = "protoc --decode_raw < '" + path.string() + "'";
    std::string text;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[256];
      while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
      pclose(p);
    }
    std::filesystem::remove(path);
    return text;
  };
  // The low byte of the header length, enough for a header under 256 bytes.
  uint32_t h = out[0];
  std::string header = decodeRaw(std::span(out).subspan(4, h));
  EXPECT_NE(header.find("1: \"1.0\""), std::string::npos) << header;
  // Metadata sits in field 5 as a map entry, with the key in field 1 and the value in field 2.
  EXPECT_NE(header.find("5 {\n  1: \"KillableEnemies\"\n  2: \"3\"\n}"), std::string::npos) << header;
  // Skips the header length, the header and then the four-byte frame length, since protoc expects
  // the bare message.
  std::string model = decodeRaw(std::span(out).subspan(4 + h + 4));
  EXPECT_NE(model.find("1: 7"), std::string::npos) << model;
  EXPECT_NE(model.find("1: \"Scene_7\""), std::string::npos) << model;
  EXPECT_NE(model.find("2 {"), std::string::npos) << model;  // the HackerSafeInt message
}
