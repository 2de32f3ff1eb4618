// The game executable: parses its arguments, registers types and scenes, loads the start scene
// and runs it in a window (default) or headless for a number of frames.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "app/demo_scene.h"
#include "core/core_service_hooks.h"
#include "core/core_types.h"
#include "core/logging/host_send_log_logger.h"
#include "engine/base/enum.h"
#include "engine/base/log.h"
#include "engine/drivers/headless_app.h"
#include "engine/drivers/window_app.h"
#include "engine/loop/application.h"
#include "framework/framework_types.h"
#include "persistence/persistence_types.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/simulation_types.h"
#include "vidade/vidade_types.h"

namespace {

struct Options {
  bool headless = false;
  long long frames = 0;  // 0: until quit (window); headless default below
  std::string dataDir;
  std::optional<engine::SystemLanguage> language;
  std::optional<engine::RuntimePlatform> platform;
};

constexpr long long kDefaultHeadlessFrames = 60;

void usage(std::FILE* to) {
  std::fprintf(to,
               "usage: game [options]\n"
               "  --headless          run without a window\n"
               "  --frames N          stop after N frames (headless default %lld)\n"
               "  --data-dir DIR      persistent data folder\n"
               "  --language NAME     system language (English, German, ChineseSimplified, ...)\n"
               "  --platform NAME     android or linux\n"
               "  --help              this text\n",
               kDefaultHeadlessFrames);
}

int bad(const std::string& message) {
  std::fprintf(stderr, "game: %s (see --help)\n", message.c_str());
  return 2;
}

// Returns the exit code when parsing ends the program (help or a bad argument).
std::optional<int> parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasInline = false;
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasInline = true;
    }
    auto needValue = [&](std::string& out) -> bool {
      if (hasInline) {
        out = value;
      } else {
        if (i + 1 >= argc) return false;
        out = argv[++i];
      }
      return !out.empty();
    };
    if (arg == "--help" || arg == "-h") {
      usage(stdout);
      return 0;
    }
    if (arg == "--headless" && !hasInline) {
      o.headless = true;
    } else if (arg == "--frames") {
      std::string v;
      if (!needValue(v)) return bad("--frames needs a number");
      long long n = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (ec != std::errc() || p != v.data() + v.size() || n <= 0)
        return bad("--frames needs a positive whole number, not '" + v + "'");
      o.frames = n;
    } else if (arg == "--data-dir") {
      if (!needValue(o.dataDir)) return bad("--data-dir needs a folder");
    } else if (arg == "--language") {
      std::string v;
      if (!needValue(v)) return bad("--language needs a language name");
      auto l = engine::enumParse<engine::SystemLanguage>(v, true);
      if (!l) return bad("unknown language '" + v + "'");
      o.language = *l;
    } else if (arg == "--platform") {
      std::string v;
      if (!needValue(v)) return bad("--platform needs android or linux");
      if (v == "android")
        o.platform = engine::RuntimePlatform::Android;
      else if (v == "linux")
        o.platform = engine::RuntimePlatform::LinuxPlayer;
      else
        return bad("unknown platform '" + v + "' (android or linux)");
    } else {
      return bad("unknown argument '" + std::string(argv[i]) + "'");
    }
  }
  return std::nullopt;
}

void registerTypes(engine::TypeRegistry& types) {
  // The engine registers its own types; each game library adds its own here.
  Vt::Essentials::registerFrameworkTypes(types);
  Vt::Essentials::registerCoreTypes(types);
  Vt::GameSDK::registerPersistenceTypes(types);
  registerSimulationTypes(types);
  registerVidadeTypes(types);
}

void registerScenes(engine::SceneRegistry& scenes) {
  // Until the real start scene exists, the game opens on a small demo of the UI bases.
  demo::registerDemoScene(scenes, 0);
  Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::registerPhysicScene(scenes);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (auto code = parse(argc, argv, o)) return *code;

  engine::Application::resolvePaths(o.dataDir, argc > 0 ? argv[0] : "");
  // Without a usable data folder nothing could be saved: say so and stop.
  if (auto problem = engine::Application::preparePersistentDataDir()) {
    std::fprintf(stderr, "game: %s\n", problem->c_str());
    return 1;
  }
  if (o.platform) engine::Application::setPlatform(*o.platform);
  Vt::Essentials::HostSendLogBoot::install();
  Vt::Essentials::installCoreServiceHooks();

  if (o.headless) {
    engine::HeadlessApp app;
    if (o.language) engine::Application::setSystemLanguage(*o.language);
    registerTypes(app.types());
    registerScenes(app.scenes());
    app.start();
    engine::Log::info("[Game] started (headless, data folder " + engine::Application::persistentDataDir() + ")");
    const long long frames = o.frames > 0 ? o.frames : kDefaultHeadlessFrames;
    for (long long f = 0; f < frames && !app.quitting(); ++f) app.step(1);
    engine::Log::info("[Game] stopped after " + std::to_string(app.engine().timeState().frameCount) + " frames");
    return 0;
  }

  engine::WindowApp app;
  if (!app.open()) {
    std::fprintf(stderr, "game: no window could be opened; try --headless\n");
    return 1;
  }
  if (o.language) engine::Application::setSystemLanguage(*o.language);
  registerTypes(app.engine().types());
  registerScenes(app.engine().sceneRegistry());
  engine::Log::info("[Game] started");
  return app.run(o.frames);
}
