/*
 * Renders a scene through a single camera into a software device and writes the encoded bytes to
 * disk. The grab step checks the folder first, asks a configuration for a texture, encodes it,
 * then hands the texture back for release. Both configurations draw through the same helper, which
 * changes the global screen size and switches other cameras off while it works. Fog or the
 * construction plane is changed around that call as well, so the lines that put this shared state
 * back have to run after each drawing.
 */
#include "tools/scene_screenshot/vt_scene_screenshot_grabber.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/render/global_shader_values.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/scene/instantiate.h"

namespace Vt::GameSDK::Authoring {

namespace {

// Climbs from the object through all its parents, so one listed name excludes the whole subtree
// below it. Names must match exactly.
bool ignored(const engine::SceneObject& o, const std::vector<std::string>& names) {
  for (const engine::Transform* t = &o.transform(); t; t = t->parent())
    if (std::find(names.begin(), names.end(), t->sceneObject().name()) != names.end()) return true;
  return false;
}

// Renders only `camera` into a fresh software picture of the given size; the screen size and
// the other cameras are put back afterwards.
std::shared_ptr<engine::Texture2D> renderAlone(engine::Camera& camera, int width, int height) {
  const int screenW = engine::Screen::width(), screenH = engine::Screen::height();
  // The cameras are collected first, so the loop at the end visits the same ones as the loop that
  // switches them off.
  std::vector<engine::Camera*> others;
  for (engine::Camera* c : engine::Camera::all())
    if (c != &camera) others.push_back(c);
  for (engine::Camera* c : others) c->setEnabled(false);
  engine::Screen::setSize(width, height);
  std::shared_ptr<engine::Texture2D> out;
  // Without a device `out` stays null, but the lines below still restore the screen and cameras;
  // callers pass the null on as "no picture".
  if (auto device = engine::RenderDevice::createSoftware(width, height)) {
    device->clear(camera.backgroundColor);
    engine::renderCameras(*device);
    out = device->readPixels();
  }
  engine::Screen::setSize(screenW, screenH);
  for (engine::Camera* c : others) c->setEnabled(true);
  return out;
}

}  // namespace

bool RendererBoundsScreenshotGrabberConfig::getBounds(engine::SceneObject& root, Bounds& out) const {
  constexpr float inf = std::numeric_limits<float>::infinity();
  // Inverted infinities let the first point set both ends. If no renderer widens them they stay
  // infinite, and the finite test below turns that into false.
  float xMin = inf, yMin = inf, xMax = -inf, yMax = -inf;
  auto widen = [&](engine::Vec3 p) {
    xMin = std::min(xMin, p.x);
    xMax = std::max(xMax, p.x);
    yMin = std::min(yMin, p.y);
    yMax = std::max(yMax, p.y);
  };
  for (engine::Renderer* r : root.getComponentsInChildren<engine::Renderer>(false)) {
    const engine::SceneObject& o = r->sceneObject();
    // The same mask goes to the camera in acquireTexture, so layers it will not draw do not
    // enlarge the frame either.
    if (!culling.contains(o.layer()) || ignored(o, ignoredSceneObjectsByName)) continue;
    // Renderers that cannot say what they cover (a grid covers whatever the camera sees) do
    // not frame the picture.
    engine::Vec2 lo, hi;
    if (!r->worldBounds(lo, hi)) continue;
    widen({lo.x, lo.y, 0});
    widen({hi.x, hi.y, 0});
  }
  if (!std::isfinite(xMin) || !std::isfinite(xMax) || !std::isfinite(yMin) || !std::isfinite(yMax)) return false;
  out = {xMin, xMax, yMin, yMax};
  // An area with no width or no height is refused, which keeps a zero height out of the division
  // in pictureSize.
  return xMin < xMax && yMin < yMax;
}

// 10 by 5 units at 40 pixels per unit give 400 by 200. For 200 by 50 the width would be 8000, so
// it becomes 4096 and the height follows from the ratio 4 as 1024. The lower bound of 1 keeps a
// very thin strip from rounding to zero pixels.
RendererBoundsScreenshotGrabberConfig::Size RendererBoundsScreenshotGrabberConfig::pictureSize(float w, float h) const {
  const float a = w / h;
  const int W = static_cast<int>(std::ceil(w * static_cast<float>(pixelsPerUnit)));
  const int H = static_cast<int>(std::ceil(h * static_cast<float>(pixelsPerUnit)));
  if (W > kMaxSide) return {kMaxSide, std::max(1, static_cast<int>(static_cast<float>(kMaxSide) / a))};
  if (H > kMaxSide) return {std::max(1, static_cast<int>(static_cast<float>(kMaxSide) * a)), kMaxSide};
  return {W, H};
}

std::shared_ptr<engine::Texture2D> RendererBoundsScreenshotGrabberConfig::acquireTexture(engine::SceneObject* root) {
  Bounds b;
  if (!root || !getBounds(*root, b) || pixelsPerUnit <= 0) {
    engine::Log::warning("[VtSceneScreenshotGrabber] Nothing to grab");
    return nullptr;
  }
  const float border = std::clamp(borderPercent, 0.0f, 1.0f);
  // The border is a share of the half size and goes on each side: 0.05 on a width of 10 adds 0.25
  // left and right, giving 10.5. The largest value, 1, doubles the area.
  const float mx = (b.xMax - b.xMin) * 0.5f * border, my = (b.yMax - b.yMin) * 0.5f * border;
  b.xMin -= mx;
  b.xMax += mx;
  b.yMin -= my;
  b.yMax += my;
  const float w = b.xMax - b.xMin, h = b.yMax - b.yMin;
  const Size size = pictureSize(w, h);

  auto& grabber = engine::SceneObject::create("Screengrabber");
  grabber.transform().setPosition({(b.xMin + b.xMax) * 0.5f, (b.yMin + b.yMax) * 0.5f, -100.0f});
  auto& cam = grabber.addComponent<engine::Camera>();
  cam.orthographic = true;
  // Half the framed height. The width is not set here, so the picture size has to carry the area's
  // aspect ratio.
  cam.orthographicSize = h * 0.5f;
  cam.clearFlags = clearFlags;
  cam.backgroundColor = clearColor;
  cam.nearClipPlane = 10.0f;
  cam.farClipPlane = 690.0f;
  cam.cullingMask = culling;
  cam.depth = std::numeric_limits<float>::max();
  // The framing camera stands 100 units off; the level's fog is meant for its own view.
  engine::FogSettings& fog = engine::ShaderGlobals::fog();
  const bool fogOn = fog.enabled;
  fog.enabled = false;
  std::shared_ptr<engine::Texture2D> out = renderAlone(cam, size.width, size.height);
  fog.enabled = fogOn;
  // `cam` is a component of this object, so it may go only after the drawing is done.
  engine::destroyImmediate(grabber);
  return out;
}

std::shared_ptr<engine::Texture2D> MainCameraScreenshotGrabberConfig::acquireTexture(engine::SceneObject*) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam && !engine::Camera::all().empty()) cam = engine::Camera::all().front();
  if (!cam || width <= 0 || height <= 0) return nullptr;
  engine::SceneObject* plane = engine::SceneObject::find("ConstructionPlane");
  // Remembered so that a plane which was already inactive is not switched on afterwards.
  const bool planeWasActive = plane && plane->activeSelf();
  if (planeWasActive) plane->setActive(false);
  std::shared_ptr<engine::Texture2D> out = renderAlone(*cam, width, height);
  if (planeWasActive) plane->setActive(true);
  return out;
}

