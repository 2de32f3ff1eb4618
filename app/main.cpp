// The game executable: parses its arguments, registers types and scenes, loads the start scene
// and runs it in a window (default) or headless for a number of frames.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/content_places.h"
#include "app/game_scenes.h"
#include "app/game_types.h"
#include "app/screen_points_reporter.h"
#include "app/world_demo_scene.h"
#include "core/core_service_hooks.h"
#include "core/logging/host_send_log_logger.h"
#include "engine/audio/audio_system.h"
#include "engine/base/enum.h"
#include "engine/base/log.h"
#include "engine/drivers/headless_app.h"
#include "engine/drivers/headless_drawing.h"
#include "engine/drivers/window_app.h"
#include "engine/input/input_script.h"
#include "engine/jobs/parallel_for.h"
#include "engine/loop/application.h"
#include "engine/platform/content_locator.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/template_registry.h"
#include "input/pointer/pointer_type_manager.h"
#include "levels/verification/bridge_file.h"
#include "levels/verification/level_verifier.h"
#include "scenes/scenes_types.h"

namespace {

// What the command line asked for. An empty string, a zero count or an empty optional means the
// option was not given, and the checks in `main` on which options go together rely on that. So a
// new option needs a default that parsing cannot also produce.
struct Options {
  bool headless = false;
  long long frames = 0;  // 0: until quit (window); headless default below
  std::string dataDir;
  std::string contentDir;
  std::optional<engine::SystemLanguage> language;
  std::optional<engine::RuntimePlatform> platform;
  std::string inputScript;
  std::string screenshot;
  std::string scene;
  std::string verifyLevel;
  std::string bridge;
  std::string decisions;
  // Zero leaves the verifier's own step limit in place; parsing refuses a typed 0, so the two
  // cannot be confused.
  long long maxSteps = 0;
  bool finishLevel = false;
  bool repeatRuns = false;
  // Headless: 0 runs the jobs inline on the stepping thread, N on N threads of the pool.
  std::optional<int> jobThreads;
  std::string audioOut;
  bool reportScreenPoints = false;
  // Test hook: the input script's pads become SDL virtual controllers.
  bool virtualPad = false;
  // Headless: the screen; window: the window's first size.
  int width = 1280;
  int height = 720;
};

// Used when a headless run gets no --frames. At the 1/60 s a headless frame lasts, 60 frames are
// one second of game time. The help text prints this same constant.
constexpr long long kDefaultHeadlessFrames = 60;

// The whole text is one printf format with a single %lld for the default frame count, so a literal
// percent sign added to it must be written as %%.
void usage(std::FILE* to) {
  std::fprintf(to,
               "usage: game [options]\n"
               "  --headless          run without a window\n"
               "  --frames N          stop after N frames (headless default %lld)\n"
               "  --data-dir DIR      persistent data folder\n"
               "  --content-dir DIR   the game's content folder (default: GAME_CONTENT_DIR, the\n"
               "                      installed share folder, then the build tree's)\n"
               "  --language NAME     system language (English, German, ChineseSimplified, ...)\n"
               "  --platform NAME     android or linux\n"
               "  --input-script FILE timed raw input for a headless run (format: README); in a\n"
               "                      window only pad lines, with --virtual-pad\n"
               "  --screenshot FILE   headless: write the last rendered frame as PNG\n"
               "  --scene NAME        open this scene instead of the start scene\n"
               "  --verify-level NAME headless: build --bridge FILE in the level, simulate, print\n"
               "                      the outcome; exit 0 only when the level can be finished\n"
               "  --bridge FILE       the bridge for --verify-level (format: README)\n"
               "  --decisions FILE    with --verify-level: decisions set before the run (format: README)\n"
               "  --max-steps N       simulation steps --verify-level allows (default 3000)\n"
               "  --finish            with --verify-level: finish the level as the player would\n"
               "                      (the win and the winning bridge are saved)\n"
               "  --repeat-runs       with --verify-level: run again after Build and after a\n"
               "                      Restart; fail unless both equal the first run at every step\n"
               "  --jobs inline|N     headless: run the simulation's jobs inline (default) or on\n"
               "                      N threads\n"
               "  --audio-out FILE    headless: write the run's mixed sound to a WAV file\n"
               "  --report-screen-points  log where buttons and anchors are on screen (for\n"
               "                      scripts that play the game through its window)\n"
               "  --virtual-pad       with --input-script (tests): the script's pads are SDL virtual\n"
               "                      controllers, read back as a plugged-in pad is; in a window\n"
               "                      each frame is then 1/60 s, as headless\n"
               "  --size WxH          the screen (headless) or the window's first size, e.g. 1024x768\n"
               "  --help              this text\n",
               kDefaultHeadlessFrames);
}

// Returns the exit code so that a caller can report and leave in one statement. In `main`, 2
// stands for refused input (arguments, scripts, bridge or decisions files, an unknown scene),
// while 1 is returned when the setup or an output fails.
int bad(const std::string& message) {
  std::fprintf(stderr, "game: %s (see --help)\n", message.c_str());
  return 2;
}

// Returns the exit code when parsing ends the program (help or a bad argument).
std::optional<int> parse(int argc, char** argv, Options& o) {
  // The index also moves inside `needValue`, which steps over an option's separate value so that
  // the loop does not read it as an option.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasInline = false;
    // Splits at the first equals sign only, so --data-dir=/a=b gives the option --data-dir and the
    // value /a=b. Arguments without the leading dashes are left whole.
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasInline = true;
    }
    // Takes the value written after the equals sign, or else the next argument. It returns false
    // both when there is no next argument and when the value is empty, so --scene= is refused just
    // like a --scene at the end of the line.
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
    // With a value attached, as in --headless=1, this branch does not match and the argument ends
    // up refused as unknown.
    if (arg == "--headless" && !hasInline) {
      o.headless = true;
    } else if (arg == "--frames") {
      std::string v;
      if (!needValue(v)) return bad("--frames needs a number");
      long long n = 0;
      // from_chars reports overflow through `ec` and stops at the first character that is no
      // digit. Both results have to be checked: 60x parses as 60 without an error, but `p` then
      // stops before the end of the text.
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (ec != std::errc() || p != v.data() + v.size() || n <= 0)
        return bad("--frames needs a positive whole number, not '" + v + "'");
      o.frames = n;
    } else if (arg == "--data-dir") {
      if (!needValue(o.dataDir)) return bad("--data-dir needs a folder");
    } else if (arg == "--content-dir") {
      if (!needValue(o.contentDir)) return bad("--content-dir needs a folder");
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
    } else if (arg == "--input-script") {
      if (!needValue(o.inputScript)) return bad("--input-script needs a file");
    } else if (arg == "--screenshot") {
      if (!needValue(o.screenshot)) return bad("--screenshot needs a file");
    } else if (arg == "--scene") {
      if (!needValue(o.scene)) return bad("--scene needs a scene name");
    } else if (arg == "--verify-level") {
      if (!needValue(o.verifyLevel)) return bad("--verify-level needs a level name");
    } else if (arg == "--bridge") {
      if (!needValue(o.bridge)) return bad("--bridge needs a file");
    } else if (arg == "--decisions") {
      if (!needValue(o.decisions)) return bad("--decisions needs a file");
    } else if (arg == "--audio-out") {
      if (!needValue(o.audioOut)) return bad("--audio-out needs a file");
    } else if (arg == "--report-screen-points") {
      o.reportScreenPoints = true;
    } else if (arg == "--virtual-pad") {
      o.virtualPad = true;
    } else if (arg == "--size") {
      std::string v;
      if (!needValue(v)) return bad("--size needs WIDTHxHEIGHT");
      const auto x = v.find('x');
      int w = 0, h = 0;
      // Each half must be digits right up to its end: for 1024x768 the x is at index 4, the width
      // has to stop there and the height at the end of the text. The height is tried only when the
      // width was good, which also keeps `x` from being used when no x was found.
      const bool okW = x != std::string::npos && std::from_chars(v.data(), v.data() + x, w).ptr == v.data() + x;
      const bool okH = okW && std::from_chars(v.data() + x + 1, v.data() + v.size(), h).ptr == v.data() + v.size();
      // The range check also catches what the pointer tests let through. With 1024x the height
      // text is empty, and with a number too big for an int from_chars still moves past the
      // digits; in both cases the variable keeps its 0 and falls below the minimum.
      if (!okH || w < 320 || h < 240 || w > 7680 || h > 4320)
        return bad("--size needs WIDTHxHEIGHT between 320x240 and 7680x4320");
      o.width = w;
      o.height = h;
    } else if (arg == "--finish") {
      o.finishLevel = true;
    } else if (arg == "--repeat-runs") {
      o.repeatRuns = true;
    } else if (arg == "--jobs") {
      std::string v;
      if (!needValue(v)) return bad("--jobs needs inline or a number of threads");
      int n = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      // The word is compared first, because parsing it as a number has simply failed by then. A
      // typed 0 is refused, so only inline stores 0.
      if (v == "inline")
        o.jobThreads = 0;
      else if (ec == std::errc() && p == v.data() + v.size() && n >= 1 && n <= 256)
        o.jobThreads = n;
      else
        return bad("--jobs needs inline or a number of threads from 1 to 256, not '" + v + "'");
    } else if (arg == "--max-steps") {
      std::string v;
      if (!needValue(v)) return bad("--max-steps needs a number");
      long long n = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      // The upper limit keeps the count well inside 32 bits, which `main` depends on when it
      // narrows the value for the verifier.
      if (ec != std::errc() || p != v.data() + v.size() || n <= 0 || n > 10000000)
        return bad("--max-steps needs a positive whole number, not '" + v + "'");
      o.maxSteps = n;
    } else {
      // Prints the argument as it was typed, since `arg` may have lost its value part by now.
      return bad("unknown argument '" + std::string(argv[i]) + "'");
    }
  }
  // No exit code means that parsing went through and the program goes on.
  return std::nullopt;
}


