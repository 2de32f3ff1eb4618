/*
 * Registers the render and UI component types and draws the retained UI, either at the present
 * phase or off-screen. Both paths keep one order: lay out the canvases, make the blur copy if
 * BlurPass asks for it, draw the cameras, then call Canvas::drawAll. The present phase draws into
 * a device held in a resettable slot, while off-screen rendering creates its own software device
 * and borrows the screen size until it is done.
 */
#include "engine/ui/ui_module.h"

#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/loop/engine.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/render_device.h"
#include "engine/render/render_features.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/blurred_image.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/fit_to_content.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text_input.h"
#include "engine/ui/text_input_feed.h"

namespace engine {

void registerRenderTypes(TypeRegistry& r) {
  r.add<Camera>();
  r.add<SpriteRenderer>();
  r.add<MeshRenderer>();
  r.add<LineRenderer>();
  r.add<GridRenderer>();
  r.add<ParticleSystem>();
  r.add<Light>();
  r.add<ui::Canvas>();
  r.add<ui::CanvasScaler>();
  r.add<ui::CanvasGroup>();
  r.add<ui::RectMask>();
  r.add<ui::Image>();
  r.add<ui::RawImage>();
  r.add<ui::BlurredImage>();
  r.add<ui::Text>();
  r.add<ui::LegacyText>();
  r.add<ui::Selectable>();
  r.add<ui::Button>();
  r.add<ui::Toggle>();
  r.add<ui::ToggleGroup>();
  r.add<ui::Slider>();
  r.add<ui::ScrollView>();
  r.add<ui::Dropdown>();
  r.add<ui::TextInput>();
  r.add<ui::LayoutElement>();
  r.add<ui::RowLayout>();
  r.add<ui::ColumnLayout>();
  r.add<ui::GridLayout>();
  r.add<ui::FitToContent>();
  r.add<ui::EventSystem>();
  r.add<ui::EventTrigger>();
}

namespace ui {

namespace {
// Returning a reference lets the setter and getter share one pointer. The reset is registered
// once, on first use; after it has run, the present phase draws nothing until a device is set
// again. The slot does not own the device, so whoever set it must clear it before the device goes
// away.
RenderDevice*& deviceSlot() {
  static RenderDevice* device = nullptr;
  static const bool registered = [] {
    StaticReset::add("engine.ui.PresentDevice", [] { device = nullptr; });
    return true;
  }();
  (void)registered;
  return device;
}
}  // namespace

void setPresentDevice(RenderDevice* device) { deviceSlot() = device; }
RenderDevice* presentDevice() { return deviceSlot(); }

// The blur pass's copy: the screen cameras and the UI below the first blurred panel, drawn
// into a texture of the screen's size, read back, shrunk and blurred.
static void captureBlurCopy(RenderDevice& device) {
  const int w = device.width(), h = device.height();
  // With an empty screen area the previously stored blur stays as it was.
  if (w <= 0 || h <= 0) return;
  auto full = std::make_shared<RenderTexture>(w, h);
  full->setName("ScreenBlurSource");
  // This switch is shared by all canvas drawing, so it must be turned off again before the real
  // frame is drawn, or that frame would also stop below the first blurred panel.
  Canvas::setDrawBelowBlurOnly(true);
  renderScreenCamerasInto(device, full, &Canvas::drawForCamera);
  // Drawn only while the texture is still the target; otherwise these canvases would land in some
  // other target.
  if (device.renderTarget() == full.get()) Canvas::drawAll(device);
  Canvas::setDrawBelowBlurOnly(false);
  // Takes the texture off the device so that the frame drawn next does not go into it; the read
  // below names the texture itself.
  device.setRenderTarget(nullptr);
  const std::shared_ptr<Texture2D> pixels = device.readPixels(*full);
  BlurPass::store(BlurPass::blur(*BlurPass::downsample(*pixels, BlurPass::kDownsample)));
}

void install(Engine& engine) {
  // The device is looked up in every present phase, not captured, so one set or removed after
  // install takes effect at the next frame.
  engine.addPhaseHook(Phase::Present, [] {
    // Without a device nothing is drawn: the event system lays the canvases out at the start
    // of the next frame anyway.
    if (RenderDevice* d = presentDevice()) {
      Canvas::forceUpdateCanvases();
      // Comes after layout, which places what is copied, and before the real drawing, so that
      // blurred panels can show this frame's copy.
      if (BlurPass::execute()) captureBlurCopy(*d);
      renderCameras(*d, &Canvas::drawForCamera);
      Canvas::drawAll(*d);
      d->collectGarbage();
    }
    // Typing no focused field took this frame is dropped.
    TextInputFeed::current().clear();
  });
}

std::shared_ptr<Texture2D> renderCanvases(int width, int height, Color clear) {
  auto device = RenderDevice::createSoftware(width, height);
  // Leaves before the screen size is touched, so a failure changes nothing.
  if (!device) return nullptr;
  int sw = Screen::width(), sh = Screen::height();
  // Canvases must be laid out for the target's size. With a 1920x1080 screen and a 400x300
  // request, the screen becomes 400x300 for the drawing and is then set back.
  if (sw != width || sh != height) Screen::setSize(width, height);
  device->clear(clear);
  Canvas::forceUpdateCanvases();
  if (BlurPass::execute()) captureBlurCopy(*device);
  renderCameras(*device, &Canvas::drawForCamera);
  Canvas::drawAll(*device);
  auto out = device->readPixels();
  if (sw != width || sh != height) {
    Screen::setSize(sw, sh);
    // Without a second layout the canvases would keep the placements of the borrowed size.
    Canvas::forceUpdateCanvases();
  }
  return out;
}

// Renders at the current screen size, so no resize takes place. A failed write is reported through
// the result of savePng.
bool saveScreenshot(const std::string& path, Color clear) {
  auto tex = renderCanvases(Screen::width(), Screen::height(), clear);
  if (!tex) {
    Log::error("[Screenshot] Unable to render \"" + path + "\"");
    return false;
  }
  return tex->savePng(path);
}

}  // namespace ui
}  // namespace engine
