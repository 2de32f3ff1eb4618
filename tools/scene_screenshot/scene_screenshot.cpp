// Authoring tool: a picture of a level scene file as the level screen draws it, written as PNG
// into the folder named on the command line (and nowhere else).
// usage: scene_screenshot --out DIR [--camera WxH] [--pixels-per-unit N] LEVEL.bytes [NAME.png]
//   default: every drawn level object framed by an orthographic camera;
//   --camera: the level's own view camera at that size, without the grid.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/game_scenes.h"
#include "core/core_types.h"
#include "engine/base/log.h"
#include "engine/drivers/headless_app.h"
#include "engine/loop/application.h"
#include "engine/core/transform.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template_registry.h"
#include "entities/entities_types.h"
#include "framework/framework_types.h"
#include "framework/states/state_manager.h"
#include "scenes/presentation/environment_settings.h"
#include "input/cursor_camera_types.h"
#include "input/input_types.h"
#include "levels/levels_types.h"
#include "persistence/persistence_types.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/scenes_types.h"
#include "scenes/service/scene_deserializer.h"
#include "simulation/simulation_types.h"
#include "tactics/tactics_types.h"
#include "tools/scene_screenshot/screenshot_path.h"
#include "tools/scene_screenshot/vt_scene_screenshot_grabber.h"
#include "vidade/vidade_types.h"

namespace {

namespace fs = std::filesystem;
using namespace Vt::GameSDK::Authoring;

// Returns the exit code as well, so main can end with it directly; failures after the command line
// is parsed return 1 instead.
int usage() {
  std::fprintf(stderr,
               "usage: scene_screenshot --out DIR [--camera WxH] [--pixels-per-unit N] LEVEL.bytes [NAME.png]\n");
  return 2;
}

// Accepts only a whole string that is a positive number: "40" passes, while "40px" stops at the p
// and fails, as do "0", "-3" and an empty string. The output may already be changed when this
// returns false, so callers must not use it then.
bool parseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out > 0;
}

