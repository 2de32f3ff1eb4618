// A level file written byte for byte in the scene file format, with the format's own component
// type names: the level compiler writes exactly these bytes for the same source, and the game
// reads them without falling back to a type of another namespace. Files of earlier compilers,
// with the names they wrote, still read the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_scenes.h"
#include "app/game_types.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/testing/engine_test.h"
#include "entities/entities_types.h"
#include "entities/explosives/explosive_object.h"
#include "entities/hazards/cannonball.h"
#include "entities/portals/portal.h"
#include "entities/templates/humanoid_templates.h"
#include "entities/templates/prop_templates.h"
#include "persistence/container/proto_buf_models_serializer.h"
#include "persistence/models/type_models.h"
#include "persistence/serializer/wire.h"
#include "scenes/authoring/level_source.h"
#include "scenes/loading/prefabs_provider.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/scenes_types.h"
#include "scenes/serialization/vt_scene_deserializer.h"
#include "scenes/serialization/vt_scene_serialization.h"
#include "scenes/templates/level_templates.h"
#include "scenes/templates/set_buildable_elements_override.h"
#include "tactics/actions/waypoint_action_direction.h"
#include "tactics/areas/waypoint.h"
#include "tactics/tactics_types.h"
#include "tactics/templates/tactics_templates.h"

