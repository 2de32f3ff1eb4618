// The level-picture grabber: picture sizes at the 4096 limit, what widens the frame, the file
// it writes (and refuses to write), and where the tool may write at all.
#include "tools/scene_screenshot/vt_scene_screenshot_grabber.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/scene_object.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"
#include "tools/scene_screenshot/screenshot_path.h"

namespace {

namespace fs = std::filesystem;
using namespace Vt::GameSDK::Authoring;

// Uses the default settings, where the expected sizes come to 40 pixels per unit. A frame of 200 x
// 50 would be 8000 x 2000 and is scaled to 4096 x 1024. At 50 x 150 the height is capped and the
// width is 4096 / 3, cut to 1365. Below the limit a part of a pixel counts as a whole one: 10.01 x
// 40 = 400.4 gives 401.
TEST(RendererBoundsScreenshotGrabberConfig, PictureSizesKeepTheAspectWithinTheLimit) {
  RendererBoundsScreenshotGrabberConfig c;
  struct Case {
    float w, h;
    int width, height;
  } cases[] = {
      {200, 50, 4096, 1024},  // W = 8000 is too wide
      {50, 150, 1365, 4096},  // H = 6000 is too high, a = 1/3
      {10, 5, 400, 200},
      {10.01f, 5, 401, 200},  // rounded up
  };
  for (const Case& k : cases) {
    const auto s = c.pictureSize(k.w, k.h);
    EXPECT_EQ(s.width, k.width) << k.w << "x" << k.h;
    EXPECT_EQ(s.height, k.height) << k.w << "x" << k.h;
  }
}

// Starts each test with an empty scene, so the objects a test creates are the ones that can widen
// the frame.
class GrabberTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEmpty();
  }
  // A filled square of `half` around (x, y) on `layer`.
  engine::SceneObject& square(const std::string& name, float x, float y, float half, engine::SceneObject* parent,
                              int layer = 0) {
    auto& o = engine::SceneObject::create(name, parent ? &parent->transform() : nullptr);
    o.setLayer(layer);
    o.transform().setPosition({x, y, 0});
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{-half, -half, 0}, {-half, half, 0}, {half, half, 0}, {half, -half, 0}};
    mesh->colors = {engine::Color{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    // The two triangles share the diagonal from corner 0 to corner 2 and fill the square, so a
    // pixel read inside it hits the colour.
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    o.addComponent<engine::MeshRenderer>().mesh = mesh;
    return o;
  }
};

// A covers -1 to 1, Far reaches x = 21 and Hidden reaches y = 31, so the bounds show which of them
// was counted.
TEST_F(GrabberTest, TheFrameIgnoresNamedObjectsAndLayersOutsideTheCulling) {
  auto& root = engine::SceneObject::create("DeserializationRoot");
  square("A", 0, 0, 1, &root);
  auto& decor = engine::SceneObject::create("Decor", &root.transform());
  square("Far", 20, 0, 1, &decor);
  square("Hidden", 0, 30, 1, &root, 5);
  RendererBoundsScreenshotGrabberConfig c;
  RendererBoundsScreenshotGrabberConfig::Bounds b;
  // The name is that of the parent, so leaving it out must leave out the square beneath it too.
  c.ignoredSceneObjectsByName = {"Decor"};
  // The mask has bit 0 set, which admits layer 0 and keeps out Hidden on layer 5.
  c.culling = engine::LayerMask{1u};
  ASSERT_TRUE(c.getBounds(root, b));
  EXPECT_FLOAT_EQ(b.xMin, -1);
  EXPECT_FLOAT_EQ(b.xMax, 1);
  EXPECT_FLOAT_EQ(b.yMax, 1);
  c.ignoredSceneObjectsByName.clear();
  ASSERT_TRUE(c.getBounds(root, b));
  EXPECT_FLOAT_EQ(b.xMax, 21);

  // Only objects outside the culling: nothing to grab, no file.
  auto& other = engine::SceneObject::create("Other");
  square("OnlyHidden", 0, 0, 1, &other, 5);
  const fs::path file = dataDir() / "none.png";
  EXPECT_FALSE(VtSceneScreenshotGrabber::grab(file.string(), &other, &c));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_NE(log().dump().find("[VtSceneScreenshotGrabber] Nothing to grab"), std::string::npos);
}

// The two squares span x from -1 to 4 and y from -1 to 1. At 10 pixels per unit and without a
// border that gives 50 x 20 pixels.
TEST_F(GrabberTest, AGrabWritesThePictureOfTheFramedObjects) {
  auto& root = engine::SceneObject::create("DeserializationRoot");
  square("A", 0, 0, 1, &root);
  square("B", 3, 0, 1, &root);
  RendererBoundsScreenshotGrabberConfig c;
  c.pixelsPerUnit = 10;
  c.borderPercent = 0.0f;
  c.clearColor = {0, 0, 1, 1};
  const fs::path file = dataDir() / "shot.png";
  ASSERT_TRUE(VtSceneScreenshotGrabber::grab(file.string(), &root, &c)) << log().dump();
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(engine::SceneObject::find("Screengrabber"), nullptr);  // the capture camera is gone
  auto shot = engine::Texture2D::loadFile(file.string());
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), 50);
  EXPECT_EQ(shot->height(), 20);
  // Pixel 10 lies at x = -1 + 10 / 10 = 0, the middle of A. Pixel 25 lies at x = 1.5, in the gap
  // between the squares, where the clear colour must show.
  const engine::Color32 inA = shot->pixel(10, 10), between = shot->pixel(25, 10);
  EXPECT_GT(inA.r, 200);
  EXPECT_GT(between.b, 200);
  EXPECT_LT(between.r, 50);
  EXPECT_NE(log().dump().find("Screenshot saved to \"" + file.string() + "\""), std::string::npos);

  // A folder that does not exist: an error, nothing written.
  const fs::path missing = dataDir() / "no-such-folder" / "shot.png";
  // The same root and settings have just produced a picture, so the folder is the one thing that
  // can fail here.
  EXPECT_FALSE(VtSceneScreenshotGrabber::grab(missing.string(), &root, &c));
  EXPECT_NE(log().dump().find("[VtSceneScreenshotGrabber] Path \"" + missing.string() + "\" not found"),
            std::string::npos);
}

TEST_F(GrabberTest, TheToolWritesOnlyPlainPngNamesInsideItsFolder) {
  const fs::path out = dataDir() / "shots";
  fs::create_directories(out);
  std::string why;
  const auto ok = screenshotPathInside(out.string(), "level.png", why);
  ASSERT_TRUE(ok) << why;
  // The folder is compared in its canonical form, so the returned path must have links in it
  // resolved.
  EXPECT_EQ(ok->parent_path(), fs::canonical(out));
  // The names cover a way up, a subfolder, an absolute path, a wrong extension, an empty name and
  // the parent folder itself.
  for (const char* bad : {"../level.png", "sub/level.png", "/tmp/level.png", "level.txt", "", ".."})
    EXPECT_FALSE(screenshotPathInside(out.string(), bad, why)) << bad;
  EXPECT_FALSE(screenshotPathInside((dataDir() / "missing").string(), "level.png", why));
  // A link at the name that leads out of the folder is refused too.
  fs::create_symlink(dataDir() / "elsewhere.png", out / "linked.png");
  // The link's target is never created, so the name must be refused even though the link leads to
  // no file yet.
  EXPECT_FALSE(screenshotPathInside(out.string(), "linked.png", why));
}

}  // namespace
