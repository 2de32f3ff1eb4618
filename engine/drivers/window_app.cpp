#include "engine/drivers/window_app.h"

#include "engine/actions/action_input.h"
#include "engine/audio/audio_system.h"
#include "engine/drivers/engine_layers.h"
#include "engine/drivers/ui_pointer_feed.h"
#include "engine/drivers/window_modes.h"
#include "engine/ui/text_input_feed.h"
#include "engine/input/input_devices.h"
#include "engine/input/sdl_input.h"
#include "engine/input/virtual_pads.h"
#include "engine/gui/gui_context.h"
#include "engine/platform/screen.h"
#include "engine/render/render_device.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_module.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "engine/base/log.h"
#include "engine/loop/application.h"
#include "engine/scene/scene_manager.h"

namespace engine {
namespace {

// " (monotonic 1234.5 ms)": CLOCK_MONOTONIC, so a script can time start-up from its own clock.
std::string monotonicStamp() {
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  char text[48];
  std::snprintf(text, sizeof text, " (monotonic %.1f ms)", ms);
  return text;
}

}  // namespace

WindowApp::WindowApp(WindowConfig config) : config_(std::move(config)) {
  EngineConfig ec;
  ec.fixedDelta = config_.fixedDelta;
  engine_ = std::make_unique<Engine>(ec);
  installEngineLayers(*engine_);
  actions::ActionInput::install(*engine_);
}

WindowApp::~WindowApp() {
  joinRendererThread();
  engine_.reset();
  modes_.reset();
  sdlInput_.reset();
  virtualPads_.reset();
  ui::setPresentDevice(nullptr);
  presentDevice_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlUp_) SDL_Quit();
}

bool WindowApp::open() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    Log::error(std::string("[WindowApp] SDL could not start: ") + SDL_GetError());
    return false;
  }
  sdlUp_ = true;
  // Without a display SDL falls back to a driver that draws nowhere, and the game would run on
  // at full speed with no window; such a driver is used only when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const std::string_view name = driver ? driver : "";
  if ((name == "offscreen" || name == "dummy") && !(asked && name == asked)) {
    Log::error("[WindowApp] no display to open a window on (video driver " + std::string(name) +
               "; is DISPLAY or WAYLAND_DISPLAY set?)");
    return false;
  }
  window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config_.width,
                             config_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    Log::error(std::string("[WindowApp] no window: ") + SDL_GetError());
    return false;
  }
  // What the game's start reads of the screen is known from the window alone; the renderer
  // (loading and starting the GL driver, the longest part of opening) is made meanwhile.
  if (auto* g = gui::contextOf(*engine_)) g->setDeferredRender(true);
  modes_ = std::make_unique<WindowModes>(window_, nullptr);
  syncScreenSize();
  // An SDL thread: SDL frees what it keeps per thread (its error text, the GL context's
  // bookkeeping) when the thread ends.
  rendererThread_ = SDL_CreateThread(
      [](void* app) {
        static_cast<WindowApp*>(app)->makeRenderer();
        return 0;
      },
      "renderer", this);
  if (!rendererThread_) makeRenderer();
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language) {
      std::string loc = locales[0].language;
      if (locales[0].country) loc += std::string("_") + locales[0].country;
      Application::setSystemLanguage(languageFromLocale(loc));
    }
    SDL_free(locales);
  }
  Application::setUrlOpener([](std::string_view url) { SDL_OpenURL(std::string(url).c_str()); });
  sdlInput_ = std::make_unique<SdlInput>([this](int x, int y) { return toScreen(x, y); });
  InputDevices::current().touch().setSupported(SDL_GetNumTouchDevices() > 0, false);
  if (!config_.padScript.empty()) {
    virtualPads_ = std::make_unique<VirtualPads>(VirtualPadEvents::ReadByWindow);
    if (!virtualPads_->ok()) return false;
    padInput_.setPadSink([this](const InputEvent& e) { virtualPads_->apply(e); });
    padInput_.append(config_.padScript);
    Log::info("[WindowApp] virtual pads play a script of " + std::to_string(config_.padScript.size()) + " events");
  }
  engine_->addPhaseHook(Phase::RawInput, [this] {
    // The script's pads change first, so SDL reports them in this frame's events.
    if (virtualPads_) padInput_.pump(engine_->timeState().frameCount, InputDevices::current());
    pumpEvents();
  });
  // Without a device the game runs on the null output (silent, clock by frame time).
  if (audio::AudioSystem* a = audio::AudioSystem::of(*engine_)) a->openDevice();
  return true;
}

void WindowApp::makeRenderer() {
  Uint32 flags = SDL_RENDERER_ACCELERATED | (config_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* r = SDL_CreateRenderer(window_, -1, flags);
  if (!r) r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!r) rendererError_ = SDL_GetError();
  // An OpenGL context is current on one thread at a time: this one lets it go, and SDL makes
  // it current on the main thread at its first drawing call there.
  if (SDL_GL_GetCurrentContext()) SDL_GL_MakeCurrent(window_, nullptr);
  renderer_ = r;
}

void WindowApp::joinRendererThread() {
  if (!rendererThread_) return;
  SDL_WaitThread(rendererThread_, nullptr);
  rendererThread_ = nullptr;
}


