// Runs the engine in an SDL2 window: event pump, renderer clear + present, pacing to the
// target frame rate. Not used by tests.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/input/scripted_input.h"
#include "engine/loop/engine.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Thread;

namespace engine {

class RenderDevice;
class SdlInput;
class VirtualPads;
class WindowModes;

struct WindowConfig {
  std::string title = "BridgeGame";
  int width = 1280;
  int height = 720;
  double fixedDelta = 0.02;
  bool vsync = true;
  // Test hook: pad events (by frame, the first frame is 1) that play SDL virtual controllers,
  // which the window's event loop reads as plugged-in pads. While set, every frame is exactly
  // scriptFrameTime long (paced to it), as in a headless run, so a frame means the same in both.
  std::vector<ScriptedInput::Timed> padScript;
  double scriptFrameTime = 1.0 / 60.0;
};

class WindowApp {
 public:
  explicit WindowApp(WindowConfig config = {});
  ~WindowApp();
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  // False when SDL or the window could not be set up (logged). The renderer is made on a
  // thread of its own until run() needs it; renderer() is null until then.
  bool open();
  Engine& engine() { return *engine_; }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }

  // Every SDL event after the raw devices took it in (for extra platform handling).
  void setEventHook(std::function<void(const SDL_Event&)> hook) { eventHook_ = std::move(hook); }
  // Runs frames until a quit goes through or maxFrames (>0) frames ran. Returns the exit code
  // (1 when no renderer could be made, logged).
  int run(std::int64_t maxFrames = 0);

 private:
  void pumpEvents();
  // On the renderer's thread: makes renderer_ (null, rendererError_ set, when SDL cannot).
  void makeRenderer();
  // Waits for the renderer and sets up what draws with it; false (logged) without one.
  bool finishOpening();
  void joinRendererThread();

  WindowConfig config_;
  std::unique_ptr<Engine> engine_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<RenderDevice> presentDevice_;
  void syncScreenSize();
  Vec2 toScreen(int x, int y) const;
  std::function<void(const SDL_Event&)> eventHook_;
  std::unique_ptr<SdlInput> sdlInput_;
  std::unique_ptr<WindowModes> modes_;
  std::unique_ptr<VirtualPads> virtualPads_;
  ScriptedInput padInput_;
  bool sdlUp_ = false;
  SDL_Thread* rendererThread_ = nullptr;
  std::string rendererError_;
  bool redraw_ = true;
};

}  // namespace engine