namespace {

using namespace Vt::Serializer;

// Protocol Buffers wire format, by hand: field numbers and wire types as the format lists them.
struct Pb {
  // Grows in call order, and the tests compare whole payloads, so the order of calls is part of
  // the expected result.
  std::vector<uint8_t> b;
  // Seven bits per byte, lowest first, with the top bit set while more follow. 300 becomes 0xAC
  // 0x02: the low seven bits are 0x2C plus the flag, and 300 >> 7 leaves 2. Zero still writes one
  // byte.
  void varint(uint64_t v) {
    while (v >= 0x80) {
      b.push_back(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    b.push_back(static_cast<uint8_t>(v));
  }
  // The field number sits above the three bits of the wire type: field 1 with type 2 is 0x0A,
  // field 10 with type 2 is 0x52.
  void tag(int field, int wire) { varint(static_cast<uint64_t>(field) << 3 | static_cast<uint64_t>(wire)); }
  // The length goes before the content, so a nested message has to be complete in its own Pb
  // before it is added. Empty content still writes the tag and a length of 0.
  void bytes(int field, const std::vector<uint8_t>& v) {
    tag(field, 2);
    varint(v.size());
    b.insert(b.end(), v.begin(), v.end());
  }
  void text(int field, std::string_view s) { bytes(field, {s.begin(), s.end()}); }
  // The float's bits are copied into an integer and shifted out lowest byte first, so the result
  // does not depend on the byte order of the machine. 1.0f gives 00 00 80 3F.
  void fixed32(int field, float f) {
    tag(field, 5);
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  void number(int field, uint64_t v) {
    tag(field, 0);
    varint(v);
  }
};

// The value layouts of the member records: four little-endian bytes per float and int32.
std::vector<uint8_t> f32(std::initializer_list<float> values) {
  // The values follow each other without tags or a count: {1.0f, 0.5f} is the eight bytes 00 00 80
  // 3F 00 00 00 3F.
  std::vector<uint8_t> out;
  for (float f : values) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  return out;
}
// Each value is made unsigned before the shift, so negative numbers give their two's complement
// bytes.
std::vector<uint8_t> i32(std::initializer_list<int32_t> values) {
  std::vector<uint8_t> out;
  for (int32_t v : values)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  return out;
}

// float3 {1 x, 2 y, 3 z}, a zero left out.
std::vector<uint8_t> float3(float x, float y, float z) {
  // (2, 1, 0) takes ten bytes, a tag and four bytes for each of x and y, and (0, 0, 0) is an empty
  // message.
  Pb m;
  if (x != 0.0f) m.fixed32(1, x);
  if (y != 0.0f) m.fixed32(2, y);
  if (z != 0.0f) m.fixed32(3, z);
  return m.b;
}

// One member's id with its value already encoded. What an id means depends on the component type:
// 10 is the direction of a WaypointActionDirection but the RefID of a Portal, while both waypoint
// types keep their RefID under 99.
struct Field {
  int32_t id;
  std::vector<uint8_t> data;
};
// SceneDataPrefabComponent {1 path, 10 fields}; a field {1 id (0 left out), 2 bytes}.
std::vector<uint8_t> component(std::string_view path, const std::vector<Field>& fields) {
  Pb m;
  m.text(1, path);
  for (const Field& f : fields) {
    Pb field;
    // A member with id 0, such as the barrel's timer, has just its data here. Writing the zero
    // would change the bytes and the lengths around them.
    if (f.id != 0) field.number(1, static_cast<uint64_t>(f.id));
    field.bytes(2, f.data);
    m.bytes(10, field.b);
  }
  return m.b;
}
// SceneDataPrefab {1 template, 2 name, 3 position, 4 rotation, 5 scale, 10 components, 11 children}.
std::vector<uint8_t> instance(std::string_view prefab, std::string_view name, std::vector<uint8_t> position,
                              const std::vector<std::vector<uint8_t>>& components,
                              const std::vector<std::vector<uint8_t>>& children = {}) {
  // Fields go out in rising number order. Each instance here is unrotated and has scale one; the
  // zero rotation is still present as an empty message, the two bytes 22 00, because instance()
  // adds the field whatever its content.
  Pb m;
  m.text(1, prefab);
  m.text(2, name);
  m.bytes(3, position);
  m.bytes(4, float3(0, 0, 0));
  m.bytes(5, float3(1, 1, 1));
  for (const auto& c : components) m.bytes(10, c);
  for (const auto& c : children) m.bytes(11, c);
  return m.b;
}

// A component path: the object path, then the type's full name.
std::string pathOf(std::string_view object, std::string_view type) {
  // Nothing is put between the two parts, so the object path must bring its own slashes: "/" for
  // the instance itself, "/Barrel/" for a child named Barrel.
  std::string out;
  out += object;
  out += type;
  return out;
}

// The level as the format has it. `waypoint`, `direction`, `explosive` are the type names.
std::vector<uint8_t> levelPayload(std::string_view waypoint, std::string_view direction, std::string_view explosive,
                                  std::string_view cannonball, std::string_view portal, std::string_view buildable) {
  // The explosive sits on a child of the barrel template, which the source expresses with its
  // "object" entry.
  const std::string bw = pathOf("/Barrel/", explosive);
  Pb scene;  // SceneData {1 instances}
  // The second waypoint is nested as a child instance, so its bytes are inside those of Lookout.
  // Its direction 1 is read back as Right.
  scene.bytes(1, instance("Areas/Waypoint", "Lookout", float3(2, 1, 0),
                          {component(pathOf("/", waypoint), {{99, i32({7})}})},
                          {instance("Areas/WaypointMoveRight", "On", float3(0, 0, 0),
                                    {component(pathOf("/", direction), {{10, i32({1})}, {99, i32({8})}})})}));
  scene.bytes(1, instance("Props/ExplosiveBarrel", "Barrel", float3(-1, 0, 0), {component(bw, {{0, f32({21.0f})}})}));
  scene.bytes(1, instance("Props/Cannonball", "Ball", float3(0, 3, 0),
                          {component(pathOf("/", cannonball), {{0, f32({1.0f, 0.5f})}, {1, f32({4.0f})}})}));
  scene.bytes(1, instance("Props/Portal", "Gate", float3(4, 0, 0), {component(pathOf("/", portal), {{10, i32({11})}})}));
  // A list of integers carries its count in front: the source's [0, 2] is written as 2, 0, 2.
  scene.bytes(1, instance("BuildableElements", "Materials", float3(0, 0, 0),
                          {component(pathOf("/", buildable), {{0, i32({2, 0, 2})}})}));
  return scene.b;
}

// Built on the first call and shared afterwards. The names are mixed on purpose of the format: the
// waypoints and the explosive carry a namespace, the other three types have none.
const std::vector<uint8_t>& formatPayload() {
  static const std::vector<uint8_t> p =
      levelPayload("Morn.TacticalMode.Waypoint", "Morn.TacticalMode.WaypointActionDirection",
                   "Morn.Entities.Explosives.ExplosiveObject", "Cannonball", "Portal", "SetBuildableElementsOverrideOnSceneLoad");
  return p;
}

// The same level as a source; the former names where an earlier compiler's source had them.
const char* kSource = R"({"objects": [
  {"template": "Areas/Waypoint", "name": "Lookout", "position": [2, 1, 0],
   "components": [{"type": "Morn.Tactics.Waypoint", "fields": {"RefID": 7}}],
   "children": [{"template": "Areas/WaypointMoveRight", "name": "On", "position": [0, 0, 0],
     "components": [{"type": "Morn.TacticalMode.WaypointActionDirection", "fields": {"direction": 1, "RefID": 8}}]}]},
  {"template": "Props/ExplosiveBarrel", "name": "Barrel", "position": [-1, 0, 0],
   "components": [{"type": "Morn.Entities.ExplosiveObject", "object": "Barrel", "fields": {"timer": 21}}]},
  {"template": "Props/Cannonball", "name": "Ball", "position": [0, 3, 0],
   "components": [{"type": "Cannonball", "fields": {"direction": [1, 0.5], "speed": 4}}]},
  {"template": "Props/Portal", "name": "Gate", "position": [4, 0, 0],
   "components": [{"type": "Portal", "fields": {"RefID": 11}}]},
  {"template": "BuildableElements", "name": "Materials", "position": [0, 0, 0],
   "components": [{"type": "SetBuildableElementsOverrideOnSceneLoad", "fields": {"constructionElementsIdxs": [0, 2]}}]}
]})";

// Wraps a hand-made payload into a complete file. The payload is first read into SceneData and
// then written by the serializer, so the container around it is the one the game's own code
// produces.
std::vector<uint8_t> fileOf(const std::vector<uint8_t>& payload) {
  SceneData data;
  WireReader reader(payload);
  VtSerializerSerializer{}.read(reader, data);
  std::vector<uint8_t> out;
  EXPECT_EQ(ProtoBufModelsSerializer::serialize(VtSerializerSerializer{}, &data, nullptr, false, out),
            DeSerializationStatus::Success);
  return out;
}

// The way back from fileOf(): unpacks the container and encodes the scene again without it, so the
// result can be compared with a bare payload.
std::vector<uint8_t> payloadOf(const std::vector<uint8_t>& file) {
  std::optional<SceneData> data;
  std::optional<MetaData> meta;
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((ProtoBufModelsSerializer::deserialize<VtSerializerSerializer, SceneData>(VtSerializerSerializer{}, file,
                                                                                       data, meta, {}, nullptr)),
            DeSerializationStatus::Success);
  // EXPECT_EQ lets the function go on after a failure, so an absent scene needs its own exit; the
  // empty result then fails the caller's comparison.
  if (!data) return {};
  WireWriter w;
  VtSerializerSerializer{}.write(*data, w);
  return w.toVector();
}

// Provides an empty running scene in which types, member readers and templates are registered,
// plus providers that serve the level from memory and its prefabs from templates. The read tests
// go through read() first and then look at the created objects.
class LevelFileFormatTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Component types, their scene members and the templates are all registered before any level
    // is read, since a file refers to them by names and ids.
    app::registerGameTypes(app().types());
    Vt::GameSDK::registerSceneMembers();
    registerTacticsSceneMembers();
    Morn::Entities::registerEntitySceneMembers();
    app::registerGameTemplates(app().engine().templates());
    startEmpty();
    data = std::make_shared<VtSceneDeserializerDataProvider_Memory>();
    templates = std::make_shared<VtSceneDeserializerPrefabsProvider_Templates>();
  }

  // Loading is spread over frames, so the engine is stepped until the task completes, at most 50
  // times; a load that hangs gives false. Success needs exactly one call of the first callback and
  // none of the second.
  bool read(const std::vector<uint8_t>& file) {
    data->files["Level"] = file;
    int done = 0, failed = 0;
    engine::Task<void> t = VtSceneDeserializer::deserializeAsync("Level", data, templates, [&] { ++done; }, [&] { ++failed; });
    for (int i = 0; i < 50 && !t.isCompleted(); ++i) step();
    return t.isCompleted() && done == 1 && failed == 0;
  }

  // Finds a component below the root of the loaded level. Objects sit under the folder of their
  // template: "Areas/Waypoint" named Lookout is at "Areas/Lookout", and BuildableElements, which
  // has no folder, gives plain "Materials". The search includes children, which is how the
  // explosive inside the barrel is found.
  template <class T>
  T* in(const char* path) {
    engine::Transform* t = VtSceneSerialization::getDeserializationRootObject()->transform().find(path);
    return t ? t->sceneObject().getComponentInChildren<T>(true) : nullptr;
  }

  // The expected values are those of levelPayload(). A missing component ends the check at its
  // ASSERT, before the pointer is used.
  void expectEveryValueRead() {
    auto* waypoint = in<Morn::Tactics::Waypoint>("Areas/Lookout");
    ASSERT_NE(waypoint, nullptr);
    EXPECT_EQ(waypoint->getRefID(), 7);
    auto* move = in<Morn::Tactics::WaypointActionDirection>("Areas/Lookout/Areas/On");
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->getDirection(), Morn::Directions::Direction::Right);
    EXPECT_EQ(move->getRefID(), 8);
    auto* explosive = in<Morn::Entities::Explosives::ExplosiveObject>("Props/Barrel");
    ASSERT_NE(explosive, nullptr);
    EXPECT_EQ(explosive->timer, 21.0f);
    auto* ball = in<Morn::Entities::Hazards::Cannonball>("Props/Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->direction, (engine::Vec2{1.0f, 0.5f}));
    EXPECT_EQ(ball->speed, 4.0f);
    auto* portal = in<Morn::Entities::Portals::Portal>("Props/Gate");
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->RefID, 11);
    auto* buildable = in<Vt::VavaveReriRIZ::SetBuildableElementsOverrideOnSceneLoad>("Materials");
    ASSERT_NE(buildable, nullptr);
    EXPECT_EQ(buildable->constructionElementsIdxs, (std::vector<int32_t>{0, 2}));
    // The values would look right even if a type had been found by falling back to another
    // namespace, so the log has to show that it was not.
    EXPECT_NOT_LOGGED(log(), "another namespace");
  }

  std::shared_ptr<VtSceneDeserializerDataProvider_Memory> data;
  std::shared_ptr<VtSceneDeserializerPrefabsProvider_Templates> templates;
};

