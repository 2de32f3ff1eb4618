// Runs the engine without a display: a virtual real clock advancing by exactly frameTime per
// frame, no SDL video or audio. Used by tests and tools.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/input/scripted_input.h"
#include "engine/jobs/parallel_for.h"
#include "engine/loop/engine.h"

namespace engine {

class RenderDevice;
class Texture2D;
class VirtualPads;

enum class RenderMode { None, Software };

struct HeadlessConfig {
  double frameTime = 1.0 / 60.0;
  double fixedDelta = 0.02;
  std::string dataRoot;  // persistent data folder; empty keeps the current setting
  RenderMode render = RenderMode::None;
  int width = 1280;      // screen size for Software rendering and layout
  int height = 720;
  JobMode jobs = JobMode::Inline;  // the job system's mode while this app lives
  // Feed the UI pointer from the raw devices each frame (scripted runs of the game); tests that
  // drive the UI pointer themselves leave it off.
  bool uiPointerFromDevices = false;
  // Test hook: scripted pad events play SDL virtual controllers, read back through SDL's
  // game-controller events (the path of a real pad) instead of going to the devices directly.
  bool virtualPads = false;
};

class HeadlessApp {
 public:
  explicit HeadlessApp(HeadlessConfig config = {});
  ~HeadlessApp();
  HeadlessApp(const HeadlessApp&) = delete;
  HeadlessApp& operator=(const HeadlessApp&) = delete;

  Engine& engine() { return *engine_; }
  TypeRegistry& types() { return engine_->types(); }
  SceneRegistry& scenes() { return engine_->sceneRegistry(); }
  SceneManager& sceneManager() { return engine_->scenes(); }
  TemplateRegistry& templates() { return engine_->templates(); }
  const HeadlessConfig& config() const { return config_; }

  // Init hooks, then build index 0.
  void start();
  // n frames of exactly frameTime each.
  void step(int frames = 1);
  // Steps until pred() holds (checked before each frame); false when maxFrames ran out.
  bool stepUntil(const std::function<bool()>& pred, int maxFrames);
  void setFrameTime(double seconds) { config_.frameTime = seconds; }
  double frameTime() const { return config_.frameTime; }

  void focus(bool hasFocus) { engine_->setFocus(hasFocus); }
  void requestQuit() { engine_->requestQuit(); }
  bool quitting() const { return engine_->quitting(); }

  // Scripted raw input: immediate calls land in the next frame, at(frame, ...) by frame number.
  ScriptedInput& input() { return input_; }
  // Software rendering: the pixels of the last frame drawn (null before the first frame, or
  // without a software target).
  [[nodiscard]] std::shared_ptr<Texture2D> lastFrame() const;
  // lastFrame written as PNG; false (logged) when there is none or writing fails.
  bool saveLastFrame(const std::string& path) const;

  // Called at the raw-input pump of every frame with the frame number, after the scripted
  // events of that frame were applied to InputDevices::current().
  void setInputScript(std::function<void(std::int64_t frame)> script);

 private:
  HeadlessConfig config_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<RenderDevice> device_;
  bool drewFrame_ = false;
  std::function<void(std::int64_t)> script_;
  ScriptedInput input_;
  std::unique_ptr<VirtualPads> virtualPads_;
  JobMode previousJobMode_ = JobMode::Tbb;
};

}  // namespace engine
