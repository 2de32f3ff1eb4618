/*
 * Builds a small static scene by hand: the construction view first, then coloured boxes, a line
 * and a sprite laid out in its 80 by 45 region. The registry is handed build, which uses box and
 * crateSprite as helpers. The shapes get renderers only, so no code here acts on them once they
 * are built.
 */
#include "app/world_demo_scene.h"

#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_2d.h"
#include "input/view/construction_view.h"

namespace demo {

namespace {

// An axis-aligned box on the plane with a colour from bottom to top.
void box(engine::SceneBuilder& b, const char* name, engine::Rect r, engine::Color bottom, engine::Color top,
         int order = 0) {
  engine::SceneObject& o = b.create(name);
  auto m = std::make_shared<engine::Mesh>();
  // The corners run bottom left, top left, top right, bottom right. The colours and triangle
  // indices rely on that order, so the three lists must change together.
  m->vertices = {{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
  m->colors = {bottom, top, top, bottom};
  m->triangles = {0, 1, 2, 0, 2, 3};
  auto& renderer = o.addComponent<engine::MeshRenderer>();
  renderer.mesh = m;
  renderer.sortingOrder = order;
}

// A small two-tone crate texture, made in code.
std::shared_ptr<engine::Sprite> crateSprite() {
  auto tex = std::make_shared<engine::Texture2D>(16, 16, engine::Color32{150, 100, 50, 255});
  for (int i = 0; i < 16; ++i) {
    // Rows and columns 0, 1, 14 and 15 give a frame two pixels wide on all four sides.
    for (int e : {0, 1, 14, 15}) {
      tex->setPixel(i, e, {95, 60, 30, 255});
      tex->setPixel(e, i, {95, 60, 30, 255});
    }
    tex->setPixel(i, i, {95, 60, 30, 255});
  }
  return engine::Sprite::create(tex, engine::Rect(0, 0, 16, 16), {0.5f, 0.0f}, 8.0f);
}

void build(engine::SceneBuilder& b) {
  Vt::GameSDK::ConstructionViewOptions options;
  options.regionSize = {80, 45};
  options.startDistance = 60;
  Vt::GameSDK::buildConstructionView(b, options);

  const engine::Color rock{0.33f, 0.27f, 0.22f, 1}, grass{0.36f, 0.58f, 0.28f, 1};
  // The outer edges are half the region: 80 / 2 = 40 and 45 / 2 = 22.5.
  box(b, "LeftCliff", engine::Rect::minMax(-40, -22.5f, -8, -2), rock, grass);
  box(b, "RightCliff", engine::Rect::minMax(8, -22.5f, 40, -2), rock, grass);
  box(b, "Water", engine::Rect::minMax(-8, -22.5f, 8, -12), {0.08f, 0.2f, 0.45f, 1}, {0.2f, 0.45f, 0.75f, 0.9f}, -1);

  engine::SceneObject& rope = b.create("Rope");
  auto& line = rope.addComponent<engine::LineRenderer>();
  // The ends meet the inner top corners of the cliffs at x -8 and 8, y -2.
  line.positions = {{-8, -2, 0}, {-4, -4.5f, 0}, {0, -5.2f, 0}, {4, -4.5f, 0}, {8, -2, 0}};
  line.startWidth = line.endWidth = 0.25f;
  line.startColor = line.endColor = {0.85f, 0.75f, 0.5f, 1};

  engine::SceneObject& crate = b.create("Crate");
  // Height -2 is the top edge of the left cliff.
  crate.transform().setPosition({-20, -2, 0});
  crate.addComponent<engine::SpriteRenderer>().sprite = crateSprite();
}

}  // namespace

void registerWorldDemoScene(engine::SceneRegistry& scenes) { scenes.add(kWorldDemoSceneName, build); }

}  // namespace demo
