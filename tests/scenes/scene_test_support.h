// Test support for scene files: a headless engine with the game's types, small scene
// components with every member kind, and builders for scene-file bytes.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/core_types.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/scene/template_registry.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"
#include "persistence/container/proto_buf_models_serializer.h"
#include "persistence/models/type_models.h"
#include "persistence/persistence_types.h"
#include "scenes/loading/prefabs_provider.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/scenes_types.h"
#include "scenes/serialization/scene_attributes.h"
#include "scenes/serialization/vt_scene_deserializer.h"
#include "scenes/serialization/vt_scene_serialization.h"
#include "simulation/simulation_types.h"
#include "vidade/vidade_types.h"

namespace scenetest {

using namespace Vt::Serializer;

// Records what the reader told it, in one journal shared by all.
inline std::vector<std::string>& journal() {
  // The static local is built on first use and lives as long as the process, so entries outlast a
  // test. SetUp clears it, since tests compare whole lists and positions.
  static std::vector<std::string> j;
  return j;
}

// Holds one member for each data kind the tests store: integer, float, string, vector and list.
// Its callbacks add the object's name behind a prefix, so the position of an entry tells when a
// callback ran relative to the others.
class Crate : public engine::HostBehaviour, public IVtSceneDeserializationListener {
  ENGINE_TYPE(Crate, "Tests.Crates.Crate", engine::HostBehaviour)

 public:
  // The defaults differ from the numbers the tests store, so a 7 or a "template" after a read
  // means the reader left the member alone.
  int32_t count = 7;
  float weight = 1.5f;
  std::string label = "template";
  engine::Vec2 size{1, 1};
  std::vector<int32_t> tags;
  bool startedWithValues = false;

  void onObjectDeserialized(bool) override { journal().push_back("object:" + sceneObject().name()); }
  void onSceneDeserialized(bool) override { journal().push_back("scene:" + sceneObject().name()); }
  // The count is copied into the entry at the moment of enabling. Reading the member after the
  // load could not show whether the value arrived before or after the start.
  void onEnable() override { journal().push_back("enable:" + sceneObject().name() + ":" + std::to_string(count)); }
};

class Marker : public engine::HostBehaviour, public ISerializableReference {
  ENGINE_TYPE(Marker, "Tests.Markers.Marker", engine::HostBehaviour)

 public:
  // The reference test also stores -1 in a pointer's record and expects null for it.
  int32_t refID = -1;
  int32_t getRefID() const override { return refID; }
  void setRefID(int32_t id) override { refID = id; }
};

// Referenceable, but its RefID is not a scene member.
class Unlisted : public engine::HostBehaviour, public ISerializableReference {
  ENGINE_TYPE(Unlisted, "Tests.Unlisted", engine::HostBehaviour)

 public:
  // The 5 comes from this initializer and not from a file, and it adds nothing to the reference
  // table that the tests count.
  int32_t refID = 5;
  int32_t getRefID() const override { return refID; }
  void setRefID(int32_t id) override { refID = id; }
};

// Two references let one component show a stored id next to a second case, such as a reference
// without any record.
class Pointer : public engine::HostBehaviour {
  ENGINE_TYPE(Pointer, "Tests.Pointer", engine::HostBehaviour)

 public:
  engine::Ref<Marker> target;
  engine::Ref<Marker> second;
};

// Same short name as Crate in another namespace: matched by the fallback.
class MovedCrate : public engine::HostBehaviour {
  ENGINE_TYPE(MovedCrate, "Tests.NewPlace.Crate", engine::HostBehaviour)

