#include "engine/drivers/engine_layers.h"
#include "engine/drivers/window_app.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "engine/base/log.h"
#include "engine/loop/application.h"

namespace engine {

WindowApp::WindowApp(WindowConfig config) : config_(std::move(config)) {
  EngineConfig ec;
  ec.fixedDelta = config_.fixedDelta;
  engine_ = std::make_unique<Engine>(ec);
  installEngineLayers(*engine_);
}

WindowApp::~WindowApp() {
  engine_.reset();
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
  window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config_.width,
                             config_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    Log::error(std::string("[WindowApp] no window: ") + SDL_GetError());
    return false;
  }
  Uint32 flags = SDL_RENDERER_ACCELERATED | (config_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  renderer_ = SDL_CreateRenderer(window_, -1, flags);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    Log::error(std::string("[WindowApp] no renderer: ") + SDL_GetError());
    return false;
  }
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language) {
      std::string loc = locales[0].language;
      if (locales[0].country) loc += std::string("_") + locales[0].country;
      Application::setSystemLanguage(languageFromLocale(loc));
    }
    SDL_free(locales);
  }
  Application::setUrlOpener([](std::string_view url) { SDL_OpenURL(std::string(url).c_str()); });
  engine_->addPhaseHook(Phase::RawInput, [this] { pumpEvents(); });
  return true;
}

void WindowApp::pumpEvents() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        engine_->requestQuit();
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_->setFocus(true);
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine_->setFocus(false);
        break;
      default:
        if (eventHook_) eventHook_(ev);
        break;
    }
  }
}

int WindowApp::run(std::int64_t maxFrames) {
  using clock = std::chrono::steady_clock;
  engine_->start();
  auto last = clock::now();
  double dt = 0.0;
  for (std::int64_t frame = 0; maxFrames <= 0 || frame < maxFrames; ++frame) {
    const auto frameStart = clock::now();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    engine_->tick(dt);
    SDL_RenderPresent(renderer_);
    if (engine_->quitting()) break;
    // F12: pacing.
    if (int fps = Application::targetFrameRate(); fps > 0) {
      auto budget = std::chrono::duration<double>(1.0 / fps);
      auto spent = clock::now() - frameStart;
      if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
    auto now = clock::now();
    dt = std::chrono::duration<double>(now - last).count();
    last = now;
  }
  return 0;
}

}  // namespace engine
