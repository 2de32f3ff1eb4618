// The window's side of the screen settings: tells Screen the display's modes and what the
// window is (size, full-screen mode, refresh rate), and carries out resolution and mode
// requests as windowed, maximized, borderless full-screen window or exclusive full screen.
// A size or mode the display does not offer is refused with a log line.
#pragma once
#include "engine/platform/screen.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class WindowModes {
 public:
  // The renderer may follow later (setRenderer); until then sizes are the window's.
  WindowModes(SDL_Window* window, SDL_Renderer* renderer);
  ~WindowModes();
  WindowModes(const WindowModes&) = delete;
  WindowModes& operator=(const WindowModes&) = delete;

  void setRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }
  // The display's modes into Screen::resolutions.
  void readDisplayModes();
  // Carries out a pending request, then reports what the window is now.
  void update();
  void apply(const ResolutionRequest& request);
  [[nodiscard]] FullScreenMode currentMode() const;

 private:
  void report();
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  int displayIndex_ = -1;
};

}  // namespace engine
