// Headless software rendering: the driver keeps the last frame it drew for screenshots.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/scene_object.h"
#include "engine/drivers/headless_app.h"
#include "engine/render/camera.h"
#include "engine/render/texture_2d.h"
#include "engine/testing/support/log_capture.h"

namespace {

// Renders a one-camera scene headlessly and checks the frame the app keeps: absent before the
// first step, then readable by pixel and through a PNG written and loaded again. app.step() has to
// come between the refused save and the successful one, as it makes the cameras draw.
TEST(HeadlessFrame, LastFrameHoldsWhatTheCamerasDrewAndIsWrittenAsPng) {
  engine::testing::LogCapture log;
  engine::HeadlessConfig config;
  config.render = engine::RenderMode::Software;
  config.width = 64;
  config.height = 32;
  engine::HeadlessApp app(config);
  app.scenes().add("Frame", 0, [](engine::SceneBuilder& b) {
    b.create("Camera").addComponent<engine::Camera>().backgroundColor = engine::Color(0, 1, 0, 1);
  });
  EXPECT_EQ(app.lastFrame(), nullptr) << "nothing drawn yet";
  const auto path = std::filesystem::temp_directory_path() / "headless_frame_test.png";
  EXPECT_FALSE(app.saveLastFrame(path.string()));
  EXPECT_TRUE(log.contains("No software-rendered frame"));
  app.step(2);
  auto frame = app.lastFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width(), 64);
  EXPECT_EQ(frame->pixel(10, 10), (engine::Color32{0, 255, 0, 255}));
  ASSERT_TRUE(app.saveLastFrame(path.string()));
  auto back = engine::Texture2D::loadFile(path.string());
  ASSERT_TRUE(back);
  // The last pixel of a 64 x 32 image, so the far corner survived the round trip too.
  EXPECT_EQ(back->pixel(63, 31), (engine::Color32{0, 255, 0, 255}));
  std::filesystem::remove(path);
  // A frame exists by now, so this failure comes from the path alone.
  EXPECT_FALSE(app.saveLastFrame("/nonexistent-folder/x.png"));
}

// The default configuration does not draw in software, so even a completed step leaves lastFrame()
// null.
TEST(HeadlessFrame, WithoutSoftwareRenderingThereIsNoFrame) {
  engine::HeadlessApp app;
  app.scenes().add("Empty", 0, [](engine::SceneBuilder&) {});
  app.step(1);
  EXPECT_EQ(app.lastFrame(), nullptr);
}

}  // namespace
