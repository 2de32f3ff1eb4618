/*
 * Pins the wire format of the saved models and how tolerant their readers are. The two helpers run
 * one serializer over a WireWriter or WireReader, and the tests compare the result with fixed
 * bytes, with constructor defaults or with the model that went in. Malformed input has to end in a
 * WireError instead of a half-trusted value. The last test leaves the wire format and checks the
 * integer that detects changes to its own stored parts.
 */
#include <gtest/gtest.h>

#include <climits>

#include "log_capture.h"
#include "persistence/models/type_models.h"

using namespace Vt::Serializer;

namespace {

// T is deduced from the argument, so callers name only the serializer, and T selects what it
// writes.
template <class Model, class T>
std::vector<uint8_t> encode(const T& m) {
  WireWriter w;
  Model().write(m, w);
  return w.toVector();
}

// T appears only in the return type, so callers must name both types. The comma between them is
// why some calls inside test macros sit in an extra pair of parentheses.
template <class Model, class T>
T decode(const std::vector<uint8_t>& bytes) {
  // The model starts from its constructor values, and a field missing from the bytes keeps them.
  T m{};
  WireReader r(bytes);
  Model().read(r, m);
  return m;
}

}  // namespace

TEST(SavedModelsEncoding, GoldenBytes) {
  // The four tags are fields 40, 50, 60 and 70 with length 0: C2 02 is 0x42 + 2 * 128 = 322 = 40 *
  // 8 + 2. Empty strings are therefore written, while numbers and flags at their defaults are left
  // out.
  EXPECT_EQ(encode<DataProfileSerializer>(SerializedOptions{}), hexBytes("C20200 920300 E20300 B20400"));
  SerializedOptions off;
  off.showNotifications = false;
  // False differs from the default of true, so it must be stored: 50 is field 10 as a varint, 00
  // its value. Leaving it out would turn the option back on at the next load.
  EXPECT_EQ(encode<DataProfileSerializer>(off), hexBytes("5000 C20200 920300 E20300 B20400"));
  SerializedLevels levels;
  levels.HighestSucceededLevel = -1;
  // A negative int32 is sign-extended to 64 bits first, which makes -1 a ten-byte varint: nine FF
  // and a final 01.
  EXPECT_EQ(encode<MornProfileSerializer>(levels), hexBytes("08 FFFFFFFFFFFFFFFFFF 01"));
  EXPECT_EQ(encode<VtSerializerSerializer>(SceneDataHeader{}), hexBytes("0801"));
  EXPECT_TRUE(encode<MornProfileSerializer>(SerializedSequences{}).empty());
  // The zero first component is omitted. 15 is field 2 as fixed32, followed by 1.0f in
  // little-endian order.
  EXPECT_EQ(encode<ProtoBufSharedSerializer>(ProtoBuf::HostDataTypes::float2(0.0f, 1.0f)), hexBytes("150000803F"));
}

TEST(SavedModelsDecoding, EmptyEncodingGivesConstructorDefaults) {
  auto options = decode<DataProfileSerializer, SerializedOptions>({});
  EXPECT_EQ(options.effectVolume, 1.0f);
  EXPECT_EQ(options.digitalZoomSensitivity, 1.0f);
  EXPECT_TRUE(options.showNotifications);
  EXPECT_TRUE(options.tutorialsEnabled);
  EXPECT_EQ(options.fpsPreset, "");
  auto levels = decode<MornProfileSerializer, SerializedLevels>({});
  EXPECT_EQ(levels.HighestSucceededLevel, 0);
  EXPECT_TRUE(levels.Levels.empty());
  EXPECT_TRUE((decode<MornProfileSerializer, SerializedSequences>({}).FinishedSequences.empty()));
}

TEST(SavedModelsDecoding, LevelWithoutBestsKeepsConstructorValues) {
  // Only the name is stored.
  auto level = decode<MornProfileSerializer, SerializedLevel>(hexBytes("0A 02 4C31"));
  EXPECT_EQ(level.Name, "L1");
  // 99 is neither expected result, so the checks below show that get() really wrote to v. The two
  // bests start differently, at -1 and at 0.
  int32_t v = 99;
  ASSERT_TRUE(level.ResourcesBest);
  EXPECT_TRUE(level.ResourcesBest->get(v));
  EXPECT_EQ(v, -1);
  EXPECT_TRUE(level.UniqueKillsBest->get(v));
  EXPECT_EQ(v, 0);
}

