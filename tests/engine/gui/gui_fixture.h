// A GUI context of its own with a fixed display size and scripted pointer passes.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/base/static_reset.h"
#include "engine/gui/gui.h"

namespace guitest {

class GuiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::StaticReset::resetAll();
    ctx = std::make_unique<engine::gui::GuiContext>();
    ctx->setDisplaySize({400, 300});
  }
  void TearDown() override {
    ctx.reset();
    engine::StaticReset::resetAll();
  }

  // One GUI pass with the pointer at `at` (button 0 held when `down`).
  void pass(engine::Vec2 at, bool down, const std::function<void()>& body) {
    ctx->input().mousePosition = at;
    ctx->input().mouseDown[0] = down;
    ctx->beginPass(1.0f / 60.0f);
    body();
    ctx->endPass();
  }
  // Hover, press and release at `at`; returns how many passes `body` reported a hit in.
  int click(engine::Vec2 at, const std::function<bool()>& body) {
    int hits = 0;
    auto run = [&] { hits += body() ? 1 : 0; };
    pass(at, false, run);
    pass(at, true, run);
    pass(at, false, run);
    return hits;
  }

  std::unique_ptr<engine::gui::GuiContext> ctx;
};

}  // namespace guitest
