// Level scene files: decoding a file of 2,000 objects, reading it into live objects under the
// inactive root (templates, values, references, activation), and the sandbox level end to end
// from the menu's request through the fade to the read level.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/game_scenes.h"
#include "core/core_types.h"
#include "engine/base/log.h"
#include "engine/drivers/headless_app.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template_registry.h"
#include "framework/framework_types.h"
#include "persistence/container/proto_buf_models_serializer.h"
#include "persistence/models/type_models.h"
#include "persistence/persistence_types.h"
#include "scenes/authoring/level_source.h"
#include "scenes/fader/scene_fader.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/scenes_types.h"
#include "scenes/serialization/vt_scene_deserializer.h"
#include "scenes/serialization/vt_scene_serialization.h"
#include "scenes/service/scene_deserializer.h"
#include "simulation/simulation_types.h"
#include "vidade/vidade_types.h"

namespace {

using namespace Vt::Serializer;

// Both benchmarks that create live objects call this on a fresh app, before they add templates and
// before app.start().
void registerAll(engine::HeadlessApp& app) {
  Vt::Essentials::registerFrameworkTypes(app.types());
  Vt::Essentials::registerCoreTypes(app.types());
  Vt::GameSDK::registerPersistenceTypes(app.types());
  registerSimulationTypes(app.types());
  registerVidadeTypes(app.types());
  Vt::GameSDK::registerScenesTypes(app.types());
  app::registerAppTypes(app.types());
}

// 2,000 objects: terrain blocks in 20 folders, every fifth with a referenceable area.
std::vector<uint8_t> bigLevel() {
  SceneData d;
  for (int i = 0; i < 2000; ++i) {
    SceneDataPrefab p;
    // Folder and kind are tied together, since 5 divides 20: i = 25 gives Part5/FinishArea and i =
    // 26 gives Part6/TerrainBlock. The file therefore names 20 distinct prefabs, and its 400 areas
    // all come from folders 0, 5, 10 and 15.
    const bool area = i % 5 == 0;
    p.prefabName = "Part" + std::to_string(i % 20) + (area ? "/FinishArea" : "/TerrainBlock");
    p.displayName = "Object" + std::to_string(i);
    p.position = ProtoBuf::HostDataTypes::float3{static_cast<float>(i), 1, 0};
    p.rotation = ProtoBuf::HostDataTypes::float3{};
    p.scale = ProtoBuf::HostDataTypes::float3{1, 1, 1};
    SceneDataPrefabComponent shape;
    shape.internalComponentPath = "/Vt.GameSDK.LevelTemplates.LevelBoxShape";
    // A serializer of its own for each value, so that byteArray() holds the bytes of this one
    // field.
    HostSerializer h;
    HostSerializer::serialize(h, engine::Vec2{2, 1});
    shape.serializedComponentFields.push_back({0, h.byteArray(), false});
    p.prefabComponentsWithSerializedFields.push_back(shape);
    if (area) {
      SceneDataPrefabComponent a;
      a.internalComponentPath = "/Vt.GameSDK.LevelTemplates.LevelArea";
      HostSerializer id;
      // Adding 1 keeps 0 from being used as an id. The ids stay distinct, from 1 for object 0 to
      // 1996 for object 1995.
      HostSerializer::serialize(id, int32_t{i + 1});
      a.serializedComponentFields.push_back({99, id.byteArray(), false});
      p.prefabComponentsWithSerializedFields.push_back(a);
    }
    d.sceneObjects.push_back(std::move(p));
  }
  std::vector<uint8_t> out;
  ProtoBufModelsSerializer::serialize(VtSerializerSerializer{}, &d, nullptr, true, out);
  return out;
}

// Times the parse of bytes already in memory, with no app and no live objects.
void BM_DecodeLevelFile2000(benchmark::State& state) {
  engine::Log::setEchoToStderr(false);
  // No app is built here and registerAll() does not run, so the scene members are registered
  // directly, ahead of both the encoding in bigLevel() and the timed parse.
  Vt::GameSDK::registerSceneMembers();
  const std::vector<uint8_t> bytes = bigLevel();
  for (auto _ : state) {
    auto parsed = AVtSceneDeserializerDataProvider::parseRawSceneData(bytes);
    // The parsed scene is not used afterwards; this keeps the compiler from dropping the work
    // being timed.
    benchmark::DoNotOptimize(parsed.first);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodeLevelFile2000)->Unit(benchmark::kMillisecond);

// Times whole engine frames, from the call of deserializeAsync() until its task completes. The
// encoded level sits in a map in memory, so no disk access enters the figure.
void BM_ReadLevelFile2000(benchmark::State& state) {
  engine::Log::setEchoToStderr(false);
  engine::HeadlessApp app;
  registerAll(app);
  Vt::GameSDK::registerScenesTemplates(app.engine().templates());
  app.scenes().add("Bench", 0, [](engine::SceneBuilder&) {});
  app.start();
  auto data = std::make_shared<VtSceneDeserializerDataProvider_Memory>();
  data->files["Big"] = bigLevel();
  auto templates = std::make_shared<VtSceneDeserializerPrefabsProvider_Templates>();
  for (auto _ : state) {
    // The callback holds this flag by reference. Stepping until the task completes keeps the flag
    // alive for as long as the read runs.
    bool done = false;
    engine::Task<void> t = VtSceneDeserializer::deserializeAsync("Big", data, templates, [&] { done = true; }, {});
    while (!t.isCompleted()) app.step(1);
    // Completion of the task alone does not count as success: a task that ends without having
    // called the callback is reported as an error.
    if (!done) state.SkipWithError("the read failed");
    // Tearing the previous level down is the engine's part; it is left out of the figure.
    state.PauseTiming();
    // The root goes within the pause, so that the next iteration does not read its 2,000 objects
    // in beside the previous ones. It can be null, hence the check.
    if (engine::SceneObject* root = VtSceneSerialization::getDeserializationRootObject()) engine::destroyImmediate(*root);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadLevelFile2000)->Unit(benchmark::kMillisecond);

// Wall time from the play request to the level's objects being live (the fade's 0.2 s of game
// time pass as frames of the virtual clock).
void BM_SandboxLevelEndToEnd(benchmark::State& state) {
  engine::Log::setEchoToStderr(false);
  engine::HeadlessApp app;
  registerAll(app);
  app::registerGameTemplates(app.engine().templates());
  app::registerGameScenes(app.scenes());
  Vt::GameSDK::installLevelSceneSource();
  const char* source = R"({"metadata": {"BadgeThreshold": 900}, "objects": [
    {"template": "Terrain/TerrainBlock", "name": "Left", "position": [-9, -2, 0],
     "components": [{"type": "Vt.GameSDK.LevelTemplates.LevelBoxShape", "fields": {"size": [10, 4]}}]},
    {"template": "Terrain/TerrainBlock", "name": "Right", "position": [9, -2, 0],
     "components": [{"type": "Vt.GameSDK.LevelTemplates.LevelBoxShape", "fields": {"size": [10, 4]}}]},
    {"template": "Areas/FinishArea", "name": "Finish", "position": [12, 1, 0]},
    {"template": "LevelBudget", "name": "Budget", "position": [0, 0, 0]}]})";
  // The level file is read from a folder of its own, as the game reads its build output.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "scenes_bench_levels";
  std::filesystem::create_directories(folder);
  // Compiled once ahead of the loop, so the cost of turning JSON into level bytes stays out of the
  // timing.
  const std::vector<uint8_t> file = compileLevelSource(source, "bench.json").bytes;
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // app starts. The file name is built from the same constant that the loop later selects as the
  // level.
  std::ofstream(folder / (std::string(app::kSandboxLevel) + ".bytes"), std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  VtSceneDeserializerDataProvider_StreamingAssets::extraSearchFolders() = {folder.string()};
  app.start();
  // Each iteration has to begin in the main menu; this brings the app there for the first one, and
  // the end of the loop body does so for the next.
  app.stepUntil([&] { return app.sceneManager().activeScene().name() == app::kMainMenuSceneName; }, 600);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Set before the scene change is requested, so the choice is in place by the time the level
    // scene loads.
    Vt::GameSDK::SceneDeserializer_Morn::selectedLevel() = app::kSandboxLevel;
    Vt::GameSDK::SceneFader::instance()->loadScene(app::kLevelSceneName);
    // The condition is static state, not tied to this request. It must be false again when an
    // iteration begins, or the wait would end at once and record a time close to zero.
    app.stepUntil([] { return Vt::GameSDK::SceneDeserializer::deSerialized(); }, 600);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    // The condition is tested again after the wait, so that a level that was never read shows up
    // as an error and not as an ordinary time.
    if (!Vt::GameSDK::SceneDeserializer::deSerialized()) state.SkipWithError("the level was not read");
    state.PauseTiming();
    Vt::GameSDK::SceneFader::instance()->loadScene(app::kMainMenuSceneName);
    app.stepUntil([&] { return app.sceneManager().activeScene().name() == app::kMainMenuSceneName; }, 600);
    // The menu gets a few more frames after becoming active, before the next play request is
    // timed.
    app.step(3);
    state.ResumeTiming();
  }
}
// With manual time the reported figure is the value given to SetIterationTime(), so the return to
// the menu does not count towards it.
BENCHMARK(BM_SandboxLevelEndToEnd)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
