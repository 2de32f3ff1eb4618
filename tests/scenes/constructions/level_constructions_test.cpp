// The player's constructions per level in the profile: the stored wire form, a save that
// survives a restart, damaged bytes that never cost the other sections, no save without a level.
#include <gtest/gtest.h>

#include "framework/lookup/top_down_services_provider.h"
#include "persistence/container/proto_buf_models_serializer.h"
#include "scenes/constructions/level_constructions_hander.h"
#include "scenes/constructions/level_constructions_profile.h"
#include "tests/persistence/profile/profile_test_support.h"

namespace scenetest {
namespace {

using namespace Vt::GameSDK::SceneConstruction;
using Vt::Serializer::DeSerializationStatus;
using Vt::Serializer::ProtoBufModelsSerializer;

// Gives the bare message without the container around it, so the bytes can be compared directly.
std::vector<uint8_t> messageBytes(const SerializedLevelsConstructions& m) {
  Vt::Serializer::WireWriter w;
  LevelConstructionsSerializer().write(m, w);
  return std::vector<uint8_t>(w.bytes().begin(), w.bytes().end());
}

// Makes a construction with a single part. The profile stores the part's bytes without
// interpreting them, so any values will do.
SceneConstruction bridgeConstruction(const std::string& name, std::vector<uint8_t> bytes) {
  SceneConstruction c;
  c.ConstructionName = name;
  SceneConstructionData d;
  d.ConstructionType = kVidadeConstructionHandlerType;
  d.ConstructionData = std::move(bytes);
  c.ConstructionData->push_back(d);
  return c;
}

TEST(LevelConstructionsRecord, TheWireFormOfOneLevelWithAnAutoConstruction) {
  SerializedLevelsConstructions root;
  SerializedLevelConstructions level;
  level.LevelName = "L1";
  SerializedLevelConstruction c;
  c.ConstructionName = "auto";
  c.ConstructionData = std::vector<uint8_t>{1, 2, 3};
  c.TimeStamp = 638452444290000000LL;
  level.LevelConstructions->push_back(c);
  root.LevelConstructions->push_back(level);
  // Fixed bytes pin the stored form. A round trip alone would still pass if writer and reader
  // changed together, while profiles saved earlier became unreadable.
  const std::vector<uint8_t> expected = {0x0a, 0x1b, 0x0a, 0x02, 0x4c, 0x31, 0x12, 0x15, 0x0a, 0x04,
                                         0x61, 0x75, 0x74, 0x6f, 0x12, 0x03, 0x01, 0x02, 0x03, 0x18,
                                         0x80, 0xc9, 0x8a, 0xdf, 0xd8, 0xa3, 0x8f, 0xee, 0x08};
  EXPECT_EQ(messageBytes(root), expected);

  SerializedLevelsConstructions back;
  // Reads the fixed bytes and not the writer's output, so the reader is tested independently.
  Vt::Serializer::WireReader r(expected);
  LevelConstructionsSerializer().read(r, back);
  ASSERT_EQ(back.LevelConstructions->size(), 1u);
  const SerializedLevelConstruction& b = (*(*back.LevelConstructions)[0].LevelConstructions)[0];
  EXPECT_EQ(b.ConstructionName.value_or(""), "auto");
  EXPECT_EQ(b.TimeStamp, 638452444290000000LL);

  // No time stamp is not written and reads back as none; no levels write no bytes.
  (*root.LevelConstructions)[0].LevelConstructions->at(0).TimeStamp = -1;
  std::vector<uint8_t> noStamp = messageBytes(root);
  // The stamp needs 60 bits. At seven bits a byte that makes nine bytes, and one more for the
  // field key gives the ten that disappear. The enclosing lengths still fit into one byte each.
  EXPECT_EQ(noStamp.size(), expected.size() - 10);
  EXPECT_TRUE(messageBytes(SerializedLevelsConstructions{}).empty());
}

class LevelConstructionsTest : public profiletest::ProfileTest {
 protected:
  // Runs again after every reboot and builds everything afresh. The section is added to an
  // inactive object below the services provider, so its start-up runs with the hierarchy complete.
  void startAll() {
    profiles = &startProfiles();
    runServices = &engine::SceneObject::create("RunServices");
    runServices->addComponent<Vt::Essentials::HierarchyServicesProvider>();
    other = &makeSection("Other");
    auto& o = engine::SceneObject::create("Constructions", &runServices->transform());
    o.setActive(false);
    section = &o.addComponent<LevelConstructionsProfile>();
    o.setActive(true);
    step(3);
    // The hander keeps a reference to the section, so each start needs a new one.
    hander.emplace(*section);
  }