// Shared by the headless and the window start. It reads the streaming assets folder, so it may run
// only after `main` has set that folder to the content that was found.
void registerScenes(engine::SceneRegistry& scenes, engine::TemplateRegistry& templates, const std::string& executable) {
  app::registerGameTemplates(templates);
  app::registerGameScenes(scenes);
  demo::registerWorldDemoScene(scenes);
  app::addLevelFileFolders(executable, engine::Application::streamingAssetsDir());
  Vt::GameSDK::installLevelSceneSource();
}

// Queues a single load of a registered scene; an unknown name is refused with a message.
bool openScene(engine::SceneManager& manager, const engine::SceneRegistry& scenes, const std::string& name) {
  // Looking the name up first turns a mistyped --scene into a message and a false result instead
  // of a load request for a scene that does not exist.
  if (!scenes.find(name)) {
    std::fprintf(stderr, "game: unknown scene '%s'\n", name.c_str());
    return false;
  }
  manager.loadScene(name);
  return true;
}

// Ends a headless run as a closed window does: the quit handlers save (the level's "auto"
// construction, the profile) before the teardown.
void quitLikeAWindow(engine::HeadlessApp& app) {
  // A game that is already quitting is left alone, so the request is not made twice. Otherwise one
  // more step follows the request, because this loop is driven by hand and no later frame would
  // handle it.
  if (app.quitting()) return;
  app.requestQuit();
  app.step(1);
}

