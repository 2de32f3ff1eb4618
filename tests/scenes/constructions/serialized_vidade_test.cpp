/*
 * Pins the wire form of a bridge record and its lookup of joint positions. A small example is
 * written to exact bytes, passed through the save container and read back; further tests cover a
 * record without links, the header's version check and lookups by joint id. The bare message and
 * the container are separate forms: message() output goes to a WireReader, container bytes to
 * loadSerializedVidade.
 */
#include "scenes/constructions/serialized_vidade.h"

#include <gtest/gtest.h>

#include "engine/base/exceptions.h"

namespace {

using namespace Vt::VavaveReriRIZ;
using Vt::Serializer::DeSerializationStatus;
using Vt::Serializer::WireReader;
using Vt::Serializer::WireWriter;

std::vector<uint8_t> message(const SerializedVidade& v) {
  WireWriter w;
  VidadeBuildingSystemSerializer{}.write(v, w);
  return w.toVector();
}

// Covers the cases where the encoding changes length: a zero coordinate and a false flag take no
// bytes, while the id -1 takes ten.
SerializedVidade example() {
  SerializedVidadeJoint free{4, {1.5f, 0.0f}, false};
  SerializedVidadeJoint anchor{-1, {0.0f, 2.0f}, true};
  SerializedVidadeLink link{3, 5, 4, -1};
  const SerializedVidadeJoint joints[] = {free, anchor};
  return SerializedVidade(joints, std::span<const SerializedVidadeLink>(&link, 1));
}

TEST(SerializedVidade, TheWorkedExampleHasItsExactBytesAndReadsBack) {
  // Field 1 is the link, 0x11 = 17 bytes: 3, 5 and 4 under fields 1, 2 and 5, then -1 under field
  // 6 as a ten-byte varint. Field 2 appears once per joint: 9 bytes hold x = 1.5 (0x3fc00000, low
  // byte first) and id 4, then 0x14 = 20 bytes hold y = 2.0, id -1 and the grounded flag.
  const std::vector<uint8_t> expected = {
      0x0a, 0x11, 0x08, 0x03, 0x10, 0x05, 0x28, 0x04, 0x30, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
      0x01, 0x12, 0x09, 0x0a, 0x05, 0x0d, 0x00, 0x00, 0xc0, 0x3f, 0x10, 0x04, 0x12, 0x14, 0x0a, 0x05, 0x15, 0x00,
      0x00, 0x00, 0x40, 0x10, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01, 0x18, 0x01};
  EXPECT_EQ(message(example()), expected);
  std::vector<uint8_t> container;
  ASSERT_EQ(saveSerializedVidade(example(), container), DeSerializationStatus::Success);
  std::optional<SerializedVidade> back;
  ASSERT_EQ(loadSerializedVidade(container, back), DeSerializationStatus::Success);
  ASSERT_TRUE(back && back->isValid());
  ASSERT_EQ(back->VidadeLinks->size(), 1u);
  EXPECT_EQ((*back->VidadeLinks)[0].ToJointId, -1);
  ASSERT_EQ(back->VidadeJoints->size(), 2u);
  EXPECT_EQ((*back->VidadeJoints)[1].Position_PS, (engine::Vec2{0.0f, 2.0f}));
  EXPECT_TRUE((*back->VidadeJoints)[1].Grounded);
}

TEST(SerializedVidade, ABridgeWithoutLinksReadsBackInvalid) {
  SerializedVidadeJoint anchor{-1, {0.0f, 0.0f}, true};
  SerializedVidade v(std::span<const SerializedVidadeJoint>(&anchor, 1), {});
  std::vector<uint8_t> bytes = message(v);
  SerializedVidade back;
  WireReader r(bytes);
  VidadeBuildingSystemSerializer{}.read(r, back);
  // The empty link list does not survive the trip as a usable list, which makes the record invalid
  // although its joint still arrives.
  EXPECT_FALSE(back.isValid());
  ASSERT_TRUE(back.VidadeJoints);
  EXPECT_EQ(back.VidadeJoints->size(), 1u);
}

TEST(SerializedVidade, TheLegacyHeaderAcceptsOnlyItsTwoVersions) {
  SerializedVidadeHeader h;
  WireWriter w;
  VidadeBuildingSystemSerializer{}.write(h, w);
  // 0xa8 0x01 is the tag of field 21 as a varint (21 << 3 = 168), and 2 is the version a default
  // header carries. The bad bytes below differ from these just in the version, 3.
  EXPECT_EQ(w.toVector(), (std::vector<uint8_t>{0xa8, 0x01, 0x02}));
  const std::vector<uint8_t> bad = {0xa8, 0x01, 0x03};
  SerializedVidadeHeader read;
  WireReader r(bad);
  EXPECT_THROW(VidadeBuildingSystemSerializer{}.read(r, read), Vt::Serializer::WireError);
}

TEST(SerializedVidade, JointPositionsResolveAnchorsByPositionAndFailForUnknownIds) {
  SerializedVidadeJoint joints[] = {{4, {1.5f, 0.0f}, false}, {-1, {0.0f, 2.0f}, true}, {-3, {7, 7}, false}, {0, {9, 9}, false}};
  SerializedVidade v(joints, {});
  auto free = v.getJointPosition(4);
  EXPECT_EQ(free.elementId, 4);
  EXPECT_EQ(free.position, (engine::Vec2{1.5f, 0.0f}));
  for (int i = 0; i < 2; ++i) {
    // The grounded joint comes back with element id 0 instead of its stored -1, so a caller has to
    // identify the anchor by position. The second pass checks that a repeated lookup gives the
    // same answer.
    auto anchor = v.getJointPosition(-1);
    EXPECT_EQ(anchor.elementId, 0);
    EXPECT_EQ(anchor.position, (engine::Vec2{0.0f, 2.0f}));
  }
  // A negative id alone is not turned into 0: the ungrounded joint -3 keeps its id.
  EXPECT_EQ(v.getJointPosition(-3).elementId, -3);
  EXPECT_EQ(v.getJointPosition(0).elementId, 0);
  try {
    (void)v.getJointPosition(99);
    FAIL() << "an unknown id must fail";
  } catch (const engine::FormatError& e) {
    EXPECT_STREQ(e.what(), "[SerializedVidade] Unsupported savegame (too old?)");
  }
  // A record read from bytes has no cache yet and still resolves.
  std::vector<uint8_t> bytes = message(example());
  SerializedVidade back;
  WireReader r(bytes);
  VidadeBuildingSystemSerializer{}.read(r, back);
  EXPECT_EQ(back.getJointPosition(4).position, (engine::Vec2{1.5f, 0.0f}));
}

}  // namespace
