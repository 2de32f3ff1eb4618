/*
 * Pins the byte format of HostSerializer and how it reads that format back. Static serialize calls
 * append to one serializer, byteArray() hands out the bytes, and a second serializer built on them
 * is read with deserialize calls. Values carry no type tags, so reads must follow the order and
 * types of the writes. Further tests cover dispatch on a runtime type through std::any, null
 * values, and malformed input, which must end in HostSerializerError.
 */
#include "persistence/serializer/host_serializer.h"

#include <gtest/gtest.h>

#include "log_capture.h"

using namespace Vt::Serializer;
using S = HostSerializer;

namespace {

// The fixed 32-bit underlying type matches the four bytes expected for an enum in the layout
// table.
enum class Tint : int32_t { A = 0, B = 3 };

// A record that writes itself. Both methods must handle the fields in the same order: nothing in
// the stream names them, so a swap would make the string's count be read as a.
struct Pair : ICustomHostSerialization {
  int32_t a = 0;
  std::string b;
  void serialize(HostSerializer& s) const override {
    S::serialize(s, a);
    S::serialize(s, b);
  }
  void deserialize(HostSerializer& s) override {
    a = S::deserializeInt(s);
    b = S::deserializeString(s);
  }
};

std::vector<uint8_t> bytesOf(const S& s) { return s.byteArray(); }

}  // namespace

TEST(HostSerializerLayout, GoldenBytesPerKind) {
  struct Case {
    const char* name;
    std::function<void(S&)> write;
    const char* hex;
  };
  // Numbers are little-endian, and strings and lists begin with a four-byte count, so "abc" is
  // 03000000 followed by 61 62 63. The count is in characters: the euro sign is three UTF-8 bytes
  // but one character, U+20AC, of which only the low byte AC is kept. A missing byte array has
  // count -1, which keeps it distinct from an empty one.
  const Case cases[] = {
      {"empty string", [](S& s) { S::serialize(s, std::string()); }, "00000000"},
      {"abc", [](S& s) { S::serialize(s, "abc"); }, "03000000616263"},
      {"euro sign keeps its low byte", [](S& s) { S::serialize(s, "\xE2\x82\xAC"); }, "01000000AC"},
      {"list 1 2 3", [](S& s) { S::serialize(s, std::vector<int32_t>{1, 2, 3}); }, "03000000010000000200000003000000"},
      {"empty list", [](S& s) { S::serialize(s, std::vector<int32_t>{}); }, "00000000"},
      {"true", [](S& s) { S::serialize(s, true); }, "01"},
      {"enum 3", [](S& s) { S::serialize(s, Tint::B); }, "03000000"},
      {"no mesh", [](S& s) { S::serialize(s, static_cast<const Mesh*>(nullptr)); }, "00"},
      {"no byte array", [](S& s) { S::serialize(s, HostBytes{}); }, "FFFFFFFF"},
      {"byte array", [](S& s) { S::serialize(s, HostBytes{std::vector<uint8_t>{9, 8}}); }, "020000000908"},
      {"10-bit bit array", [](S& s) {
         // Bits are packed lowest first. Bit 0 gives the byte 01, bits 8 and 9 give 03, and the
         // count in front is 2 because it counts bytes, not bits.
         BitArray b;
         b.bits = {true, false, false, false, false, false, false, false, true, true};
         S::serialize(s, b);
       }, "020000000103"},
      {"vec2", [](S& s) { S::serialize(s, engine::Vec2(1.0f, -2.0f)); }, "0000803F000000C0"},
      {"uint32", [](S& s) { S::serialize(s, 0xA1B2C3D4u); }, "D4C3B2A1"},
      {"double 1", [](S& s) { S::serialize(s, 1.0); }, "000000000000F03F"},
      {"layer mask", [](S& s) { S::serialize(s, LayerMask{5}); }, "05000000"},
      {"curve with one key", [](S& s) {
         // After the key count come the key's values, starting with 1.0 and 2.0. The last two
         // words are the wrap modes, 2 for Loop and 4 for PingPong.
         AnimationCurve c;
         c.addKey(Keyframe{1.0f, 2.0f, 0.0f, 0.0f});
         c.preWrapMode = engine::WrapMode::Loop;
         c.postWrapMode = engine::WrapMode::PingPong;
         S::serialize(s, c);
       }, "01000000 0000803F 00000040 00000000 00000000 00000000 02000000 04000000"},
  };
  for (const Case& c : cases) {
    // Each case gets a new serializer, so its expected bytes start at offset zero.
    S s;
    c.write(s);
    EXPECT_EQ(bytesOf(s), hexBytes(c.hex)) << c.name;
  }
}

