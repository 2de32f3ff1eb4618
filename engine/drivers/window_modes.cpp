/*
 * Keeps Screen and the SDL window in step, in both directions. The display's modes and the
 * window's present size, mode and refresh rate go out to Screen, and a resolution request taken
 * from Screen comes back as SDL calls. update() applies before it reports, so a refused request
 * shows up as an unchanged window. apply() checks requests against the display index that
 * readDisplayModes() found.
 */
#include "engine/drivers/window_modes.h"

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/base/log.h"

namespace engine {

namespace {
// Gives "1920x1080@60", or "1920x1080" when the rate is zero or negative.
std::string text(int w, int h, int hz) {
  std::string s = std::to_string(w);
  s += "x";
  s += std::to_string(h);
  if (hz > 0) {
    s += "@";
    s += std::to_string(hz);
  }
  return s;
}
}  // namespace

WindowModes::WindowModes(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {
  Screen::attachFrontEnd(true);
  readDisplayModes();
  report();
}

WindowModes::~WindowModes() { Screen::attachFrontEnd(false); }

void WindowModes::readDisplayModes() {
  displayIndex_ = SDL_GetWindowDisplayIndex(window_);
  if (displayIndex_ < 0) displayIndex_ = 0;
  std::vector<Resolution> list;
  const int n = SDL_GetNumDisplayModes(displayIndex_);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(displayIndex_, i, &m) == 0) list.push_back({m.w, m.h, m.refresh_rate});
  }
  // Without a mode list the desktop mode stands in as the single entry; if that fails too, Screen
  // keeps the list it had.
  if (list.empty()) {
    SDL_DisplayMode m{};
    if (SDL_GetDesktopDisplayMode(displayIndex_, &m) == 0) list.push_back({m.w, m.h, m.refresh_rate});
  }
  if (!list.empty()) Screen::setResolutions(std::move(list));
}

FullScreenMode WindowModes::currentMode() const {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  // SDL's desktop full-screen value contains the plain full-screen bit, so the whole mask is
  // compared, and first; the other order would report borderless as exclusive.
  if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) return FullScreenMode::FullScreenWindow;
  if (flags & SDL_WINDOW_FULLSCREEN) return FullScreenMode::ExclusiveFullScreen;
  if (flags & SDL_WINDOW_MAXIMIZED) return FullScreenMode::MaximizedWindow;
  return FullScreenMode::Windowed;
}

void WindowModes::report() {
  int w = 0, h = 0;
  if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
  SDL_DisplayMode m{};
  int hz = 60;
  if (SDL_GetWindowDisplayMode(window_, &m) == 0 && m.refresh_rate > 0) hz = m.refresh_rate;
  Screen::report(w, h, currentMode(), hz);
}

void WindowModes::update() {
  if (std::optional<ResolutionRequest> r = Screen::takeRequest()) apply(*r);
  report();
}

void WindowModes::apply(const ResolutionRequest& r) {
  const std::string asked = text(r.width, r.height, r.refreshRate);
  switch (r.mode) {
    case FullScreenMode::ExclusiveFullScreen: {
      SDL_DisplayMode want{};
      want.w = r.width;
      want.h = r.height;
      want.refresh_rate = r.refreshRate;
      bool offered = false;
      const int n = SDL_GetNumDisplayModes(displayIndex_);
      for (int i = 0; i < n && !offered; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(displayIndex_, i, &m) != 0) continue;
        // A rate of zero or less accepts the first listed mode of that size. Asking for 75 needs
        // an exact match, so a display with just 60 refuses it.
        if (m.w == r.width && m.h == r.height && (r.refreshRate <= 0 || m.refresh_rate == r.refreshRate)) {
          want = m;
          offered = true;
        }
      }
      if (!offered) {
        Log::error("[WindowModes] The display offers no full-screen mode " + asked + ": the window stays as it is");
        return;
      }
      // The display mode is set first because SDL switches to it on entering exclusive full
      // screen.
      if (SDL_SetWindowDisplayMode(window_, &want) != 0 || SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0)
        Log::error("[WindowModes] Full screen " + asked + " failed: " + SDL_GetError());
      break;
    }
    case FullScreenMode::FullScreenWindow:
      if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::error(std::string("[WindowModes] Full-screen window failed: ") + SDL_GetError());
      break;
    case FullScreenMode::MaximizedWindow:
      SDL_SetWindowFullscreen(window_, 0);
      SDL_MaximizeWindow(window_);
      break;
    case FullScreenMode::Windowed: {
      SDL_Rect usable{};
      // One side too large is enough: 1600x1200 on a 1920x1080 display is refused for its height.
      // When SDL cannot give the bounds, the check is skipped.
      if (SDL_GetDisplayBounds(displayIndex_, &usable) == 0 && (r.width > usable.w || r.height > usable.h)) {
        Log::error("[WindowModes] A window of " + asked + " does not fit the display (" + text(usable.w, usable.h, 0) +
                   "): the window stays as it is");
        return;
      }
      SDL_SetWindowFullscreen(window_, 0);
      SDL_RestoreWindow(window_);
      // A zero or negative side leaves size and position as the restore above set them.
      if (r.width > 0 && r.height > 0) {
        SDL_SetWindowSize(window_, r.width, r.height);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      }
      break;
    }
  }
}

}  // namespace engine