 public:
  // Starts at 0, so a 9 after the read can only come from the record stored under the old path.
  int32_t count = 0;
};

// The numbers given here tie the bytes in a file to a member: field(2, ...) on a Crate lands in
// label. Renumbering a member, or changing its type, means changing the tests that encode it.
inline void registerTestMembers() {
  SceneMembers::add<Crate>()
      .data(0, "count", &Crate::count)
      .data(1, "weight", &Crate::weight)
      .data(2, "label", &Crate::label)
      .data(3, "size", &Crate::size)
      .data(4, "tags", &Crate::tags);
  // The id is stored like a member, under number 99, so a marker's record uses field(99, ...).
  SceneMembers::add<Marker>().refID(99);
  // Registered without refID, which is what makes the reader log that references to this component
  // will be null.
  SceneMembers::add<Unlisted>();
  SceneMembers::add<Pointer>().reference(0, "target", &Pointer::target).reference(1, "second", &Pointer::second);
  SceneMembers::add<MovedCrate>().data(0, "count", &MovedCrate::count);
}

// The deduced type decides the bytes, so callers spell it out, as in encode(int32_t{42}) or
// encode(std::string("oak")). A bare literal would be deduced as a character array instead of a
// string.
template <class V>
std::vector<uint8_t> encode(const V& v) {
  HostSerializer h;
  HostSerializer::serialize(h, v);
  return h.byteArray();
}

inline SceneDataPrefabComponentField field(int32_t id, std::vector<uint8_t> bytes) {
  SceneDataPrefabComponentField f;
  f.internalFieldID = id;
  f.fieldData = std::move(bytes);
  return f;
}

// The path may hold folders. With "Props/Boxes/Crate" the last part picks the template
// "Crate.prefab", the parts before it become parent objects, and the display name becomes the name
// of the instance.
inline SceneDataPrefab prefab(std::string templatePath, std::string name, engine::Vec3 pos = {}) {
  SceneDataPrefab p;
  p.prefabName = std::move(templatePath);
  p.displayName = std::move(name);
  p.position = ProtoBuf::HostDataTypes::float3{pos.x, pos.y, pos.z};
  p.rotation = ProtoBuf::HostDataTypes::float3{};
  // A scale has to be present and not degenerate or the reader refuses the file, so the failure
  // tests start from this value and spoil it.
  p.scale = ProtoBuf::HostDataTypes::float3{1, 1, 1};
  return p;
}

// The path is the way from the instance to the object, then the full type name:
// "/Tests.Crates.Crate" for the instance itself, "/Lid/Tests.Crates.Crate" for its child. The
// prefab is changed in place, so call this before it is copied into a SceneData.
inline SceneDataPrefab& withComponent(SceneDataPrefab& p, std::string path, std::vector<SceneDataPrefabComponentField> fields) {
  SceneDataPrefabComponent c;
  c.internalComponentPath = std::move(path);
  c.serializedComponentFields = std::move(fields);
  p.prefabComponentsWithSerializedFields.push_back(std::move(c));
  return p;
}

inline std::vector<uint8_t> fileBytes(const SceneData& data, const MetaData* meta = nullptr, bool compress = false) {
  std::vector<uint8_t> out;
  EXPECT_EQ(ProtoBufModelsSerializer::serialize(VtSerializerSerializer{}, &data, meta, compress, out),
            DeSerializationStatus::Success);
  return out;
}

// Gives each test a running engine with types, members and templates registered, and an empty
// in-memory file store. A test puts bytes under a name in data->files and calls read, or lets
// readData do both.
class SceneFileTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    journal().clear();
    Vt::Essentials::registerFrameworkTypes(app().types());
    Vt::Essentials::registerCoreTypes(app().types());
    Vt::GameSDK::registerPersistenceTypes(app().types());
    registerSimulationTypes(app().types());
    registerVidadeTypes(app().types());
    Vt::GameSDK::registerScenesTypes(app().types());
    app().types().add<Crate>();
    app().types().add<Marker>();
    app().types().add<Unlisted>();
    app().types().add<Pointer>();
    app().types().add<MovedCrate>();
    registerTestMembers();
    auto& t = app().engine().templates();
    Vt::GameSDK::registerScenesTemplates(t);
    // The child "Lid" carries a second Crate, so each instance of this template writes two entries
    // per callback. It is created in the template space, under the template's root.
    t.add("Crate.prefab", [](engine::SceneObject& root) {
      root.addComponent<Crate>();
      engine::SceneObject::createIn(engine::Engine::instance().templates().space(), "Lid", &root.transform()).addComponent<Crate>();
    });
    t.add("Marker.prefab", [](engine::SceneObject& root) { root.addComponent<Marker>(); });
    t.add("Unlisted.prefab", [](engine::SceneObject& root) { root.addComponent<Unlisted>(); });
    t.add("Pointer.prefab", [](engine::SceneObject& root) { root.addComponent<Pointer>(); });
    t.add("MovedCrate.prefab", [](engine::SceneObject& root) { root.addComponent<MovedCrate>(); });
    startEmpty();
    data = std::make_shared<VtSceneDeserializerDataProvider_Memory>();
    templates = std::make_shared<VtSceneDeserializerPrefabsProvider_Templates>();
  }

  // Reads the file under `name`; true on onDone, false on onError (exactly one must run).
  bool read(const std::string& name = "Level") {
    int done = 0, failed = 0;
    engine::Task<void> t = VtSceneDeserializer::deserializeAsync(name, data, templates, [&] { ++done; }, [&] { ++failed; });
    // The read is a task that advances with the engine's frames. The limit of 50 turns a read that
    // never ends into a failed expectation instead of a hang.
    for (int i = 0; i < 50 && !t.isCompleted(); ++i) step();
    EXPECT_TRUE(t.isCompleted());
    // Comparing the sum catches a missing call, a repeated one and a call of both actions.
    EXPECT_EQ(done + failed, 1);
    return done == 1;
  }
  bool readData(const SceneData& d, const std::string& name = "Level") {
    // Replaces an earlier file of the same name, so a loop can read a new "Level" on each pass.
    data->files[name] = fileBytes(d);
    return read(name);
  }

  std::shared_ptr<VtSceneDeserializerDataProvider_Memory> data;
  std::shared_ptr<VtSceneDeserializerPrefabsProvider_Templates> templates;
};

}  // namespace scenetest
