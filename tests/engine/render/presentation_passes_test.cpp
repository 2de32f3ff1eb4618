// The presentation passes of the renderer, checked on the pixels of a software frame: the blur
// behind UI panels, point lights added to the world, static batches that draw the same picture
// in fewer draws, and the wipe mask of a UI text.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/drivers/headless_app.h"
#include "engine/render/camera.h"
#include "engine/render/global_shader_values.h"
#include "engine/render/mesh.h"
#include "engine/render/point_lights.h"
#include "engine/render/render_features.h"
#include "engine/render/renderer.h"
#include "engine/render/static_batching.h"
#include "engine/ui/blurred_image.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_mask.h"
#include "engine/ui/ui_module.h"

namespace {

using namespace engine;

// Builds small scenes in a software-rendered app of 80 x 60 pixels and judges them by reading
// pixels back. The fixture starts the app and adds a camera; a test then typically adds quads or
// UI, calls frame() to step once, and compares the picture with one taken before a change. Blur
// requests, light values and draw counts live outside the scene objects, so counters are read as
// differences, and the order of request, step and read matters.
constexpr int kW = 80, kH = 60;

// A camera of 4 x 3 units around the origin (20 pixels a unit) that clears to black.
class PresentationPassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessConfig config;
    config.render = RenderMode::Software;
    config.width = kW;
    config.height = kH;
    app = std::make_unique<HeadlessApp>(config);
    app->scenes().add("Empty", 0, [](SceneBuilder&) {});
    app->start();
    app->step(1);
    SceneObject& cam = SceneObject::create("Camera");
    cam.transform().setPosition({0, 0, -10});
    camera = &cam.addComponent<Camera>();
    camera->orthographic = true;
    // This is half the view's height: 3 units over 60 rows give 20 pixels a unit, so world x lands
    // at column 40 + 20x and world y at row 30 - 20y, with rows counted from the top.
    camera->orthographicSize = 1.5f;
    camera->backgroundColor = Color::black();
  }
  void TearDown() override {
    app.reset();
    // Shader values are static and outlive the app. Without this, the light set up in one test
    // would still shine in the next one.
    ShaderGlobals::clear();
  }

  // A quad from (x0, y0) to (x1, y1) in world units.
  MeshRenderer& quad(const std::string& name, Vec2 lo, Vec2 hi, std::shared_ptr<Material> material,
                     Color vertexColor = Color::white()) {
    SceneObject& o = SceneObject::create(name);
    auto& r = o.addComponent<MeshRenderer>();
    auto mesh = std::make_shared<Mesh>();
    // The corners run lower left, upper left, upper right, lower right, and the two triangles
    // share the diagonal from 0 to 2. The object itself stays at the origin, which is why these
    // local positions are also world positions.
    mesh->vertices = {{lo.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}};
    mesh->colors.assign(4, vertexColor);
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    r.mesh = mesh;
    r.sharedMaterial = std::move(material);
    return r;
  }
  std::shared_ptr<Texture2D> frame() {
    // Each call advances the app by a frame, so it also moves draw and blur counters. Read a
    // counter before or after this call deliberately.
    app->step(1);
    return app->lastFrame();
  }

  std::unique_ptr<HeadlessApp> app;
  Camera* camera = nullptr;
};

// Ranges from 0 for black to 765 for white (3 x 255); alpha is left out.
int brightness(Color32 c) { return c.r + c.g + c.b; }

