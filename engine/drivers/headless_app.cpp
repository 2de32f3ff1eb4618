#include "engine/drivers/engine_layers.h"
#include "engine/drivers/headless_app.h"

#include "engine/input/input_devices.h"
#include "engine/loop/application.h"
#include "engine/gui/gui_context.h"
#include "engine/platform/screen.h"

namespace engine {

HeadlessApp::HeadlessApp(HeadlessConfig config) : config_(std::move(config)) {
  if (!config_.dataRoot.empty()) Application::setPersistentDataDir(config_.dataRoot);
  EngineConfig ec;
  ec.fixedDelta = config_.fixedDelta;
  engine_ = std::make_unique<Engine>(ec);
  installEngineLayers(*engine_);
  Screen::setSize(config_.width, config_.height);
  if (auto* g = gui::contextOf(*engine_))
    g->setDisplaySize({static_cast<float>(config_.width), static_cast<float>(config_.height)});
  engine_->addPhaseHook(Phase::RawInput, [this] {
    InputDevices& devices = InputDevices::current();
    devices.beginFrame(static_cast<float>(ticksToSeconds(engine_->timeState().unscaledDelta)));
    const std::int64_t frame = engine_->timeState().frameCount;
    input_.pump(frame, devices);
    if (script_) script_(frame);
  });
}

HeadlessApp::~HeadlessApp() { engine_.reset(); }

void HeadlessApp::start() { engine_->start(); }

void HeadlessApp::step(int frames) {
  if (!engine_->started()) start();
  for (int i = 0; i < frames; ++i) engine_->tick(config_.frameTime);
}

bool HeadlessApp::stepUntil(const std::function<bool()>& pred, int maxFrames) {
  if (!engine_->started()) start();
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    engine_->tick(config_.frameTime);
  }
  return pred();
}

void HeadlessApp::setInputScript(std::function<void(std::int64_t)> script) { script_ = std::move(script); }

}  // namespace engine