VtSceneScreenshotGrabberConfig& VtSceneScreenshotGrabber::config() {
  // Built on the first call and shared from then on, so settings changed through the reference
  // also apply to later grabs without a configuration.
  static RendererBoundsScreenshotGrabberConfig c;
  return c;
}

bool VtSceneScreenshotGrabber::grab(const std::string& absolutePath, engine::SceneObject* root,
                                    VtSceneScreenshotGrabberConfig* cfg, const Encoder& encoder) {
  namespace fs = std::filesystem;
  VtSceneScreenshotGrabberConfig& c = cfg ? *cfg : config();
  std::error_code ec;
  const fs::path folder = fs::path(absolutePath).parent_path();
  // A bare file name such as "shot.png" has an empty parent and is refused. Testing before
  // acquireTexture avoids rendering a picture that has nowhere to go.
  if (folder.empty() || !fs::is_directory(folder, ec)) {
    engine::Log::error("[VtSceneScreenshotGrabber] Path \"" + absolutePath + "\" not found");
    return false;
  }
  std::shared_ptr<engine::Texture2D> texture = c.acquireTexture(root);
  if (!texture || texture->width() == 0 || texture->height() == 0) {
    engine::Log::error("[VtSceneScreenshotGrabber] Texture null or size is 0");
    return false;
  }
  const std::vector<std::uint8_t> bytes = encoder ? encoder(*texture) : defaultTextureEncoding(*texture);
  // A failed open leaves the stream in its failed state and makes the write do nothing, so the
  // single test below reports that too.
  std::ofstream out(absolutePath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The bytes are already a separate copy. The texture is passed by reference and the default
  // release empties it, so it must not be used after this line.
  c.releaseTexture(texture);
  if (!out) {
    engine::Log::error("[VtSceneScreenshotGrabber] Unable to write \"" + absolutePath + "\"");
    return false;
  }
  engine::Log::info("[VtSceneScreenshotGrabber] Screenshot saved to \"" + absolutePath + "\"");
  return true;
}

}  // namespace Vt::GameSDK::Authoring