TEST_F(PresentationPassesTest, TheBlurPassSoftensTheSceneBehindAPanelOnlyWhenAsked) {
  // Left half white, right half black: a hard edge in the middle of the screen.
  quad("White", {-2, -1.5f}, {0, 1.5f}, std::make_shared<Material>());
  SceneObject& canvas = SceneObject::create("Canvas");
  canvas.addRectTransform();
  canvas.addComponent<ui::Canvas>();
  // UI drawn before the panel is part of what lies behind it; the panel's own content is not.
  auto corner = [](SceneObject& parent, const char* name, Vec2 anchor, Color c) {
    SceneObject& o = SceneObject::create(name, &parent.transform());
    RectTransform& r = o.addRectTransform();
    // Anchors and pivot share one point, which pins the box into that corner of its parent: {1, 1}
    // puts the 24 x 16 image at the top right, {0, 0} at the bottom left.
    r.setAnchorMin(anchor);
    r.setAnchorMax(anchor);
    r.setPivot(anchor);
    r.setSizeDelta({24, 16});
    o.addComponent<ui::Image>().color = c;
  };
  corner(canvas, "Under", {1, 1}, Color::blue());
  SceneObject& panel = SceneObject::create("Panel", &canvas.transform());
  RectTransform& pr = panel.addRectTransform();
  pr.setAnchorMin({0, 0});
  pr.setAnchorMax({1, 1});
  pr.setSizeDelta({0, 0});
  auto& blurred = panel.addComponent<ui::BlurredImage>();
  // The tint is red on purpose: if its zero alpha were ignored, the black right side would turn
  // red and the red reading at (76, 50) would exceed 30.
  blurred.color = Color{1, 0, 0, 0};  // no veil: the copy as it is
  corner(panel, "Over", {0, 0}, Color::red());
  // The first frame is taken without the panel, to prove that the edge at column 40 is hard before
  // anything is blurred.
  panel.setActive(false);
  std::shared_ptr<Texture2D> sharp = frame();
  ASSERT_TRUE(sharp);
  EXPECT_EQ(brightness(sharp->pixel(38, 30)), 765);
  EXPECT_EQ(brightness(sharp->pixel(41, 30)), 0);

  BlurPass::requestBlurOnNextExecute();
  panel.setActive(true);
  // Read after the request but before the step, so the difference of one shows that the blur runs
  // while the frame is drawn.
  const std::int64_t before = BlurPass::blurCount();
  std::shared_ptr<Texture2D> soft = frame();
  ASSERT_TRUE(soft && BlurPass::texture());
  EXPECT_EQ(BlurPass::blurCount(), before + 1);
  EXPECT_EQ(BlurPass::texture()->width(), kW / BlurPass::kDownsample);
  // Near the edge both sides now lie between white and black; far from it they keep theirs.
  const int left = brightness(soft->pixel(37, 30)), right = brightness(soft->pixel(42, 30));
  EXPECT_GT(left, 100);
  EXPECT_LT(left, 700);
  EXPECT_GT(right, 60);
  EXPECT_LT(right, left);
  EXPECT_GT(brightness(soft->pixel(4, 30)), 700);
  // Red alone is read here because the blue image in the corner above may bleed into this area,
  // while red can come from the white half.
  EXPECT_LT(soft->pixel(76, 50).r, 30) << "far from the white half, little of it";
  const Texture2D& copy = *BlurPass::texture();
  // In a copy of 20 x 15 pixels, a quarter of the frame each way, column 19 and row 14 are the
  // last ones. Blue at the top right can come from nothing but the image under the panel, and
  // green at the bottom left tells white (255) from red (0).
  EXPECT_GT(copy.pixel(19, 0).b, 100) << "the UI under the panel is in the copy";
  EXPECT_GT(copy.pixel(0, 14).g, 200) << "the panel's own content is not (white, not red)";
  EXPECT_EQ(soft->pixel(2, 58), (Color32{255, 0, 0, 255})) << "it draws over the blurred copy";

  // Without a new request the copy stays: a scene that changes shows through unchanged blur.
  app->step(3);
  EXPECT_EQ(BlurPass::blurCount(), before + 1);
}

