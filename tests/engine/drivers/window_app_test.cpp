// The window driver on SDL's dummy video driver (no display needed): it opens, makes its
// renderer on a thread of its own while the game starts, draws and presents with it on the
// main thread, and closes cleanly whether it ran or not.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/drivers/window_app.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_registry.h"
#include "engine/testing/support/log_capture.h"

namespace {

class WindowAppOnDummy : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL offers its dummy drivers only when asked for by name, and so does the window driver.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  static engine::WindowConfig small() {
    engine::WindowConfig c;
    c.width = 64;
    c.height = 48;
    return c;
  }
};

TEST_F(WindowAppOnDummy, RunsCountedFramesWithTheRendererMadeWhileTheGameStarts) {
  engine::testing::LogCapture log;
  engine::WindowApp app(small());
  ASSERT_TRUE(app.open());
  app.engine().sceneRegistry().add("Frame", 0, [](engine::SceneBuilder& b) {
    b.create("Camera").addComponent<engine::Camera>().backgroundColor = engine::Color(0, 1, 0, 1);
  });
  EXPECT_EQ(app.run(3), 0);
  ASSERT_NE(app.renderer(), nullptr);
  int w = 0, h = 0;
  ASSERT_EQ(SDL_GetRendererOutputSize(app.renderer(), &w, &h), 0);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
  // The dummy display has no OpenGL: SDL's software renderer stands in.
  EXPECT_TRUE(log.contains("[WindowApp] window open, renderer software"));
  EXPECT_TRUE(log.contains("[WindowApp] showing Frame"));
  EXPECT_TRUE(log.contains("[WindowApp] 3 frames, 1 presented"));
}

TEST_F(WindowAppOnDummy, RunsUntilQuit) {
  engine::testing::LogCapture log;
  engine::WindowApp app(small());
  ASSERT_TRUE(app.open());
  app.engine().sceneRegistry().add("Frame", 0, [](engine::SceneBuilder& b) {
    b.create("Camera").addComponent<engine::Camera>().backgroundColor = engine::Color(0, 0, 1, 1);
  });
  int frames = 0;
  app.engine().addPhaseHook(engine::Phase::FrameBegin, [&] {
    if (++frames == 30) app.engine().requestQuit();
  });
  EXPECT_EQ(app.run(), 0);
  EXPECT_TRUE(log.contains("[WindowApp] showing Frame"));
  EXPECT_TRUE(log.contains("[WindowApp] 30 frames, 1 presented"));
}

TEST_F(WindowAppOnDummy, ClosesCleanlyWhenItNeverRan) {
  for (int i = 0; i < 2; ++i) {
    engine::WindowApp app(small());
    EXPECT_TRUE(app.open());
  }
}

}  // namespace
