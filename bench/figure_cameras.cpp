// Cameras that render into textures, as the tactic screen's survivor figures do: one steady
// software-rendered 1280 x 720 frame with N figure cameras (each a 504 x 720 pooled texture of a
// figure of eight meshes, shown by a raw image on the canvas). CPU time and heap allocations
// per frame; N = 0 is the frame without figures.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/base/static_reset.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/drivers/headless_app.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/testing/support/allocation_counter.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

using engine::testing::totalAllocations;

namespace {

// The layer kept for figure parts. It is the top bit of a 32-bit mask, which is why the shifts
// below use an unsigned 1.
constexpr int kFigures = 31;

// A flat rectangle at z 0: four corners starting at the lower left and going up first, and two
// triangles that share the diagonal from corner 0 to corner 2.
std::shared_ptr<engine::Mesh> box(float x0, float y0, float x1, float y1) {
  auto m = std::make_shared<engine::Mesh>();
  m->vertices = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
  m->triangles = {0, 1, 2, 0, 2, 3};
  return m;
}

std::unique_ptr<engine::HeadlessApp> frameWithFigures(int figures) {
  engine::StaticReset::resetAll();
  engine::HeadlessConfig config;
  config.render = engine::RenderMode::Software;
  auto app = std::make_unique<engine::HeadlessApp>(config);
  // The count is captured by value because the builder is stored and runs later, when the scene is
  // loaded.
  app->scenes().add("Figures", 0, [figures](engine::SceneBuilder& b) {
    auto& screen = b.create("Camera");
    screen.transform().setPosition({0, 0, -10});
    auto& cam = screen.addComponent<engine::Camera>();
    // Every layer but the figures' one, so the parts reach the screen only through their textures.
    cam.cullingMask = engine::LayerMask{~(1u << kFigures)};
    auto& canvas = b.create("Canvas");
    canvas.addRectTransform();
    canvas.addComponent<engine::ui::Canvas>();
    for (int i = 0; i < figures; ++i) {
      auto& rig = b.create("Rig");
      // All figures share one layer, so distance keeps them apart. A figure camera sees 2.2 units
      // of height, twice its size of 1.1, and the rigs are 10 apart, so no camera catches a
      // neighbour.
      rig.transform().setPosition({-10000.0f, -10.0f * static_cast<float>(i), 0});
      for (int p = 0; p < 8; ++p) {
        auto& part = b.create("Part", &rig.transform());
        part.setLayer(kFigures);
        auto& r = part.addComponent<engine::MeshRenderer>();
        // Parts are 0.3 high but only 0.25 apart, so neighbours overlap by 0.05 and the sorting
        // order settles which is drawn later. The last part ends at 2.05, inside the camera's view
        // from -0.1 to 2.1.
        const float y = 0.25f * static_cast<float>(p);
        r.mesh = box(-0.3f, y, 0.3f, y + 0.3f);
        // Each part gets a material of its own, so the eight meshes do not share one.
        r.sharedMaterial = std::make_shared<engine::Material>();
        r.sharedMaterial->color = engine::Color(0.2f + 0.1f * static_cast<float>(p), 0.5f, 0.8f, 1);
        r.sortingOrder = p;
      }
      auto& eye = b.create("FigureCamera", &rig.transform());
      eye.transform().setLocalPosition({0, 1, -10});
      auto& fc = eye.addComponent<engine::Camera>();
      fc.orthographic = true;
      fc.orthographicSize = 1.1f;
      fc.cullingMask = engine::LayerMask{1u << kFigures};
      fc.backgroundColor = engine::Color::clear();
      // The same texture is the camera's target and the raw image's source below, which makes each
      // figure cost both a render and a draw on the canvas.
      fc.targetTexture = engine::RenderTexturePool::acquire(504, 720, 16);
      auto& shown = b.create("Shown", &canvas.transform());
      auto& rt = shown.addRectTransform();
      // Images 70 high placed 84 apart leave gaps of 14, so they do not cover each other: the
      // first is at 190, the second at 106.
      rt.setAnchoredPosition({-530.0f, 190.0f - 84.0f * static_cast<float>(i)});
      rt.setSizeDelta({50, 70});
      shown.addComponent<engine::ui::RawImage>().renderTexture = fc.targetTexture;
    }
  });
  app->start();
  app->step(5);
  return app;
}

void BM_FrameWithFigureCameras(benchmark::State& state) {
  auto app = frameWithFigures(static_cast<int>(state.range(0)));
  const long long before = totalAllocations();
  for (auto _ : state) app->step(1);
  state.counters["allocs_per_frame"] =
      static_cast<double>(totalAllocations() - before) / static_cast<double>(state.iterations());
  // The app goes first, while the static state its objects may use is still there; the reset then
  // leaves a clean start for the next run.
  app.reset();
  engine::StaticReset::resetAll();
}
BENCHMARK(BM_FrameWithFigureCameras)->Arg(0)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