TEST_F(PresentationPassesTest, BlurringKeepsAFlatImageAndSpreadsAPoint) {
  // A flat image must come back exactly, borders included. Weights that do not add up to one, or
  // samples outside the image taken as black, would darken some of these pixels.
  Texture2D flat(9, 7, Color32{40, 80, 120, 255});
  std::shared_ptr<Texture2D> same = BlurPass::blur(flat);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) ASSERT_EQ(same->pixel(x, y), (Color32{40, 80, 120, 255}));
  Texture2D dot(21, 21, Color32{0, 0, 0, 255});
  dot.setPixel(10, 10, Color32{255, 255, 255, 255});
  std::shared_ptr<Texture2D> spread = BlurPass::blur(dot);
  EXPECT_LT(spread->pixel(10, 10).r, 255) << "the point loses its peak";
  int lit = 0;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) lit += spread->pixel(x, y).r > 0;
  // More than 25 lit pixels means the point reaches further than a 5 x 5 block, while the corner,
  // 10 pixels away in both directions, must stay black.
  EXPECT_GT(lit, 25) << "and spreads over its neighbours";
  EXPECT_EQ(spread->pixel(0, 0).r, 0) << "not to the far corners";
}

TEST_F(PresentationPassesTest, APointLightBrightensTheWorldAroundItAndNothingBeyondItsRange) {
  quad("Ground", {-2, -1.5f}, {2, 1.5f}, std::make_shared<Material>(), Color{0.2f, 0.2f, 0.2f, 1});
  std::shared_ptr<Texture2D> dark = frame();
  const Color32 plain = dark->pixel(40, 30);
  // World x 0.5 is column 50. The samples at columns 55 and 62 are then 0.25 and 0.6 units away,
  // one inside the range of 0.5 and one outside it.
  ShaderGlobals::setVector("PointLight1Position", {0.5f, 0, 0, 0});
  ShaderGlobals::setFloat("PointLight1Range", 0.5f);  // 10 pixels
  ShaderGlobals::setColor("PointLight1Color", Color{1, 0.5f, 0, 1});
  std::shared_ptr<Texture2D> lit = frame();
  const Color32 centre = lit->pixel(50, 30), halfway = lit->pixel(55, 30);
  EXPECT_GT(centre.r, plain.r + 150) << "full light at the light";
  EXPECT_GT(centre.g, plain.g + 60) << "in the light's colour";
  EXPECT_EQ(centre.b, plain.b) << "which has no blue";
  EXPECT_GT(halfway.r, plain.r) << "less further out";
  EXPECT_LT(halfway.r, centre.r);
  EXPECT_EQ(lit->pixel(62, 30), plain) << "nothing beyond its range";
  EXPECT_EQ(lit->pixel(30, 30), plain);
  // A range of 0 (a lamp switched off) gives no light.
  ShaderGlobals::setFloat("PointLight1Range", 0.0f);
  EXPECT_EQ(frame()->pixel(50, 30), plain);
  std::array<PointLightValue, PointLights::kSlots> values;
  // The count of lit slots is 0 as well, so a lamp without range is dropped before drawing and not
  // just drawn with no effect.
  EXPECT_EQ(PointLights::lit(values), 0u);
}