TEST(HostSerializerRead, RoundTripsEveryKindInOrder) {
  S w;
  AnimationCurve curve;
  curve.addKey(Keyframe{0.0f, 1.0f, 0.5f, -0.5f});
  curve.addKey(Keyframe{2.0f, 3.0f, 0.0f, 1.0f});
  curve.postWrapMode = engine::WrapMode::ClampForever;
  Mesh mesh;
  mesh.vertices = {{1, 2, 3}, {4, 5, 6}};
  mesh.colors = {engine::Color(0.1f, 0.2f, 0.3f, 0.4f)};
  // Only channel 2 is filled, so the read has to put the data back at the same index and not in
  // the first free channel.
  mesh.uv[2] = {{0.5f, 0.25f}};
  mesh.subMeshes = {SubMesh{{0, 1, 0}, 3}};
  Pair p;
  p.a = 7;
  p.b = "x";
  S::serialize(w, uint8_t{200});
  S::serialize(w, int32_t{-5});
  // 4000000000 exceeds the signed 32-bit maximum of 2147483647, so it survives only if it is
  // handled as unsigned throughout.
  S::serialize(w, 4000000000u);
  S::serialize(w, 1.5f);
  S::serialize(w, "name");
  S::serialize(w, -0.25);
  S::serialize(w, false);
  S::serialize(w, engine::Vec3(1, 2, 3));
  S::serialize(w, engine::Vec4(1, 2, 3, 4));
  S::serialize(w, engine::Quat(0, 0, 0, 1));
  S::serialize(w, curve);
  S::serialize(w, MinMaxCurve{2.0f, curve});
  S::serialize(w, engine::Color(1, 0, 0, 1));
  S::serialize(w, Rect{1, 2, 3, 4});
  S::serialize(w, &mesh);
  S::serialize(w, JointTranslationLimits2D{-1, 1});
  S::serialize(w, JointAngleLimits2D{-30, 45});
  S::serialize(w, JointMotor2D{10, 100});
  S::serialize(w, std::vector<Pair>{p, p});

  // From here the reads mirror the writes one by one. A line added above needs its partner at the
  // same position below, or the values after it are misread.
  S r(w.byteArray());
  EXPECT_EQ(S::deserializeByte(r), 200);
  EXPECT_EQ(S::deserializeInt(r), -5);
  EXPECT_EQ(S::deserializeUInt(r), 4000000000u);
  EXPECT_EQ(S::deserializeFloat(r), 1.5f);
  EXPECT_EQ(S::deserializeString(r), "name");
  EXPECT_EQ(S::deserializeDouble(r), -0.25);
  EXPECT_FALSE(S::deserializeBool(r));
  EXPECT_TRUE(S::deserializeVector3(r).exactlyEquals({1, 2, 3}));
  EXPECT_TRUE(S::deserializeVector4(r) == engine::Vec4(1, 2, 3, 4));
  EXPECT_EQ(S::deserializeQuaternion(r).w, 1.0f);
  EXPECT_EQ(S::deserializeAnimationCurve(r), curve);
  MinMaxCurve mm = S::deserializeMinMaxCurve(r);
  EXPECT_EQ(mm.curveMultiplier, 2.0f);
  EXPECT_EQ(mm.curveMax, curve);
  EXPECT_EQ(S::deserializeColor(r).r, 1.0f);
  EXPECT_EQ(S::deserializeRect(r), (Rect{1, 2, 3, 4}));
  std::optional<Mesh> m = S::deserializeMesh(r);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->vertices.size(), 2u);
  EXPECT_EQ(m->colors.size(), 1u);
  EXPECT_EQ(m->uv[2].size(), 1u);
  EXPECT_EQ(m->subMeshes, mesh.subMeshes);
  EXPECT_EQ(S::deserializeJointTranslationLimits2D(r), (JointTranslationLimits2D{-1, 1}));
  EXPECT_EQ(S::deserializeJointAngleLimits2D(r), (JointAngleLimits2D{-30, 45}));
  EXPECT_EQ(S::deserializeJointMotor2D(r), (JointMotor2D{10, 100}));
  auto pairs = S::deserialize<std::vector<Pair>>(r);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1].a, 7);
  EXPECT_EQ(pairs[1].b, "x");
  // Nothing may be left over: a last read that took too few bytes could still return correct
  // values, and this check would catch it.
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(HostSerializerRead, TextAndFlagEdgeCases) {
  // The bytes hold a one-character string, a flag, an empty string and a string with count -5.
  // Character AC comes back as U+00AC, so a euro sign does not survive a round trip. The flag byte
  // 02 still reads as true.
  S r(hexBytes("01000000AC 02 00000000 FBFFFFFF"));
  EXPECT_EQ(S::deserializeString(r), "\xC2\xAC");  // U+00AC
  EXPECT_TRUE(S::deserializeBool(r));
  EXPECT_EQ(S::deserializeString(r), "");
  EXPECT_EQ(S::deserializeString(r), "");  // negative count reads empty
  // For lists, a count of -1 reads as empty, the same as 0.
  S lists(hexBytes("00000000 FFFFFFFF"));
  EXPECT_TRUE(S::deserialize<std::vector<int32_t>>(lists).empty());
  EXPECT_TRUE(S::deserialize<std::vector<int32_t>>(lists).empty());
  // For a byte array the same -1 means that there is none, and for a mesh a zero flag byte does.
  // Both give an empty optional.
  S none(hexBytes("FFFFFFFF 00"));
  EXPECT_FALSE(S::deserializeByteArray(none).has_value());
  EXPECT_FALSE(S::deserializeMesh(none).has_value());
}

