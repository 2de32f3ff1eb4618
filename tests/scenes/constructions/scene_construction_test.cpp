/*
 * Checks the saved form of a named construction twice: as raw bytes that are written, compared and
 * read back, and as a component value in a level file that the scene loader applies to a prefab.
 * Both tests start from the same one-block construction, so the first pins the layout and the
 * second shows the record arriving on a live component.
 */
#include "scenes/constructions/scene_construction.h"

#include <gtest/gtest.h>

#include "scenes/serialization/vt_scene_serialization.h"
#include "tests/scenes/scene_test_support.h"

namespace scenetest {
namespace {

using namespace Vt::GameSDK::SceneConstruction;

SceneConstruction autoConstruction() {
  SceneConstruction c;
  c.ConstructionName = "auto";
  SceneConstructionData d;
  d.ConstructionType = kVidadeConstructionHandlerType;
  d.ConstructionData = std::vector<uint8_t>{1, 2, 3};
  c.ConstructionData->push_back(d);
  return c;
}

TEST(SceneConstructionRecord, TheByteLayoutOfANamedConstruction) {
  HostSerializer h;
  autoConstruction().serialize(h);
  // Lengths and counts take four bytes, low byte first: name length 4 and the name, block count 1,
  // then key length 0x18 for the 24 characters appended below. The block's length 3 and its bytes
  // come last, so the total is 4+4 + 4 + 4+24 + 4+3 = 47.
  std::vector<uint8_t> expected = {0x04, 0, 0, 0, 'a', 'u', 't', 'o', 0x01, 0, 0, 0, 0x18, 0, 0, 0};
  for (char c : std::string("VidadeConstrutionHandler")) expected.push_back(static_cast<uint8_t>(c));
  for (uint8_t b : {0x03, 0, 0, 0, 1, 2, 3}) expected.push_back(b);
  ASSERT_EQ(expected.size(), 47u);
  EXPECT_EQ(h.byteArray(), expected);
  HostSerializer r(expected);
  SceneConstruction back;
  back.deserialize(r);
  EXPECT_EQ(back.ConstructionName, "auto");
  ASSERT_TRUE(back.isValid());
  EXPECT_EQ(*back.ConstructionData, *autoConstruction().ConstructionData);
  // A count beyond the bytes left is refused, not allocated.
  std::vector<uint8_t> hostile = {0x00, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f};
  // The empty name is followed by a count of 0x7fffffff and then nothing, so not even one block
  // could be read.
  HostSerializer bad(hostile);
  EXPECT_THROW(back.deserialize(bad), HostSerializerError);
}

class SceneConstructionFileTest : public SceneFileTest {};

TEST_F(SceneConstructionFileTest, ALevelFileCarriesPreparedConstructions) {
  // The prefab entry in the level data refers to this template, so it has to be registered before
  // readData runs.
  app().engine().templates().add("Constructions.prefab", [](engine::SceneObject& root) {
    root.addComponent<SerializedSceneConstructions>();
  });
  SceneData d;
  SceneDataPrefab p = prefab("Constructions", "Prepared");
  std::vector<SceneConstruction> list{autoConstruction()};
  withComponent(p, "/Vt.GameSDK.SceneConstruction.SerializedSceneConstructions", {field(0, encode(list))});
  d.sceneObjects.push_back(p);
  ASSERT_TRUE(readData(d)) << log().dump();
  auto* c = VtSceneSerialization::getDeserializationRootObject()
                ->transform().find("Prepared")->sceneObject().getComponent<SerializedSceneConstructions>();
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->find("auto"), nullptr);
  EXPECT_EQ((*c->find("auto")->ConstructionData)[0].ConstructionType, "VidadeConstrutionHandler");
  EXPECT_TRUE(c->sceneConstructions_Editor.empty());
}

}  // namespace
}  // namespace scenetest
