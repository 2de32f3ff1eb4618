// Held screen frames (the window's): a frame is sent to SDL only when it differs from the one
// sent before (by more than an eighth of a pixel), and then shows exactly what was drawn;
// render textures are drawn at once.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/render_device.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Rect;
using engine::RenderDevice;

class HeldScreenFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    device = RenderDevice::createSoftware(16, 16);
    ASSERT_TRUE(device);
    device->holdScreenFrames(true);
  }
  // One frame: a clear and a red square, optionally textured.
  void frame(Color square, const std::shared_ptr<engine::Texture2D>& texture = nullptr) {
    device->clear(Color(0, 0, 0, 1));
    device->setClip(Rect(0, 0, 16, 16));
    device->drawQuad(texture, {engine::Vec2{4, 4}, engine::Vec2{4, 12}, engine::Vec2{12, 12}, engine::Vec2{12, 4}},
                     square);
    device->setClip(std::nullopt);
  }
  Color32 centre() { return device->readPixels()->pixel(8, 8); }
  std::unique_ptr<RenderDevice> device;
};

TEST_F(HeldScreenFrame, OnlyAChangedFrameIsSentAndItShowsWhatWasDrawn) {
  frame(Color(1, 0, 0, 1));
  EXPECT_EQ(centre(), (Color32{0, 0, 0, 0})) << "nothing reaches SDL before the replay";
  EXPECT_TRUE(device->replayScreenFrame(false)) << "the first frame is always sent";
  EXPECT_EQ(centre(), (Color32{255, 0, 0, 255}));

  frame(Color(1, 0, 0, 1));
  EXPECT_FALSE(device->replayScreenFrame(false)) << "the same frame again";
  frame(Color(1, 0, 0, 1));
  EXPECT_TRUE(device->replayScreenFrame(true)) << "forced (the window was exposed)";

  frame(Color(0, 0, 1, 1));
  EXPECT_TRUE(device->replayScreenFrame(false)) << "another colour";
  EXPECT_EQ(centre(), (Color32{0, 0, 255, 255}));

  // The same texture object with new pixels is a change.
  auto texture = std::make_shared<engine::Texture2D>(2, 2, Color32{0, 255, 0, 255});
  frame(Color(1, 1, 1, 1), texture);
  EXPECT_TRUE(device->replayScreenFrame(false));
  EXPECT_EQ(centre(), (Color32{0, 255, 0, 255}));
  frame(Color(1, 1, 1, 1), texture);
  EXPECT_FALSE(device->replayScreenFrame(false));
  texture->setPixels(std::vector<Color32>(4, Color32{255, 255, 0, 255}));
  frame(Color(1, 1, 1, 1), texture);
  EXPECT_TRUE(device->replayScreenFrame(false));
  EXPECT_EQ(centre(), (Color32{255, 255, 0, 255}));
}

// A slow drift far below a pixel is not sent each frame, only once it adds up.
TEST_F(HeldScreenFrame, ASubPixelDriftIsSentOnceItAddsUp) {
  auto square = [&](float dx) {
    device->clear(Color(0, 0, 0, 1));
    device->drawQuad(nullptr,
                     {engine::Vec2{4 + dx, 4}, engine::Vec2{4 + dx, 12}, engine::Vec2{12 + dx, 12}, engine::Vec2{12 + dx, 4}},
                     Color(1, 0, 0, 1));
  };
  square(0);
  EXPECT_TRUE(device->replayScreenFrame(false));
  int sent = 0;
  for (int i = 1; i <= 100; ++i) {
    square(0.01f * static_cast<float>(i));
    sent += device->replayScreenFrame(false);
  }
  EXPECT_GE(sent, 7);
  EXPECT_LE(sent, 8);
}

TEST_F(HeldScreenFrame, AFrameShowingARenderTextureIsAlwaysSent) {
  auto target = std::make_shared<engine::RenderTexture>(4, 4);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(device->setRenderTarget(target));
    device->clear(Color(0, 1, 0, 1));  // drawn at once, not held
    device->setRenderTarget(nullptr);
    device->clear(Color(0, 0, 0, 1));
    device->drawQuad(*target, {engine::Vec2{0, 0}, engine::Vec2{0, 16}, engine::Vec2{16, 16}, engine::Vec2{16, 0}},
                     Color(1, 1, 1, 1));
    EXPECT_TRUE(device->replayScreenFrame(false)) << "frame " << i;
    EXPECT_EQ(centre(), (Color32{0, 255, 0, 255}));
  }
}

}  // namespace