TEST_F(LevelFileFormatTest, TheCompilerWritesTheFormatsBytesAndNamesForFormerNamesToo) {
  LevelCompileOptions options;
  // The source uses templates of the level, the props and the tactics, so the compiler is given
  // the names from all three lists.
  options.knownTemplates = Vt::GameSDK::LevelTemplates::levelTemplateNames();
  for (std::string& n : Morn::Entities::Templates::propTemplateNames()) options.knownTemplates.push_back(std::move(n));
  for (std::string& n : Morn::Tactics::tacticsTemplateNames()) options.knownTemplates.push_back(std::move(n));
  const LevelCompileResult r = compileLevelSource(kSource, "format.json", options);
  ASSERT_TRUE(r.ok()) << r.error;
  // The source has former names for the first waypoint and the explosive, so equal bytes also show
  // that the compiler translated them.
  EXPECT_EQ(payloadOf(r.bytes), formatPayload());
  const ScenePrintResult printed = printSceneFile(r.bytes);
  ASSERT_TRUE(printed.ok()) << printed.error;
  // The quotes pin the whole name; without them, Morn.TacticalMode.WaypointActionDirection would
  // satisfy the search as well.
  EXPECT_NE(printed.text.find("\"Morn.TacticalMode.Waypoint\""), std::string::npos) << printed.text;
  EXPECT_EQ(printed.text.find("Morn.Tactics."), std::string::npos) << printed.text;
}

TEST_F(LevelFileFormatTest, AFileWrittenInTheFormatIsReadWithoutAFallback) {
  ASSERT_TRUE(read(fileOf(formatPayload()))) << log().dump();
  expectEveryValueRead();
}

TEST_F(LevelFileFormatTest, AFileOfAnEarlierCompilerIsReadTheSame) {
  // Just the type names differ from formatPayload(); ids and values are the same, so the same
  // expectations apply, including that no fallback is logged.
  const std::vector<uint8_t> former =
      levelPayload("Morn.Tactics.Waypoint", "Morn.Tactics.WaypointActionDirection", "Morn.Entities.ExplosiveObject",
                   "Morn.Entities.Cannonball", "Morn.Entities.Portal",
                   "Vt.VavaveReriRIZ.SetBuildableElementsOverrideOnSceneLoad");
  ASSERT_TRUE(read(fileOf(former))) << log().dump();
  expectEveryValueRead();
}

}  // namespace
