/*
 * Builds an engine with its layers and drives it by hand, one tick per step, with input coming
 * from scripts. The constructor hooks the raw-input phase, so each tick pulls scripted events into
 * the shared input devices and, if configured, on to the UI. With software rendering the app owns
 * a render device, filled while ticking or drawn to by lastFrame. Job mode and present device are
 * global: the destructor restores the first and withdraws the second.
 */
#include "engine/actions/action_input.h"
#include "engine/drivers/engine_layers.h"
#include "engine/drivers/headless_app.h"
#include "engine/drivers/headless_drawing.h"

#include "engine/drivers/ui_pointer_feed.h"
#include "engine/ui/text_input_feed.h"
#include "engine/input/input_devices.h"
#include "engine/input/virtual_pads.h"
#include "engine/loop/application.h"
#include "engine/gui/gui_context.h"
#include "engine/platform/screen.h"
#include "engine/base/log.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_module.h"

namespace engine {

namespace {
HeadlessDrawing& drawingMode() {
  static HeadlessDrawing mode = HeadlessDrawing::EveryFrame;
  return mode;
}
}  // namespace

void setHeadlessDrawing(HeadlessDrawing mode) { drawingMode() = mode; }
HeadlessDrawing headlessDrawing() { return drawingMode(); }

HeadlessApp::HeadlessApp(HeadlessConfig config) : config_(std::move(config)) {
  if (!config_.dataRoot.empty()) Application::setPersistentDataDir(config_.dataRoot);
  previousJobMode_ = jobs::mode();
  jobs::setMode(config_.jobs);
  EngineConfig ec;
  ec.fixedDelta = config_.fixedDelta;
  engine_ = std::make_unique<Engine>(ec);
  installEngineLayers(*engine_);
  actions::ActionInput::install(*engine_);
  Screen::setSize(config_.width, config_.height);
  if (auto* g = gui::contextOf(*engine_))
    g->setDisplaySize({static_cast<float>(config_.width), static_cast<float>(config_.height)});
  if (config_.render == RenderMode::Software) {
    device_ = RenderDevice::createSoftware(config_.width, config_.height);
    // An on-demand device stays unregistered with the UI, and lastFrame later tells the two modes
    // apart by that.
    if (headlessDrawing() == HeadlessDrawing::EveryFrame) ui::setPresentDevice(device_.get());
  }
  if (config_.virtualPads) {
    virtualPads_ = std::make_unique<VirtualPads>();
    input_.setPadSink([this](const InputEvent& e) { virtualPads_->apply(e); });
  }
  // Order matters: beginFrame comes before events land in the devices, and the UI feeds come last
  // so they see what the script changed in this same frame.
  engine_->addPhaseHook(Phase::RawInput, [this] {
    InputDevices& devices = InputDevices::current();
    devices.beginFrame(static_cast<float>(ticksToSeconds(engine_->timeState().unscaledDelta)));
    const std::int64_t frame = engine_->timeState().frameCount;
    input_.pump(frame, devices);
    if (virtualPads_) virtualPads_->pump(devices);
    if (script_) script_(frame);
    if (config_.uiPointerFromDevices) {
      feedUiPointer(devices, ui::PointerInput::current());
      feedUiText(devices, ui::TextInputFeed::current());
    }
  });
}

HeadlessApp::~HeadlessApp() {
  // Another app may have registered its own device since, so only this one's is withdrawn, before
  // it is destroyed below.
  if (device_ && ui::presentDevice() == device_.get()) ui::setPresentDevice(nullptr);
  // The raw-input hook uses this app's members, so the engine goes first; default member
  // destruction would free the pads and device before it.
  engine_.reset();
  device_.reset();
  virtualPads_.reset();
  jobs::setMode(previousJobMode_);
}

std::shared_ptr<Texture2D> HeadlessApp::lastFrame() const {
  if (!device_ || !drewFrame_) return nullptr;
  // Drawing on demand: the device is not the one the frames present to.
  if (ui::presentDevice() != device_.get()) {
    device_->clear(Color(0, 0, 0, 1));
    ui::Canvas::forceUpdateCanvases();
    renderCameras(*device_, &ui::Canvas::drawForCamera);
    ui::Canvas::drawAll(*device_);
  }
  return device_->readPixels();
}

bool HeadlessApp::saveLastFrame(const std::string& path) const {
  auto frame = lastFrame();
  if (!frame) {
    Log::error("[Screenshot] No software-rendered frame to write to \"" + path + "\"");
    return false;
  }
  if (!frame->savePng(path)) {
    Log::error("[Screenshot] Unable to write \"" + path + "\"");
    return false;
  }
  return true;
}

void HeadlessApp::start() { engine_->start(); }

void HeadlessApp::step(int frames) {
  if (!engine_->started()) start();
  for (int i = 0; i < frames; ++i) {
    if (device_ && ui::presentDevice() == device_.get()) device_->clear(Color(0, 0, 0, 1));
    engine_->tick(config_.frameTime);
    // Set once a tick ran with a device, even when drawing is on demand; lastFrame returns null
    // until then.
    drewFrame_ = drewFrame_ || device_ != nullptr;
  }
}

bool HeadlessApp::stepUntil(const std::function<bool()>& pred, int maxFrames) {
  if (!engine_->started()) start();
  // With maxFrames 3, pred is tested before each of the three frames and once more after the last;
  // with 0 it is tested once and no step is taken.
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    step(1);
  }
  return pred();
}

void HeadlessApp::setInputScript(std::function<void(std::int64_t)> script) { script_ = std::move(script); }

}  // namespace engine