// Frames until the verifier knows; the one result line goes to standard output.
int runVerification(engine::HeadlessApp& app, Vt::GameSDK::Levels::LevelVerifyOptions options) {
  // Copied before the options are moved into the verifier, since the result lines below still need
  // the name.
  const std::string name = options.levelName;
  Vt::GameSDK::Levels::LevelVerifier verifier(std::move(options));
  // One frame is stepped before the verifier is first asked, and then one before each further
  // question. The quit test comes first, so the verifier is not updated again once the game is
  // quitting.
  do {
    app.step(1);
  } while (!app.quitting() && verifier.update());
  // Quitting is a failure only while the verifier has no finished result; a result reached before
  // the quit is still reported in the normal way.
  if (app.quitting() && !verifier.result().finished) {
    std::printf("verify-level %s: failed (the game quit)\n", name.c_str());
    return 1;
  }
  std::printf("%s\n", verifier.result().line(name).c_str());
  // Pushes the result out before the picture is written and the quit handlers run, so a script
  // reading a pipe gets the line even if that later work takes long or fails.
  std::fflush(stdout);
  return verifier.result().exitCode();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  // Covers --help with code 0 and a bad argument with code 2; both end the program before any
  // folder or engine object is touched.
  if (auto code = parse(argc, argv, o)) return *code;
  // Arguments that do not go together are refused before anything is made on disk.
  if (!o.inputScript.empty() && !o.headless && !o.virtualPad)
    return bad("--input-script needs --headless (or --virtual-pad for a script of pad lines)");
  if (o.virtualPad && o.inputScript.empty()) return bad("--virtual-pad needs --input-script");
  if (!o.screenshot.empty() && !o.headless) return bad("--screenshot needs --headless");
  if (!o.audioOut.empty() && !o.headless) return bad("--audio-out needs --headless");
  if (!o.verifyLevel.empty() && !o.headless) return bad("--verify-level needs --headless");
  // The two emptiness tests differ exactly when one of the pair was given without the other. Both
  // given or both absent passes.
  if (o.verifyLevel.empty() != o.bridge.empty()) return bad("--verify-level and --bridge go together");
  if (o.maxSteps > 0 && o.verifyLevel.empty()) return bad("--max-steps needs --verify-level");
  if (o.finishLevel && o.verifyLevel.empty()) return bad("--finish needs --verify-level");
  if (!o.decisions.empty() && o.verifyLevel.empty()) return bad("--decisions needs --verify-level");
  if (o.repeatRuns && o.verifyLevel.empty()) return bad("--repeat-runs needs --verify-level");
  if (o.repeatRuns && o.finishLevel) return bad("--repeat-runs and --finish exclude each other");
  // Tests whether the option is present, not its number, so --jobs inline without --headless is
  // refused as well although it stores 0.
  if (o.jobThreads && !o.headless) return bad("--jobs needs --headless");
  // A check saves like a played level (its bridge becomes the level's auto construction), so
  // it never runs on the player's own save folder by default.
  if (!o.verifyLevel.empty() && o.dataDir.empty()) return bad("--verify-level needs --data-dir (a folder for its save)");

  // Content only from known places; without it the game cannot start, so say where it looked.
  const std::string executable = engine::currentExecutablePath(argc > 0 ? argv[0] : "");
  engine::ContentSearch search = engine::Application::defaultContentSearch(executable);
  // The folder from --content-dir is handed to the search rather than used directly, so it goes
  // through the same search with the required files as the other places.
  search.commandLineDir = o.contentDir;
  search.requiredFiles = app::requiredContentFiles();
  const engine::ContentLocation content = engine::locateContent(search);
  if (!content.found()) {
    std::fprintf(stderr, "game: %s\n", content.describeFailure().c_str());
    return 1;
  }
  // The save folder's path has to be settled here, before `preparePersistentDataDir` below makes
  // it usable.
  engine::Application::resolvePaths(o.dataDir, executable);
  // Both engine folders point at the one content folder that was found. The level check below and
  // `registerScenes` come after this for that reason.
  engine::Application::setStreamingAssetsDir(content.dir);
  engine::Application::setDataDir(content.dir);
  // The optional holds a message when something is missing and is empty when all is well;
  // `preparePersistentDataDir` below reports in the same way.
  if (auto missing = app::missingCompiledLevels(executable, content.dir)) {
    std::fprintf(stderr, "game: %s\n", missing->c_str());
    return 1;
  }
  // Without a usable data folder nothing could be saved: say so and stop.
  if (auto problem = engine::Application::preparePersistentDataDir()) {
    std::fprintf(stderr, "game: %s\n", problem->c_str());
    return 1;
  }
  // The platform override and the three hooks below are in place before either kind of app is
  // constructed, so that its start already sees them.
  if (o.platform) engine::Application::setPlatform(*o.platform);
  Vt::Essentials::HostSendLogBoot::install();
  Vt::Essentials::installCoreServiceHooks();
  Vt::GameSDK::PlayerInput::PointerTypeManager::installStartupHooks();

  // The files for a check are read before the app exists, so a malformed bridge or decisions file
  // ends the run with code 2 without starting the engine. An empty optional later means an
  // ordinary headless run.
  std::optional<Vt::GameSDK::Levels::LevelVerifyOptions> verify;
  if (!o.verifyLevel.empty()) {
    std::vector<std::string> errors;
    auto bridge = Vt::GameSDK::Levels::BridgeFile::load(o.bridge, errors);
    if (!bridge) {
      for (const std::string& e : errors) std::fprintf(stderr, "game: bridge refused: %s\n", e.c_str());
      return 2;
    }
    verify.emplace();
    verify->levelName = o.verifyLevel;
    verify->bridge = std::move(*bridge);
    if (!o.decisions.empty()) {
      // The error list can be shared with the bridge, because this point is reached only after the
      // bridge loaded.
      auto decisions = Vt::GameSDK::Levels::DecisionsFile::load(o.decisions, errors);
      if (!decisions) {
        for (const std::string& e : errors) std::fprintf(stderr, "game: decisions refused: %s\n", e.c_str());
        return 2;
      }
      verify->decisions = std::move(*decisions);
    }
    // Without --max-steps the default of the verifier's options stays. The cast loses nothing, as
    // parsing allows at most 10000000.
    if (o.maxSteps > 0) verify->maxSteps = static_cast<std::int32_t>(o.maxSteps);
    verify->finishLevel = o.finishLevel;
    verify->repeatRuns = o.repeatRuns;
  }

  if (o.headless) {
    engine::HeadlessConfig config;
    config.width = o.width;
    config.height = o.height;
    if (!o.screenshot.empty()) {
      // Only the picture of the end is wanted: no frame is drawn before it.
      config.render = engine::RenderMode::Software;
      engine::setHeadlessDrawing(engine::HeadlessDrawing::OnDemand);
    }
    // A scripted run reaches the menus too: its mouse and touches also drive the UI pointer.
    config.uiPointerFromDevices = !o.inputScript.empty();
    config.virtualPads = o.virtualPad;
    // With --jobs 4 the job mode changes and the pool is limited to 4 threads; no option or inline
    // leaves the configuration's own job mode. This is set before the app is built from `config`.
    if (o.jobThreads && *o.jobThreads > 0) {
      config.jobs = engine::JobMode::Tbb;
      engine::jobs::setMaxThreads(*o.jobThreads);
    }
    engine::HeadlessApp app(config);
    // Recording begins before the first frame is stepped, so the file covers the run from its
    // start. If it cannot be opened the run ends here with code 1.
    if (!o.audioOut.empty() && !engine::audio::AudioSystem::of(app.engine())->recordTo(o.audioOut)) return 1;
    if (!o.inputScript.empty()) {
      try {
        // The events are queued before the app starts, so that lines timed for the first frames
        // are not late.
        app.input().append(engine::loadInputScript(o.inputScript));
      } catch (const engine::InputScriptError& e) {
        std::fprintf(stderr, "game: input script refused: %s\n", e.what());
        return 2;
      }
    }
    if (o.language) engine::Application::setSystemLanguage(*o.language);
    // Types, templates and scenes are registered between constructing the app and starting it. A
    // scene asked for with --scene is looked up in this registry, so the order cannot be turned
    // around.
    app::registerGameTypes(app.types());
    registerScenes(app.scenes(), app.engine().templates(), executable);
    if (o.reportScreenPoints) app::installScreenPointsReporter(app.engine());
    app.start();
    if (!o.scene.empty() && !openScene(app.sceneManager(), app.scenes(), o.scene)) return 2;
    engine::Log::info("[Game] started (headless, data folder " + engine::Application::persistentDataDir() +
                      ", content folder " + content.dir + ")");
    if (verify) {
      // The picture shows the run where the check stopped (finished, failed or at its step limit).
      const int code = runVerification(app, std::move(*verify));
      // The picture is saved before the quit, because quitting steps one more frame and could
      // change what is shown. A picture that cannot be written gives code 1 whatever the check
      // found.
      if (!o.screenshot.empty() && !app.saveLastFrame(o.screenshot)) return 1;
      quitLikeAWindow(app);
      return code;
    }
    // Only ordinary runs get here, as a check has returned above; --frames therefore has no effect
    // on how long a check runs. The loop also ends early when the game itself quits.
    const long long frames = o.frames > 0 ? o.frames : kDefaultHeadlessFrames;
    for (long long f = 0; f < frames && !app.quitting(); ++f) app.step(1);
    // Reports the engine's own frame counter rather than the number asked for, so an early quit
    // shows up in the log.
    engine::Log::info("[Game] stopped after " + std::to_string(app.engine().timeState().frameCount) + " frames");
    if (!o.screenshot.empty() && !app.saveLastFrame(o.screenshot)) return 1;
    quitLikeAWindow(app);
    return 0;
  }

  // The window start. The checks at the top have already refused the options that only work
  // headless, such as --screenshot, --audio-out, --verify-level and --jobs, so none of them is
  // looked at again here.
  engine::WindowConfig window;
  window.width = o.width;
  window.height = o.height;
  if (!o.inputScript.empty()) {
    // A test hook: only SDL's virtual pads are played in a window; the mouse and keys are real.
    try {
      window.padScript = engine::loadInputScript(o.inputScript);
    } catch (const engine::InputScriptError& e) {
      std::fprintf(stderr, "game: input script refused: %s\n", e.what());
      return 2;
    }
    // The whole script is checked before the window opens. A single mouse, touch or key line
    // refuses all of it, and the message names the frame of the first such line.
    for (const auto& t : window.padScript)
      if (!t.event.isPad()) {
        std::fprintf(stderr, "game: input script refused: %s: in a window only pad lines are played (frame %lld)\n",
                     o.inputScript.c_str(), static_cast<long long>(t.frame));
        return 2;
      }
  }
  engine::WindowApp app(window);
  // Opening can fail where there is no display, so this comes before the registrations and ends
  // with a hint at the mode that needs none.
  if (!app.open()) {
    std::fprintf(stderr, "game: no window could be opened; try --headless\n");
    return 1;
  }
  if (o.language) engine::Application::setSystemLanguage(*o.language);
  app::registerGameTypes(app.engine().types());
  registerScenes(app.engine().sceneRegistry(), app.engine().templates(), executable);
  if (o.reportScreenPoints) app::installScreenPointsReporter(app.engine());
  // The scene is requested before `run` takes over the loop, and an unknown name ends the program
  // with code 2 while the window has not yet run a frame from here.
  if (!o.scene.empty() && !openScene(app.engine().scenes(), app.engine().sceneRegistry(), o.scene)) return 2;
  engine::Log::info("[Game] started (content folder " + content.dir + ")");
  // Passes 0 when --frames was not given, which means running until the player quits. What `run`
  // returns becomes the exit code of the program.
  return app.run(o.frames);
}