TEST(SavedModelsRoundTrip, EveryRootModel) {
  SerializedOptions o;
  o.musicVolume = 0.25f;
  o.tutorialsEnabled = false;
  o.shadowPreset = "High";
  auto o2 = decode<DataProfileSerializer, SerializedOptions>(encode<DataProfileSerializer>(o));
  EXPECT_EQ(o2.musicVolume, 0.25f);
  EXPECT_FALSE(o2.tutorialsEnabled);
  EXPECT_EQ(o2.shadowPreset, "High");

  SerializedCairn c;
  c.boolprefs.push_back({"b", true});
  c.stringprefs.push_back({"s", std::string("v")});
  c.intprefs.push_back({"i", -7});
  c.floatprefs.push_back({"f", 2.5f});
  auto c2 = decode<DataProfileSerializer, SerializedCairn>(encode<DataProfileSerializer>(c));
  EXPECT_TRUE(c2.boolprefs.at(0).value);
  EXPECT_EQ(c2.stringprefs.at(0).value, "v");
  EXPECT_EQ(c2.intprefs.at(0).value, -7);
  EXPECT_EQ(c2.floatprefs.at(0).key, "f");

  SerializedLevels l;
  l.HighestUnlockedLevelPackage = 3;
  SerializedLevel one;
  one.Name = "Scene_1";
  one.ResourcesBest = HackerSafeInt(12345);
  l.Levels.push_back(one);
  auto l2 = decode<MornProfileSerializer, SerializedLevels>(encode<MornProfileSerializer>(l));
  ASSERT_EQ(l2.Levels.size(), 1u);
  int32_t best = 0;
  EXPECT_TRUE(l2.Levels[0].ResourcesBest->get(best));
  EXPECT_EQ(best, 12345);

  // Distinct numbers make swapped fields show up, and the leading zero checks that an omitted
  // field does not shift the others.
  SerializedStatistics st{0, 4, 5, 6};
  auto st2 = decode<MornProfileSerializer, SerializedStatistics>(encode<MornProfileSerializer>(st));
  EXPECT_EQ(st2.EnemyKills_Zombie, 4);
  EXPECT_EQ(st2.ProtagonistDeaths, 6);

  SceneData scene;
  SceneDataPrefab root;
  root.prefabName = "Anchor";
  root.position = ProtoBuf::HostDataTypes::float3{1, 2, 3};
  SceneDataPrefabComponent comp;
  comp.internalComponentPath = "A/B";
  comp.serializedComponentFields.push_back({7, std::vector<uint8_t>{1, 2}, true});
  root.prefabComponentsWithSerializedFields.push_back(comp);
  // A child with nothing set must still come back as an element of the list.
  root.childPrefabs.push_back(SceneDataPrefab{});
  scene.sceneObjects.push_back(root);
  auto s2 = decode<VtSerializerSerializer, SceneData>(encode<VtSerializerSerializer>(scene));
  ASSERT_EQ(s2.sceneObjects.size(), 1u);
  EXPECT_EQ(s2.sceneObjects[0].position->toVector3().z, 3.0f);
  EXPECT_EQ(s2.sceneObjects[0].childPrefabs.size(), 1u);
  const auto& f = s2.sceneObjects[0].prefabComponentsWithSerializedFields.at(0).serializedComponentFields.at(0);
  EXPECT_EQ(f.internalFieldID, 7);
  EXPECT_TRUE(f.isEditorField);
  EXPECT_EQ(f.fieldData, (std::vector<uint8_t>{1, 2}));
}

TEST(SavedModelsDecoding, UnknownFieldsOfAnyWireTypeAreSkipped) {
  // Field 99 as varint, fixed64, length-delimited, group and fixed32 around known fields.
  auto stats = decode<MornProfileSerializer, SerializedStatistics>(
      hexBytes("98 06 05  08 02  99 06 0102030405060708  9A 06 02 AABB  9B 06 08 01 9C 06  9D 06 01020304  20 09"));
  // The skipped group contains 08 01, which outside it would set this field to 1. The value stays
  // 2 only if the whole group is passed over, and the 9 below shows that reading resumed at the
  // right byte.
  EXPECT_EQ(stats.TotalEnemyKills, 2);
  EXPECT_EQ(stats.ProtagonistDeaths, 9);
}

TEST(SavedModelsDecoding, RepeatedRulesAndAcceptedWireTypes) {
  // A bytes field that occurs twice is joined, 01 02 and then 03, whereas a repeated scalar is
  // replaced.
  auto profile = decode<DataProfileSerializer, SerializedProfile>(hexBytes("0A 02 0102 0A 01 03"));
  EXPECT_EQ(profile.profileData, (std::vector<uint8_t>{1, 2, 3}));
  // int32 from fixed32 and fixed64; float from fixed64; last scalar wins.
  auto stats = decode<MornProfileSerializer, SerializedStatistics>(hexBytes("0D 05000000 11 FAFFFFFFFFFFFFFF 08 01"));
  // Field 1 arrives as fixed32 with 5 and later as a varint with 1, so 1 remains. Field 2 is a
  // fixed64 holding -6, which fits an int32.
  EXPECT_EQ(stats.TotalEnemyKills, 1);
  EXPECT_EQ(stats.EnemyKills_Zombie, -6);
  auto opts = decode<DataProfileSerializer, SerializedOptions>(hexBytes("09 000000000000E03F"));
  EXPECT_EQ(opts.effectVolume, 0.5f);
  // Each occurrence adds one string, and a length of 0 adds an empty one instead of being ignored.
  auto seq = decode<MornProfileSerializer, SerializedSequences>(hexBytes("0A 01 61 0A 00"));
  EXPECT_EQ(seq.FinishedSequences, (std::vector<std::string>{"a", ""}));
}