TEST(HostSerializerRead, BitArrayReadsWholeBytes) {
  BitArray b;
  // These ten bits take two bytes, 0D and 02.
  b.bits = {true, false, true, true, false, false, false, false, false, true};
  S w;
  S::serialize(w, b);
  S r(w.byteArray());
  BitArray back = S::deserializeBitArray(r);
  // The stream stores only the number of bytes, so ten bits come back as sixteen with false in the
  // last six. Code that needs the exact length has to keep it elsewhere.
  ASSERT_EQ(back.bits.size(), 16u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(back.bits[i], b.bits[i]) << i;
  for (size_t i = 10; i < 16; ++i) EXPECT_FALSE(back.bits[i]);
}

TEST(HostSerializerRead, ResetReadIndexStartsOver) {
  S w;
  S::serialize(w, int32_t{11});
  S::serialize(w, int32_t{22});
  S r(w.byteArray());
  EXPECT_EQ(S::deserialize<int32_t>(r), 11);
  // With false the read goes on from the current index and gives 22. With true it first returns to
  // the start, so the next line gives 11 again.
  EXPECT_EQ(S::deserialize<int32_t>(r, false), 22);
  EXPECT_EQ(S::deserialize<int32_t>(r, true), 11);
}

TEST(HostSerializerBuffer, WritingAfterReadingTheArrayExtendsIt) {
  S s;
  S::serialize(s, uint8_t{1});
  // Asking for the array does not close the buffer: the next write must follow the first byte,
  // neither replacing it nor getting lost.
  EXPECT_EQ(s.byteArray().size(), 1u);
  S::serialize(s, uint8_t{2});
  EXPECT_EQ(s.byteArray(), (std::vector<uint8_t>{1, 2}));
  s.clear();
  EXPECT_TRUE(s.byteArray().empty());
  // clear() resets the position together with the content.
  EXPECT_EQ(s.index(), 0);
}

TEST(HostSerializerRuntime, TableDispatchAndMissingRules) {
  LogCapture log;
  S w;
  S::serializeObject(w, std::any(int32_t{3}));
  S::serializeObject(w, std::any(std::string("ab")));
  S::serializeObject(w, std::any(BitArray{}));  // no rule for bit arrays in the general writer
  // The bytes of the first two values stand alone: a type without a writing rule adds nothing to
  // the stream and is reported only in the log.
  EXPECT_EQ(w.byteArray(), hexBytes("03000000 02000000 6162"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text.rfind("No serialization-function found for type: ", 0), 0u);
  EXPECT_EQ(log.lines()[0].type, engine::LogType::Error);

  S r(w.byteArray());
  EXPECT_EQ(std::any_cast<int32_t>(S::deserializeObject(r, typeid(int32_t))), 3);
  std::any missing = S::deserializeObject(r, typeid(BitArray));
  EXPECT_FALSE(missing.has_value());
  // The index stays at 4, just past the int, so the string behind it can still be read once the
  // failed lookup has returned.
  EXPECT_EQ(r.index(), 4);  // nothing consumed
  EXPECT_EQ(log.lines().back().text.rfind("No deserialization-function found for type: ", 0), 0u);
  EXPECT_EQ(std::any_cast<std::string>(S::deserializeObject(r, typeid(std::string))), "ab");
  // An empty std::any has no type to look up, and it throws where an unknown type is merely
  // logged.
  EXPECT_THROW(S::serializeObject(w, std::any()), engine::NullReferenceError);
}

TEST(HostSerializerRuntime, NullValuesAreRefused) {
  S s;
  EXPECT_THROW(S::serialize(s, static_cast<const char*>(nullptr)), engine::NullReferenceError);
  EXPECT_THROW(S::serialize(s, static_cast<const HostTypeInfo*>(nullptr)), engine::NullReferenceError);
  EXPECT_THROW(S::serialize(s, MinMaxCurve{}), engine::NullReferenceError);
  // The buffer is still empty after three refusals, so a MinMaxCurve without its curve does not
  // leave a multiplier behind.
  EXPECT_TRUE(s.byteArray().empty());
}

TEST(HostSerializerRuntime, TypeNamesResolveOnlyWhenRegistered) {
  const HostTypeInfo& known = HostTypeRegistry::add<Pair>("Tests.Pair");
  S w;
  S::serialize(w, &known);
  // A type is stored as its name, so a plain string can take its place in the stream. The name is
  // not registered, and the read answers nullptr instead of throwing.
  S::serialize(w, "System.Diagnostics.Process");
  S r(w.byteArray());
  // The pointer comparison checks that the registered entry itself is returned, not an equal copy.
  EXPECT_EQ(S::deserializeType(r), &known);
  EXPECT_EQ(S::deserializeType(r), nullptr);
}

// Bad data is a typed error, never an out-of-bounds read or a huge allocation.
TEST(HostSerializerBounds, TruncatedAndHostileInputThrow) {
  struct Case {
    const char* name;
    const char* hex;
    std::function<void(S&)> read;
  };
  // Counts are little-endian too: FFFFFF7F is 2147483647 and 00100000 is 4096, both far beyond the
  // data that follows. They must be checked against the remaining bytes before memory is reserved.
  // For byte arrays -1 is the one negative count with a meaning, so -2 throws, whereas a string
  // with a negative count reads as empty.
  const Case cases[] = {
      {"int cut short", "0102", [](S& s) { S::deserializeInt(s); }},
      {"empty input", "", [](S& s) { S::deserializeByte(s); }},
      {"string longer than data", "10000000 6162", [](S& s) { S::deserializeString(s); }},
      {"huge string count", "FFFFFF7F", [](S& s) { S::deserializeString(s); }},
      {"byte array -2", "FEFFFFFF", [](S& s) { S::deserializeByteArray(s); }},
      {"byte array past end", "05000000 01", [](S& s) { S::deserializeByteArray(s); }},
      {"list count past data", "FFFFFF7F 01000000", [](S& s) { S::deserialize<std::vector<int32_t>>(s); }},
      {"curve keys past data", "00000010", [](S& s) { S::deserializeAnimationCurve(s); }},
      {"mesh vertices past data", "01 FFFFFF0F", [](S& s) { S::deserializeMesh(s); }},
      {"bit array past data", "00100000", [](S& s) { S::deserializeBitArray(s); }},
      {"record list past data", "00000001 00", [](S& s) { S::deserialize<std::vector<Pair>>(s); }},
  };
  for (const Case& c : cases) {
    S s(hexBytes(c.hex));
    // The exact type matters: a std::bad_alloc or std::out_of_range from a container would fail
    // the test.
    EXPECT_THROW(c.read(s), HostSerializerError) << c.name;
  }
  // The buffer holds four bytes, so index 5 lies beyond its end. The move itself must throw,
  // without waiting for the next read.
  S s(hexBytes("01000000"));
  EXPECT_THROW(s.setIndex(5), HostSerializerError);
}