TEST_F(PresentationPassesTest, StaticBatchesDrawTheSamePictureInFewerDraws) {
  auto wood = std::make_shared<Material>();
  wood->color = Color{0.6f, 0.4f, 0.2f, 1};
  auto stone = std::make_shared<Material>();
  stone->color = Color{0.5f, 0.5f, 0.55f, 1};
  std::vector<MeshRenderer*> all;
  for (int i = 0; i < 4; ++i) {
    // Quads start at x = -2, -1, 0 and 1 and are 0.8 wide, which leaves gaps of 4 pixels where a
    // misplaced baked mesh would show. Wood's vertex green falls from 1 to 0.4, so lost vertex
    // colours would show too.
    const float x = -2.0f + static_cast<float>(i);
    all.push_back(&quad("Wood" + std::to_string(i), {x, -1.5f}, {x + 0.8f, -0.5f}, wood,
                        Color{1, 1.0f - 0.2f * static_cast<float>(i), 1, 1}));
    all.push_back(&quad("Stone" + std::to_string(i), {x, 0.5f}, {x + 0.8f, 1.5f}, stone));
  }
  all.back()->transform().setPosition({0, -0.25f, 0});  // a placed mesh bakes at its place
  all.push_back(all.front());                           // listed twice, combined once
  std::shared_ptr<Texture2D> before = frame();
  const std::uint64_t drawsBefore = ui::presentDevice()->drawCalls();
  std::shared_ptr<Texture2D> again = frame();
  // The device keeps a running total, so the cost of a frame is the difference across one step.
  // Draws that are not meshes occur on both sides and cancel out, leaving 8 - 2 = 6.
  const std::uint64_t perFrameBefore = ui::presentDevice()->drawCalls() - drawsBefore;

  SceneObject& root = SceneObject::create("static_mesh_root");
  const StaticBatchResult r = combineStaticMeshes(all, root.transform());
  EXPECT_EQ(r.combinedRenderers, 8);
  EXPECT_EQ(r.batches, 2) << "one per material";
  std::shared_ptr<Texture2D> batched = frame();
  const std::uint64_t drawsAfter = ui::presentDevice()->drawCalls();
  (void)frame();
  const std::uint64_t perFrameAfter = ui::presentDevice()->drawCalls() - drawsAfter;
  EXPECT_EQ(perFrameBefore - perFrameAfter, 6u) << "eight draws became two";
  ASSERT_EQ(before->pixels().size(), batched->pixels().size());
  EXPECT_TRUE(before->pixels() == batched->pixels()) << "the picture is unchanged";
  // The originals must be switched off, or they would be drawn a second time on top of their
  // batch.
  for (MeshRenderer* m : all) EXPECT_FALSE(m->enabled());
  // A second run finds nothing left to combine.
  EXPECT_EQ(combineStaticMeshes(all, root.transform()).batches, 0);
}

TEST_F(PresentationPassesTest, AWipedTextShowsOnlyThePartOnItsSideOfTheWipe) {
  SceneObject& canvas = SceneObject::create("Canvas");
  canvas.addRectTransform();
  canvas.addComponent<ui::Canvas>();
  SceneObject& label = SceneObject::create("Label", &canvas.transform());
  RectTransform& lr = label.addRectTransform();
  lr.setSizeDelta({76, 30});
  auto& text = label.addComponent<ui::Text>();
  text.setText("IIIIIIIIIIII");
  text.fontSize = 24;
  text.wrap = false;
  text.alignment = TextAnchor::MiddleCenter;
  // Counts bright pixels in columns x0 up to but not including x1, over the full height.
  auto inked = [](const Texture2D& f, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = x0; x < x1; ++x) n += f.pixel(x, y).r > 128;
    return n;
  };
  std::shared_ptr<Texture2D> full = frame();
  const int leftFull = inked(*full, 0, 40), rightFull = inked(*full, 40, kW);
  // Both halves must hold ink before any wipe; otherwise an empty half later on would prove
  // nothing.
  ASSERT_GT(leftFull, 20);
  ASSERT_GT(rightFull, 20);
  const std::shared_ptr<Material>& m = text.fontSharedMaterial();
  ASSERT_TRUE(m);
  // The same material must come back on a second read, since the values set on m below have to
  // reach the text that is drawn.
  EXPECT_EQ(label.getComponent<ui::Text>()->fontSharedMaterial(), m) << "one material per text, made once";
  // With inverse 1 the part left of the wipe shows, with inverse 0 the part right of it. A wipe of
  // 0 therefore hides the whole text in the first case and shows it in the second.
  struct Case {
    float wipe, inverse;
    bool left, right;
  } cases[] = {{0.5f, 1, true, false}, {0.5f, 0, false, true}, {1.0f, 1, true, true}, {0.0f, 1, false, false},
               {0.0f, 0, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wipe " << c.wipe << " inverse value " << c.inverse);
    m->setFloat(ui::kMaskWipeControl, c.wipe);
    m->setFloat(ui::kMaskInverse, c.inverse);
    std::shared_ptr<Texture2D> f = frame();
    // Columns 39 and 40 are left out because a wipe of 0.5 ends there and may cut through a glyph.
    EXPECT_EQ(inked(*f, 0, 39) > 0, c.left);
    EXPECT_EQ(inked(*f, 41, kW) > 0, c.right);
  }
}

}  // namespace