// Removes the tool's private data folder (the engine's preferences and the run's profile).
struct TempFolder {
  // Stays empty until the folder has really been made, so an early return before that removes
  // nothing.
  fs::path path;
  // The error code overload is used so that a failed removal does not throw out of the destructor.
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string out, level, name;
  std::optional<std::pair<int, int>> cameraSize;
  int pixelsPerUnit = 40;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as the option's value and moves the loop index past it, so it is not
    // read again as a file name. Returns false when the option is the last argument.
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--out") {
      if (!value(out)) return usage();
    } else if (a == "--pixels-per-unit") {
      if (!value(v) || !parseInt(v, pixelsPerUnit)) return usage();
    } else if (a == "--camera") {
      int w = 0, h = 0;
      // A missing value and a value without an x both end as npos and lead to the usage text.
      // "640x480" splits at index 3 into 640 and 480; "640x480x2" fails because "480x2" is not a
      // whole number.
      const auto x = value(v) ? v.find('x') : std::string::npos;
      if (x == std::string::npos || !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h)) return usage();
      cameraSize = std::make_pair(w, h);
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else if (level.empty()) {
      level = a;
    } else if (name.empty()) {
      name = a;
    } else {
      return usage();
    }
  }
  if (out.empty() || level.empty()) return usage();
  const fs::path levelFile(level);
  // Without a given name the picture is called after the level: "levels/a.bytes" becomes "a.png".
  if (name.empty()) name = levelFile.stem().string() + ".png";
  std::string why;
  // The target is settled before the game is started, so a refused name costs no start-up.
  const std::optional<fs::path> target = screenshotPathInside(out, name, why);
  if (!target) {
    std::fprintf(stderr, "scene_screenshot: %s\n", why.c_str());
    return 1;
  }
  std::error_code ec;
  if (!fs::is_regular_file(levelFile, ec)) {
    std::fprintf(stderr, "scene_screenshot: %s is not a level scene file\n", level.c_str());
    return 1;
  }

  // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
  // literal.
  char pattern[] = "/tmp/scene_screenshot-XXXXXX";
  // Declared before the app so that it is destroyed after it; the folder must outlive everything
  // that may still use the profile or preferences in it.
  TempFolder data;
  if (!mkdtemp(pattern)) {
    std::fprintf(stderr, "scene_screenshot: no temporary data folder\n");
    return 1;
  }
  data.path = pattern;
  // The data paths are pointed at the temporary folder before the app is constructed.
  engine::Application::resolvePaths(data.path.string(), argv[0]);
  if (auto problem = engine::Application::preparePersistentDataDir()) {
    std::fprintf(stderr, "scene_screenshot: %s\n", problem->c_str());
    return 1;
  }

  engine::HeadlessConfig config;
  config.render = engine::RenderMode::Software;
  engine::HeadlessApp app(config);
  // Types, templates and scenes are all registered before app.start(), which begins loading the
  // game.
  engine::TypeRegistry& types = app.types();
  Vt::Essentials::registerFrameworkTypes(types);
  Vt::Essentials::registerCoreTypes(types);
  Vt::GameSDK::registerPersistenceTypes(types);
  registerSimulationTypes(types);
  Vt::GameSDK::PlayerInput::registerInputTypes(types);
  registerVidadeTypes(types);
  Vt::GameSDK::registerCursorAndCameraTypes(types);
  Vt::GameSDK::registerScenesTypes(types);
  Morn::Entities::registerEntitiesTypes(types);
  registerTacticsTypes(types);
  app::registerAppTypes(types);
  registerLevelsTypes(types);
  app::registerGameTemplates(app.engine().templates());
  app::registerGameScenes(app.scenes());
  Vt::GameSDK::installLevelSceneSource();
  Vt::Serializer::VtSceneDeserializerDataProvider_StreamingAssets::extraSearchFolders() = {
      fs::absolute(levelFile, ec).parent_path().string()};

  // Through the start scene (services, profile) straight into the level screen.
  app.start();
  auto active = [&] { return app.sceneManager().activeScene().name(); };
  if (!app.stepUntil([&] { return active() == app::kMainMenuSceneName; }, 600)) {
    std::fprintf(stderr, "scene_screenshot: the game did not start\n");
    return 1;
  }
  // The level is chosen by its file name without the extension, and the extra search folder set
  // above is the one that holds the file. The choice is made before loadScene, so it is in place
  // when the level screen starts loading.
  Vt::GameSDK::SceneDeserializer_Morn::selectedLevel() = levelFile.stem().string();
  app.sceneManager().loadScene(app::kLevelSceneName);
  const bool ready = app.stepUntil(
      [&] {
        // The level's loading waits for real time after the scene change.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The active scene's name alone is not enough, as the level's content may not be read yet.
        // The picture waits until the scene is active, the level is deserialized and the state
        // manager exists and reports build mode.
        if (active() != app::kLevelSceneName || !Vt::GameSDK::SceneDeserializer::deSerialized()) return false;
        auto* states = engine::findObjectOfType<Vt::Essentials::StateManager>();
        return states && states->isSet("Ingame", "BuildMode");
      },
      1200);
  if (!ready) {
    std::fprintf(stderr, "scene_screenshot: %s could not be read as a level\n", level.c_str());
    return 1;
  }
  app.step(2);

  // A picture of the level, not of the editing aids: no grid, no cursor marker.
  for (const char* aid : {"ConstructionPlane", "CursorMarker"})
    if (engine::SceneObject* o = engine::SceneObject::find(aid)) o->setActive(false);
  bool written = false;
  // With --camera the grabber gets no root object and only the size, so --pixels-per-unit has no
  // effect there. Without it, the grabber gets the "Level" object and the scale, and the far hills
  // are switched off.
  if (cameraSize) {
    MainCameraScreenshotGrabberConfig c;
    c.width = cameraSize->first;
    c.height = cameraSize->second;
    written = VtSceneScreenshotGrabber::grab(target->string(), nullptr, &c);
  } else {
    RendererBoundsScreenshotGrabberConfig c;
    c.pixelsPerUnit = pixelsPerUnit;
    c.clearColor = {0.55f, 0.72f, 0.86f, 1};
    // The environment's far hills belong to the perspective view; a flat picture leaves them out.
    c.ignoredSceneObjectsByName = {"Backdrop"};
    for (Vt::GameSDK::EnvironmentSettings* env : engine::findObjectsOfType<Vt::GameSDK::EnvironmentSettings>(true))
      if (engine::Transform* backdrop = env->transform().find("Backdrop")) backdrop->sceneObject().setActive(false);
    written = VtSceneScreenshotGrabber::grab(target->string(), engine::SceneObject::find("Level"), &c);
  }
  if (!written) {
    std::fprintf(stderr, "scene_screenshot: no picture written (see the log above)\n");
    return 1;
  }
  std::printf("%s\n", target->string().c_str());
  return 0;
}