  // These pointers hold for the current start only; after a reboot they must not be used until
  // startAll has set them again.
  profiletest::ProfilesHandler* profiles = nullptr;
  engine::SceneObject* runServices = nullptr;
  profiletest::TextSection* other = nullptr;
  LevelConstructionsProfile* section = nullptr;
  std::optional<LevelConstructionsHander> hander;
};

TEST_F(LevelConstructionsTest, ASavedConstructionIsInTheProfileFileAndReadsBackAfterARestart) {
  startAll();
  hander->setLevelIdentifier("Level01");
  SceneConstruction c = bridgeConstruction("auto", {7, 8, 9});
  // A result of Saved means the profile file has been written, as the later reboot relies on.
  ASSERT_EQ(hander->saveLevelConstruction(c), LevelConstructionsHander::SaveResult::Saved) << log().dump();
  ASSERT_EQ(hander->saveLevelConstruction(bridgeConstruction("2", {1})), LevelConstructionsHander::SaveResult::Saved);
  const int64_t firstStamp = hander->getConstructionTimeStamp("2");
  EXPECT_GT(firstStamp, 638452444290000000LL);
  // Overwriting a slot keeps its place.
  ASSERT_EQ(hander->saveLevelConstruction(bridgeConstruction("2", {5, 5})), LevelConstructionsHander::SaveResult::Saved);
  // Two saves may fall into the same tick of the clock, so the newer stamp may equal the older
  // one.
  EXPECT_GE(hander->getConstructionTimeStamp("2"), firstStamp);

  reboot();  // nothing saved again: the save above wrote the file
  startAll();
  hander->setLevelIdentifier("Level01");
  // The record is read directly, because the order of the slots does not show through lookups by
  // name.
  const auto& list = *(*section->record().LevelConstructions)[0].LevelConstructions;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].ConstructionName.value_or(""), "auto");
  EXPECT_EQ(list[1].ConstructionName.value_or(""), "2");
  SceneConstruction back = hander->getLevelConstruction("auto");
  ASSERT_TRUE(back.isValid());
  EXPECT_EQ(*back.ConstructionData, *c.ConstructionData);
  EXPECT_EQ((*hander->getLevelConstruction("2").ConstructionData)[0].ConstructionData, std::vector<uint8_t>({5, 5}));
  EXPECT_TRUE(hander->hasAnyConstructionSaved({"auto"}));
  // An unknown name is no error: the lookup gives an invalid construction, and the time stamp is
  // -1, the same value as for a slot without a stamp.
  EXPECT_FALSE(hander->getLevelConstruction("3").isValid());
  EXPECT_EQ(hander->getConstructionTimeStamp("3"), -1);

  // Another level sees nothing of these.
  hander->setLevelIdentifier("Level02");
  EXPECT_FALSE(hander->hasLevelConstructionSaved("auto"));
  EXPECT_FALSE(hander->hasAnyConstructionSaved());
}

TEST_F(LevelConstructionsTest, WithoutASelectedLevelNothingIsSavedOrFound) {
  startAll();
  // A missing identifier and one made of blanks both count as no level.
  for (std::optional<std::string> id : {std::optional<std::string>(), std::optional<std::string>("  ")}) {
    hander->setLevelIdentifier(id);
    EXPECT_EQ(hander->saveLevelConstruction(bridgeConstruction("auto", {1})), LevelConstructionsHander::SaveResult::NoLevel);
    EXPECT_TRUE(section->record().LevelConstructions->empty()) << "nothing filed under a nameless level";
    EXPECT_FALSE(hander->hasAnyConstructionSaved());
    EXPECT_FALSE(hander->getLevelConstruction("auto").isValid());
  }
  EXPECT_TRUE(log().contains("[LevelConstructionsHandler] No selectedLevel set. Will not save anything!"));
}

TEST_F(LevelConstructionsTest, DamagedSectionBytesStartOverAndLeaveTheOtherSectionsAlone) {
  SerializedLevelsConstructions good;
  SerializedLevelConstructions level;
  level.LevelName = "Level01";
  good.LevelConstructions->push_back(level);
  std::vector<uint8_t> container;
  // Makes a well-formed container first, so that one of the damaged inputs can be a real one with
  // its last byte missing. The other is not a container at all.
  ASSERT_EQ(ProtoBufModelsSerializer::serialize(LevelConstructionsSerializer(), &good, nullptr, false, container),
            DeSerializationStatus::Success);
  for (std::string damaged : {std::string("not a container"),
                              std::string(container.begin(), container.end() - 1)}) {
    // The key has to be spelled as the section stores it, or the section would find nothing and
    // start empty without reporting damage.
    putProfile({{"SceenConstructions", damaged}, {"Other", "kept"}}, profilePath());
    startAll();
    EXPECT_TRUE(log().contains(
        "[SceneConstructionsProfile] Error deserializing SerializedLevelsConstructions! (Creating default)\n"));
    EXPECT_TRUE(section->record().LevelConstructions->empty());
    // The neighbouring section keeps its text although this one had to start over.
    EXPECT_EQ(other->text.value_or(""), "kept");

    hander->setLevelIdentifier("Level01");
    ASSERT_EQ(hander->saveLevelConstruction(bridgeConstruction("auto", {4})), LevelConstructionsHander::SaveResult::Saved);
    // A second start proves that the save replaced the damaged bytes in the file and not only in
    // memory.
    reboot();
    startAll();
    hander->setLevelIdentifier("Level01");
    EXPECT_TRUE(hander->hasLevelConstructionSaved("auto"));
    EXPECT_EQ(other->text.value_or(""), "kept");
    // Ends this start, so the next round can put its own damaged profile in place.
    reboot();
  }
}

TEST_F(LevelConstructionsTest, UndecodableConstructionBytesFailOnlyThatLookup) {
  startAll();
  hander->setLevelIdentifier("Level01");
  ASSERT_EQ(hander->saveLevelConstruction(bridgeConstruction("auto", {1})), LevelConstructionsHander::SaveResult::Saved);
  ASSERT_EQ(hander->saveLevelConstruction(bridgeConstruction("1", {2})), LevelConstructionsHander::SaveResult::Saved);
  // The bytes are changed in memory after both saves, since the hander encodes what it is given
  // and could not store such a slot itself.
  auto& list = *section->levelConstructions()[0].LevelConstructions;
  list[0].ConstructionData = std::vector<uint8_t>{0xff, 0xff, 0xff, 0x7f};
  // Damaged bytes throw, unlike a missing name, which gives an invalid construction. Callers have
  // to handle both. Each lookup decodes its own slot, so "1" stays readable.
  EXPECT_THROW((void)hander->getLevelConstruction("auto"), Vt::Serializer::HostSerializerError);
  EXPECT_TRUE(hander->getLevelConstruction("1").isValid());
}

}  // namespace
}  // namespace scenetest
