/*
 * Draws GUI passes into a small in-memory surface and checks the resulting pixels. The fixture
 * adds an SDL software renderer to the plain GUI fixture and hands it to the context, so a
 * finished pass can be examined directly in the surface's memory. Tests look for the expected
 * colour inside a shape and for untouched black around it.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "gui_fixture.h"

namespace {

using engine::Rect;
namespace gui = engine::gui;

// A software renderer on an RGBA surface, cleared to opaque black.
class GuiRender : public guitest::GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    surface = SDL_CreateRGBSurfaceWithFormat(0, 120, 100, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    ctx->setDisplaySize({120, 100});
    ctx->setRenderer(renderer);
  }
  // Order matters: the context lets go of the renderer before it is destroyed, and the renderer
  // goes before the surface it draws on. The null checks cover a SetUp that stopped early, since
  // TearDown still runs then.
  void TearDown() override {
    ctx->setRenderer(nullptr);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    GuiFixture::TearDown();
  }
  struct Px {
    int r, g, b;
  };
  // RGBA32 stores the bytes as r, g, b, a on every platform. Rows are found by pitch, which counts
  // bytes and may exceed width times 4. Coordinates are not checked and must lie within 120 by
  // 100.
  Px at(int x, int y) const {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    const std::uint8_t* p = row + x * 4;
    return {p[0], p[1], p[2]};
  }
  // Counts pixels that are not black; x1 and y1 are exclusive.
  int litPixels(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Px p = at(x, y);
        if (p.r + p.g + p.b > 0) ++n;
      }
    return n;
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

engine::GuiStyle solid(engine::Color c) {
  engine::GuiStyle s;
  s.normal.background = c;
  return s;
}

TEST_F(GuiRender, BoxBackgroundFillsItsRectangleOnly) {
  // The pointer at (-1, -1) is off the display, so no hover look interferes with the normal style.
  pass({-1, -1}, false, [] { gui::box(Rect(10, 10, 40, 30), "", solid(engine::Color::red())); });
  const Px inside = at(30, 25);
  EXPECT_EQ(inside.r, 255);
  EXPECT_EQ(inside.g, 0);
  EXPECT_EQ(inside.b, 0);
  EXPECT_EQ(litPixels(60, 50, 120, 100), 0);
  EXPECT_EQ(litPixels(0, 0, 120, 8), 0);
}

TEST_F(GuiRender, TintAndScaleReachThePixels) {
  pass({-1, -1}, false, [] {
    gui::setScale(2.0f);
    gui::setColor(engine::Color(1, 1, 1, 1) * engine::Color(0, 1, 0, 1));
    gui::box(Rect(5, 5, 10, 10), "", solid(engine::Color::white()));  // 10..30 on screen
  });
  // Point (25, 25) is outside the unscaled box, 5..15, so it is lit only if the scale was applied;
  // white times the green tint gives pure green.
  const Px p = at(25, 25);
  EXPECT_EQ(p.r, 0);
  EXPECT_EQ(p.g, 255);
  EXPECT_EQ(p.b, 0);
  EXPECT_EQ(litPixels(40, 40, 120, 100), 0);
}

TEST_F(GuiRender, LabelDrawsGlyphsInsideItsRectangle) {
  engine::GuiStyle s;
  s.fontSize = 16;
  s.normal.textColor = engine::Color::white();
  pass({-1, -1}, false, [&] { gui::label(Rect(10, 10, 100, 30), "Hello", s); });
  // A loose lower bound, so the test does not depend on exact glyph shapes.
  EXPECT_GT(litPixels(10, 10, 110, 40), 20);
  EXPECT_EQ(litPixels(0, 50, 120, 100), 0);
}

TEST_F(GuiRender, ScrollViewClipsItsContent) {
  pass({-1, -1}, false, [] {
    gui::beginScrollView(Rect(0, 0, 40, 40), {0, 0}, Rect(0, 0, 30, 30));
    // Larger than the 40 by 40 view on purpose: without clipping it would reach the area checked
    // below.
    gui::box(Rect(0, 0, 100, 100), "", solid(engine::Color::blue()));
    gui::endScrollView();
  });
  EXPECT_EQ(at(20, 20).b, 255);
  EXPECT_EQ(litPixels(45, 45, 120, 100), 0);
}

TEST_F(GuiRender, NoRendererNoDrawingButLogicRuns) {
  ctx->setRenderer(nullptr);
  pass({-1, -1}, false, [] { gui::box(Rect(0, 0, 120, 100), "", solid(engine::Color::red())); });
  // The surface keeps the black from SetUp, while the pass is still counted.
  EXPECT_EQ(litPixels(0, 0, 120, 100), 0);
  EXPECT_EQ(ctx->passCount(), 1);
}

}  // namespace