TEST(SavedModelsDecoding, MalformedDataFails) {
  struct Case {
    const char* name;
    const char* hex;
  };
  // Each entry breaks one rule. In the fixed64 case the value is 2^32, whose low 32 bits are zero,
  // so plain truncation would accept it as 0. In the nested case the length covers 08 FF, and the
  // varint would have to run on into the byte behind the message.
  const Case cases[] = {
      {"field number 0", "00 01"},
      {"string for an int field", "0A 01 41"},
      {"varint cut short", "08 FF"},
      {"length past the end", "1A 05 0801"},
      {"nested message not consumed exactly", "1A 02 08 FFFF"},
      {"fixed64 outside int32", "09 0000000001000000"},
      {"invalid wire type 7", "0F 00"},
      {"unmatched end group", "0C"},
  };
  for (const Case& c : cases) {
    SerializedLevels levels;
    std::vector<uint8_t> bytes = hexBytes(c.hex);
    WireReader r(bytes);
    EXPECT_THROW(MornProfileSerializer().read(r, levels), WireError) << c.name;
  }
  SerializedOptions o;
  // Field 10 is a flag, and only 0 and 1 are accepted for it; 2 is refused, not read as true.
  std::vector<uint8_t> boolBytes = hexBytes("50 02");
  WireReader badBool(boolBytes);
  EXPECT_THROW(DataProfileSerializer().read(badBool, o), WireError);
  SceneDataHeader h;
  std::vector<uint8_t> versionBytes = hexBytes("08 02");
  WireReader badVersion(versionBytes);
  EXPECT_THROW(VtSerializerSerializer().read(badVersion, h), WireError);
  SceneDataHeader wrong;
  // The cast forces a version that the reader refuses too, so such a header can be neither loaded
  // nor saved.
  wrong.version = static_cast<SceneDataHeader::Version>(2);
  WireWriter w;
  EXPECT_THROW(VtSerializerSerializer().write(wrong, w), WireError);
}

TEST(SavedModelsDecoding, DeepNestingIsRefused) {
  // 200 nested child prefabs: field 11, each a length around the next.
  std::vector<uint8_t> inner;
  // Builds from the inside out: the first pass gives 5A 00, the second 5A 02 5A 00. Every length
  // is correct, so only the depth can cause the error.
  for (int i = 0; i < 200; ++i) {
    std::vector<uint8_t> outer{0x5A};
    WireWriter len;
    len.writeVarint(inner.size());
    outer.insert(outer.end(), len.bytes().begin(), len.bytes().end());
    outer.insert(outer.end(), inner.begin(), inner.end());
    inner = std::move(outer);
  }
  SceneDataPrefab p;
  WireReader r(inner);
  EXPECT_THROW(VtSerializerSerializer().read(r, p), WireError);
}

// The key is specific to the serializer: a type known to one gives -1 in another, as
// SerializedOptions does here. The numbers are pinned because reordering the known types would
// change them.
TEST(SavedModelsKeys, KnownTypeOrder) {
  EXPECT_EQ((keyOf<DataProfileSerializer, SerializedProfile>()), 2);
  EXPECT_EQ((keyOf<MornProfileSerializer, HackerSafeInt>()), 4);
  EXPECT_EQ((keyOf<ProtoBufSharedSerializer, ProtoBufHeader>()), 5);
  EXPECT_EQ((keyOf<MornProfileSerializer, SerializedOptions>()), -1);
}

namespace {
// drawFixed takes no arguments and captures nothing, so the loop below hands it the next draw
// through this variable.
int32_t fixedDraw = 0;
int32_t drawFixed() { return fixedDraw; }
}  // namespace

TEST(HackerSafeIntTest, SetGetForExtremesAndTamperDetection) {
  // Every draw meets every value, 25 pairs in all, so wrap-around at both ends of the int32 range
  // is covered.
  for (int32_t draw : {INT_MIN, -1, 0, 17, INT_MAX - 1}) {
    fixedDraw = draw;
    HackerSafeInt::setRandomSource(drawFixed);
    for (int32_t value : {INT_MIN, -1, 0, 1, INT_MAX}) {
      HackerSafeInt h(value);
      int32_t out = 42;
      ASSERT_TRUE(h.get(out));
      EXPECT_EQ(out, value);
      // One bit is flipped in each of the three stored parts in turn. get() must then return false
      // and leave the caller's variable at 42.
      for (int member = 0; member < 3; ++member) {
        HackerSafeInt t = h;
        (member == 0 ? t.i1 : member == 1 ? t.i2 : t.checksum) ^= 0x10;
        int32_t keep = 42;
        EXPECT_FALSE(t.get(keep));
        EXPECT_EQ(keep, 42);
      }
    }
  }
  // The random source is shared by all instances. Null ends the fixed draws, without which a and b
  // below would hold identical parts.
  HackerSafeInt::setRandomSource(nullptr);
  HackerSafeInt a(5), b(5);
  EXPECT_FALSE(a.i1 == b.i1 && a.i2 == b.i2);  // a fresh random part every time
}
