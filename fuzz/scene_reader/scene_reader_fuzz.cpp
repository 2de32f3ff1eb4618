// Any bytes read as a level scene file end in the reader's done or error action, never a crash
// or a hang: the container, the messages, template paths, member values and references.
// The first byte picks the form: even reads a whole file, odd reads the rest as the bare message.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/core_types.h"
#include "engine/base/log.h"
#include "engine/core/host_behaviour.h"
#include "engine/drivers/headless_app.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/template_registry.h"
#include "framework/framework_types.h"
#include "persistence/models/type_models.h"
#include "persistence/persistence_types.h"
#include "persistence/serializer/wire.h"
#include "scenes/scenes_types.h"
#include "scenes/serialization/scene_attributes.h"
#include "scenes/serialization/vt_scene_deserializer.h"
#include "scenes/serialization/vt_scene_serialization.h"
#include "scenes/templates/level_shapes.h"
#include "simulation/simulation_types.h"
#include "vidade/vidade_types.h"

using namespace Vt::Serializer;

namespace {

// A component with one member of each form the reader has to fill: a reference to another
// component, a string and a list of numbers. It gives fuzzed member data a simple target next to
// the real scene types.
class FuzzLink : public engine::HostBehaviour {
  ENGINE_TYPE(FuzzLink, "Fuzz.FuzzLink", engine::HostBehaviour)

 public:
  engine::Ref<Vt::GameSDK::LevelTemplates::LevelArea> area;
  std::string text;
  std::vector<int32_t> numbers;
};

// The app, data provider and template provider shared by all inputs of a run. The constructor
// registers types first, then the members and templates that use them, and starts the app last.
struct Harness {
  Harness() {
    engine::Log::setEchoToStderr(false);
    engine::HeadlessConfig c;
    app = std::make_unique<engine::HeadlessApp>(c);
    Vt::Essentials::registerFrameworkTypes(app->types());
    Vt::Essentials::registerCoreTypes(app->types());
    Vt::GameSDK::registerPersistenceTypes(app->types());
    registerSimulationTypes(app->types());
    registerVidadeTypes(app->types());
    Vt::GameSDK::registerScenesTypes(app->types());
    app->types().add<FuzzLink>();
    // The numbers identify the members in the scene data, so changing them changes what existing
    // corpus inputs reach.
    SceneMembers::add<FuzzLink>()
        .reference(0, "area", &FuzzLink::area)
        .data(1, "text", &FuzzLink::text)
        .data(2, "numbers", &FuzzLink::numbers);
    Vt::GameSDK::registerScenesTemplates(app->engine().templates());
    // Root and child both carry a FuzzLink, so a template path can lead to either object and the
    // same component type occurs at two depths.
    app->engine().templates().add("FuzzLink.prefab", [](engine::SceneObject& root) {
      root.addComponent<FuzzLink>();
      engine::SceneObject::createIn(engine::Engine::instance().templates().space(), "Child", &root.transform())
          .addComponent<FuzzLink>();
    });
    app->scenes().add("FuzzScene", 0, [](engine::SceneBuilder&) {});
    app->start();
    data = std::make_shared<VtSceneDeserializerDataProvider_Memory>();
    templates = std::make_shared<VtSceneDeserializerPrefabsProvider_Templates>();
  }
  std::unique_ptr<engine::HeadlessApp> app;
  std::shared_ptr<VtSceneDeserializerDataProvider_Memory> data;
  std::shared_ptr<VtSceneDeserializerPrefabsProvider_Templates> templates;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static Harness h;
  if (size == 0) return 0;
  // Counts the done and error callbacks together, since either one is a valid end.
  int ends = 0;
  engine::Task<void> read;
  if (bytes[0] % 2 == 0) {
    // An input of one even byte still runs, as an empty file.
    h.data->files["F"] = std::vector<uint8_t>(bytes + 1, bytes + size);
    read = VtSceneDeserializer::deserializeAsync("F", h.data, h.templates, [&] { ++ends; }, [&] { ++ends; });
  } else {
    auto model = std::make_shared<SceneData>();
    // Bytes that do not decode as SceneData end here; only a decoded model goes on to the
    // deserializer, without the container around it.
    try {
      WireReader r(std::span<const uint8_t>(bytes + 1, size - 1));
      VtSerializerSerializer{}.read(r, *model);
    } catch (const std::exception&) {
      return 0;
    }
    read = VtSceneDeserializer::deserializeData(model, h.templates, [&] { ++ends; }, [&] { ++ends; });
  }
  // A read may need some frames to finish, but gets at most four; one still pending after that
  // counts as a hang.
  for (int i = 0; i < 4 && !read.isCompleted(); ++i) h.app->step(1);
  // Exactly one callback must have run: 0 means the read ended without telling its caller, 2 that
  // it reported both ends or one of them twice.
  if (!read.isCompleted() || ends != 1) __builtin_trap();
  // The harness outlives this input, so the objects just read are destroyed at once and do not
  // pile up or affect the next one.
  if (engine::SceneObject* root = VtSceneSerialization::getDeserializationRootObject()) engine::destroyImmediate(*root);
  return 0;
}