bool WindowApp::finishOpening() {
  if (presentDevice_) return true;
  joinRendererThread();
  if (!renderer_) {
    Log::error("[WindowApp] no renderer: " + rendererError_);
    return false;
  }
  presentDevice_ = std::make_unique<RenderDevice>(renderer_);
  // A frame that shows what the last one showed is neither drawn nor presented.
  presentDevice_->holdScreenFrames(true);
  ui::setPresentDevice(presentDevice_.get());
  if (auto* g = gui::contextOf(*engine_)) g->setRenderer(renderer_);
  modes_->setRenderer(renderer_);
  syncScreenSize();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  Log::info(std::string("[WindowApp] window open, renderer ") + (info.name ? info.name : "?") + monotonicStamp());
  return true;
}


void WindowApp::pumpEvents() {
  SDL_Event ev;
  gui::GuiContext* guiContext = gui::contextOf(*engine_);
  InputDevices& devices = InputDevices::current();
  devices.beginFrame(static_cast<float>(ticksToSeconds(engine_->timeState().unscaledDelta)));
  sdlInput_->beforePump(devices);
  while (SDL_PollEvent(&ev)) {
    if (guiContext) guiContext->feedSdlEvent(ev);
    sdlInput_->handle(ev, devices);
    switch (ev.type) {
      case SDL_QUIT:
        engine_->requestQuit();
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_->setFocus(true);
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine_->setFocus(false);
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) syncScreenSize();
        // The window system may have lost what was shown: the next frame is drawn anew.
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
            ev.window.event == SDL_WINDOWEVENT_SHOWN || ev.window.event == SDL_WINDOWEVENT_RESTORED)
          redraw_ = true;
        break;
      default:
        break;
    }
    if (eventHook_) eventHook_(ev);
  }
  feedUiPointer(devices, ui::PointerInput::current());
  feedUiText(devices, ui::TextInputFeed::current());
  // Requests of the game are carried out here; a change of size or mode is drawn anew.
  const Resolution before = Screen::currentResolution();
  const FullScreenMode beforeMode = Screen::fullScreenMode();
  modes_->update();
  if (Screen::currentResolution() != before || Screen::fullScreenMode() != beforeMode) {
    syncScreenSize();
    redraw_ = true;
  }
}

void WindowApp::syncScreenSize() {
  int w = 0, h = 0;
  if (!presentDevice_)
    SDL_GetWindowSizeInPixels(window_, &w, &h);
  else if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0)
    return;
  Screen::setSize(w, h);
  if (auto* g = gui::contextOf(*engine_)) g->setDisplaySize({static_cast<float>(w), static_cast<float>(h)});
}

Vec2 WindowApp::toScreen(int x, int y) const {
  // Window coordinates are y down in window points; the renderer may have more pixels (high DPI).
  int ww = 0, wh = 0, rw = 0, rh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &rw, &rh);
  float sx = ww > 0 ? static_cast<float>(rw) / static_cast<float>(ww) : 1.0f;
  float sy = wh > 0 ? static_cast<float>(rh) / static_cast<float>(wh) : 1.0f;
  return {static_cast<float>(x) * sx, static_cast<float>(rh) - static_cast<float>(y) * sy};
}

int WindowApp::run(std::int64_t maxFrames) {
  using clock = std::chrono::steady_clock;
  // The game's start runs while the renderer is still being made; its first frame waits for
  // it, so nothing the game shows (or a script reads of where things are) precedes the window.
  engine_->start();
  if (!finishOpening()) return 1;
  auto last = clock::now();
  double dt = virtualPads_ ? config_.scriptFrameTime : 0.0;
  gui::GuiContext* guiContext = gui::contextOf(*engine_);
  std::int64_t frames = 0, presents = 0;
  std::int32_t shownScene = 0;
  for (std::int64_t frame = 0; maxFrames <= 0 || frame < maxFrames; ++frame) {
    const auto frameStart = clock::now();
    presentDevice_->clear(Color{0, 0, 0, 1});
    engine_->tick(dt);
    ++frames;
    const bool gui = guiContext && guiContext->hasPendingRender();
    if (presentDevice_->replayScreenFrame(redraw_ || gui)) {
      if (guiContext) guiContext->renderPending();
      SDL_RenderPresent(renderer_);
      ++presents;
      // One line when a scene first shows (start-up and scene changes can be timed by it).
      if (const Scene active = engine_->scenes().activeScene(); active.handle() != shownScene) {
        shownScene = active.handle();
        Log::info("[WindowApp] showing " + active.name() + monotonicStamp());
      }
    }
    redraw_ = false;
    if (engine_->quitting()) break;
    // F12: pacing.
    const bool scripted = virtualPads_ != nullptr;
    if (int fps = Application::targetFrameRate(); fps > 0 || scripted) {
      auto budget = std::chrono::duration<double>(scripted ? config_.scriptFrameTime : 1.0 / fps);
      auto spent = clock::now() - frameStart;
      if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
    auto now = clock::now();
    dt = scripted ? config_.scriptFrameTime : std::chrono::duration<double>(now - last).count();
    last = now;
  }
  Log::info("[WindowApp] " + std::to_string(frames) + " frames, " + std::to_string(presents) + " presented");
  return 0;
}

}  // namespace engine
