// The level's look: how blocks and areas are laid out as drawn (ground down to a floor and past
// the view, water up to its waterline meeting the banks, rocks, ledges and walls), and in the
// rendered level the water against the banks and the grid that shows only while building.
#include "app/level_world_look.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/level_build_grid.h"
#include "app/level_view.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_module.h"
#include "framework/states/state_manager.h"
#include "input/plane/construction_plane.h"
#include "tests/app/support/level_scene_test.h"

namespace {

using app::DrawnGround;
using app::DrawnWater;
using app::GroundSurface;
using app::WorldShape;
using K = app::WorldShapeKind;

WorldShape box(K kind, float x0, float y0, float x1, float y1) { return {kind, {x0, y0}, {x1, y1}}; }

const DrawnGround& groundOf(const app::WorldLook& look, std::size_t source) {
  for (const DrawnGround& g : look.ground)
    if (g.source == source) return g;
  ADD_FAILURE() << "no ground drawn for shape " << source;
  static const DrawnGround none;
  return none;
}

// The first level's layout: two banks, the far wall beside the right bank, a rock in the gap
// and the water two units deep under it.
const std::vector<WorldShape> kFirstLevel = {
    box(K::Ground, -14, -4, -4, 0), box(K::Ground, 4, -4, 14, 0), box(K::Ground, 14, 0, 15, 3),
    box(K::Ground, -1, -7, 1, -2),  box(K::Water, -4, -7, 4, -5), box(K::Finish, 11, 0, 14, 2),
};

// The farthest the level's camera sees: zoomed out to 100 units (30 degrees high) with its
// centre at the edge of the 64 x 36 region, in a 2.39:1 window.
constexpr float kSeenHalfHeight = 26.8f, kSeenHalfWidth = 64.0f;
constexpr float kSeenBottom = -18.0f - kSeenHalfHeight, kSeenSide = 32.0f + kSeenHalfWidth;

TEST(WorldLookPlan, BanksReachTheFloorAndPastTheViewWhileAWallStandsOnTheBank) {
  const app::WorldLook look = app::planWorldLook(kFirstLevel);
  EXPECT_LT(look.floorY, kSeenBottom) << "no sky under the ground, however far the view goes";
  const DrawnGround &left = groundOf(look, 0), &right = groundOf(look, 1), &wall = groundOf(look, 2),
                    &rock = groundOf(look, 3);
  EXPECT_FLOAT_EQ(left.lo.y, look.floorY);
  EXPECT_FLOAT_EQ(right.lo.y, look.floorY);
  EXPECT_LT(left.lo.x, -kSeenSide) << "the outer bank goes on past what the camera can show";
  EXPECT_GT(right.hi.x, kSeenSide) << "the right bank goes on under and past the wall";
  EXPECT_FLOAT_EQ(left.hi.x, -4.0f) << "the inner edges stay where the level has them";
  EXPECT_FLOAT_EQ(right.lo.x, 4.0f);
  EXPECT_FLOAT_EQ(wall.lo.y, 0.0f) << "the wall stands on the bank rather than reaching down";
  EXPECT_EQ(wall.surface, GroundSurface::Rock);
  EXPECT_FLOAT_EQ(rock.lo.y, look.floorY) << "the rock stands in the water down to the floor";
  EXPECT_EQ(rock.surface, GroundSurface::Rock);
  EXPECT_EQ(left.surface, GroundSurface::Grass);
  EXPECT_TRUE(left.rimRight) << "the cliff face over the gap is drawn";
  EXPECT_FALSE(left.rimLeft) << "the side past the view has no face";
  EXPECT_EQ(look.finishes.size(), 1u);
}

TEST(WorldLookPlan, WaterFillsTheGapFromItsWaterlineToTheFloorAndMeetsTheBanks) {
  const app::WorldLook look = app::planWorldLook(kFirstLevel);
  ASSERT_EQ(look.water.size(), 1u);
  const DrawnWater& w = look.water[0];
  EXPECT_FLOAT_EQ(w.hi.y, -5.0f) << "the waterline is the top of the death area";
  EXPECT_FLOAT_EQ(w.lo.y, look.floorY) << "no sky below the area's own bottom";
  EXPECT_TRUE(w.meetsLeftBank);
  EXPECT_TRUE(w.meetsRightBank);
  EXPECT_FLOAT_EQ(w.shownLoX, -4.0f);
  EXPECT_FLOAT_EQ(w.shownHiX, 4.0f);
  EXPECT_LT(w.lo.x, -4.0f) << "the body runs in under the bank, so no seam shows";
  EXPECT_GT(w.hi.x, 4.0f);
}

TEST(WorldLookPlan, WaterLayoutsOfTheEpisode) {
  struct Case {
    const char* name;
    std::vector<WorldShape> shapes;
    std::size_t bodies;
    float shownLo, shownHi;  // of the first body
    bool meetsLeft, meetsRight;
  };
  const std::vector<Case> cases = {
      // A narrower death area than the gap: the water still reaches both banks.
      {"area short of the banks",
       {box(K::Ground, -18, -6, -6, 0), box(K::Ground, 6, -6, 18, 0), box(K::Water, -5, -9, 5, -7)},
       1, -6, 6, true, true},
      // Two rivers at one level over a rock under the water are one body.
      {"rivers over a drowned rock",
       {box(K::Ground, -20, -6, -8, 0), box(K::Ground, 8, -6, 20, 0), box(K::Ground, -1, -7, 1, -2),
        box(K::Water, -8, -10, -1, -0.8f), box(K::Water, 1, -10, 8, -0.8f)},
       1, -8, 8, true, true},
      // An island rising out of the water parts it in two, each meeting the island.
      {"an island between two gaps",
       {box(K::Ground, -16, -6, -7, 0), box(K::Ground, -2, -6, 2, 0), box(K::Ground, 14, -6, 23, 0),
        box(K::Water, -7, -9, -2, -7), box(K::Water, 2, -9, 14, -7)},
       2, -7, -2, true, true},
      // Water far from any ground stays as the level has it.
      {"no bank near", {box(K::Ground, -30, -6, -20, 0), box(K::Water, -5, -9, 5, -7)}, 1, -5, 5, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const app::WorldLook look = app::planWorldLook(c.shapes);
    ASSERT_EQ(look.water.size(), c.bodies);
    const DrawnWater& w = look.water[0];
    EXPECT_FLOAT_EQ(w.shownLoX, c.shownLo);
    EXPECT_FLOAT_EQ(w.shownHiX, c.shownHi);
    EXPECT_EQ(w.meetsLeftBank, c.meetsLeft);
    EXPECT_EQ(w.meetsRightBank, c.meetsRight);
    EXPECT_FLOAT_EQ(w.lo.y, look.floorY);
  }
}

TEST(WorldLookPlan, LedgesFloatRocksUnderWaterAreRockAndAnIslandIsGrass) {
  const std::vector<WorldShape> shapes = {
      box(K::Ground, -18, -8, -6, 0),  box(K::Ground, 6, -8, 18, 0),  box(K::Ground, -9, 4, -6, 5),
      box(K::Ground, -1, -7, 1, -2),   box(K::Ground, 2, -6, 5.5f, 0), box(K::Water, -6, -11, 2, -0.8f),
      box(K::Rapids, -5, -9, 5, -0.5f),
  };
  const app::WorldLook look = app::planWorldLook(shapes);
  const DrawnGround &ledge = groundOf(look, 2), &drowned = groundOf(look, 3), &island = groundOf(look, 4);
  EXPECT_FLOAT_EQ(ledge.lo.y, 4.0f) << "a ledge over the bank keeps its own underside";
  EXPECT_EQ(ledge.surface, GroundSurface::Rock);
  EXPECT_EQ(drowned.surface, GroundSurface::Rock) << "no grass grows under the waterline";
  EXPECT_EQ(island.surface, GroundSurface::Grass);
  ASSERT_EQ(look.rapids.size(), 1u);
  EXPECT_EQ(look.rapids[0], 6u);
  ASSERT_EQ(look.crevices.size(), 1u) << "only the dry slit between the island and the right bank";
  EXPECT_FLOAT_EQ(look.crevices[0].lo.x, 5.5f - 0.3f);
}

TEST(WorldLookPlan, ANarrowDrySlitBetweenBanksShowsItsInsideNotTheSky) {
  const std::vector<WorldShape> shapes = {box(K::Ground, 4, -8, 12, 0), box(K::Ground, 12.35f, -8, 22, 0.3f),
                                          box(K::Water, -4, -8, 4, -6)};
  const app::WorldLook look = app::planWorldLook(shapes);
  ASSERT_EQ(look.crevices.size(), 1u);
  EXPECT_LT(look.crevices[0].lo.x, 12.0f);
  EXPECT_GT(look.crevices[0].hi.x, 12.35f);
  EXPECT_FLOAT_EQ(look.crevices[0].lo.y, look.floorY);
  EXPECT_LT(look.crevices[0].hi.y, 0.0f) << "below the lower lip, so the slit still reads as open";
}

TEST(WorldLookPlan, TheGroundGrainTilesWithoutASeamAndTheMeshesCoverWhatIsDrawn) {
  const auto& t = app::groundTexture();
  ASSERT_TRUE(t);
  ASSERT_EQ(t->width(), t->height());
  int edges = 0, spread = 0;
  for (int y = 0; y < t->height(); ++y) {
    const int a = t->pixel(0, y).r, b = t->pixel(t->width() - 1, y).r;
    edges += std::abs(a - b);
    spread = std::max(spread, std::abs(a - t->pixel(t->width() / 2, y).r));
  }
  EXPECT_LT(edges / t->height(), 16) << "opposite edges are close: the lattice wraps";
  EXPECT_GT(spread, 8) << "it has a grain at all";
  const app::WorldLook look = app::planWorldLook(kFirstLevel);
  // Every vertex of a ground mesh lies in the drawn ground, and the mesh spans it.
  for (const DrawnGround& g : look.ground) {
    const auto m = app::groundMesh(g);
    ASSERT_FALSE(m->vertices.empty());
    float lo = 1e9f, hi = -1e9f;
    for (const auto& v : m->vertices) {
      EXPECT_GE(v.x, g.lo.x - 1e-3f);
      EXPECT_LE(v.x, g.hi.x + 1e-3f);
      lo = std::min(lo, v.y);
      hi = std::max(hi, v.y);
    }
    EXPECT_FLOAT_EQ(lo, g.lo.y);
    EXPECT_FLOAT_EQ(hi, g.hi.y);
    EXPECT_EQ(m->uv.size(), m->vertices.size());
  }
}

// ---- the rendered level --------------------------------------------------------------------

class LevelWorldLookTest : public app::testing::LevelSceneTest {
 protected:
  virtual app::testing::LevelSceneOptions options() const { return {}; }
  void SetUp() override {
    EngineTest::SetUp();
    bootToMainMenu(options());
    enterLevelFromMenu();
    camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
  }
  engine::Color32 at(const std::shared_ptr<engine::Texture2D>& shot, engine::Vec2 plane) const {
    const engine::Vec3 s = Vt::GameSDK::Cursor::ConstructionPlane::PlaneToScreenPosition(camera, plane);
    return shot->pixel(static_cast<int>(s.x), shot->height() - static_cast<int>(s.y));
  }
  static std::string rgb(engine::Color32 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
  }
  // The world alone, at the screen's size the camera frames: the interface moves with its own
  // layout and may lie over any spot.
  static std::shared_ptr<engine::Texture2D> worldShot() {
    std::vector<engine::ui::Canvas*> hidden;
    for (auto* c : engine::findObjectsOfType<engine::ui::Canvas>())
      if (c->enabled()) {
        c->setEnabled(false);
        hidden.push_back(c);
      }
    auto shot = engine::ui::renderCanvases(engine::Screen::width(), engine::Screen::height());
    for (auto* c : hidden) c->setEnabled(true);
    return shot;
  }
  static bool watery(engine::Color32 c) { return c.b > c.r + 40 && c.b > c.g; }
  engine::Camera* camera = nullptr;
};

TEST_F(LevelWorldLookTest, TheWaterMeetsTheBanksAndGoesOnBelowTheDeathArea) {
  auto shot = worldShot();
  ASSERT_TRUE(shot);
  if (const char* out = std::getenv("LEVEL_LOOK_SHOT")) shot->savePng(out);
  // The first level: banks' inner edges at x = -4 and 4, the waterline at -5, the death area
  // down to -7, the rock from -1 to 1.
  for (float x : {-3.9f, 3.9f, -2.5f}) {
    SCOPED_TRACE(x);
    const engine::Color32 water = at(shot, {x, -5.6f}), deep = at(shot, {x, -7.8f});
    EXPECT_TRUE(watery(water)) << rgb(water);
    EXPECT_TRUE(watery(deep)) << "below the death area's bottom: " << rgb(deep);
  }
  for (float x : {-4.3f, 4.3f}) {
    const engine::Color32 bank = at(shot, {x, -5.6f});
    EXPECT_FALSE(watery(bank)) << "the bank in front of the water at " << x << ": " << rgb(bank);
    EXPECT_GT(bank.r, bank.b) << "soil";
  }
  // The surface line is brighter than the water just under it. It is a few hundredths of a unit
  // thick, so a pixel or two at the camera's zoom: the brightest row where it falls.
  engine::Color32 line = at(shot, {-2.5f, -5.03f});
  const engine::Vec3 top = Vt::GameSDK::Cursor::ConstructionPlane::PlaneToScreenPosition(camera, {-2.5f, -5.0f}),
                     foot = Vt::GameSDK::Cursor::ConstructionPlane::PlaneToScreenPosition(camera, {-2.5f, -5.07f});
  for (int y = static_cast<int>(foot.y) - 1; y <= static_cast<int>(top.y) + 1; ++y) {
    const engine::Color32 c = shot->pixel(static_cast<int>(top.x), shot->height() - y);
    if (c.r + c.g + c.b > line.r + line.g + line.b) line = c;
  }
  const engine::Color32 under = at(shot, {-2.5f, -5.5f});
  EXPECT_GT(line.r + line.g + line.b, under.r + under.g + under.b + 60) << rgb(line) << " over " << rgb(under);
  // Grass on top of the bank, soil below it.
  const engine::Color32 grass = at(shot, {-6.5f, -0.08f}), soil = at(shot, {-6.5f, -2.0f});
  EXPECT_GT(grass.g, grass.r + 20) << rgb(grass);
  EXPECT_GT(soil.r, soil.g) << rgb(soil);
}

TEST_F(LevelWorldLookTest, TheGridShowsWhileBuildingAndHidesWhileTheRunGoes) {
  auto* gridKeeper = engine::findObjectOfType<app::LevelBuildGrid>();
  ASSERT_TRUE(gridKeeper && gridKeeper->grid);
  engine::Renderer* grid = gridKeeper->grid.get();
  EXPECT_TRUE(grid->enabled());
  // It draws over the ground: a grid line across the soil changes the soil's pixel.
  const engine::Vec2 onLine{-7.0f, -2.5f}, offLine{-7.5f, -2.5f};
  auto building = worldShot();
  click({app::kModeButtonX, app::kHudY});
  step(3);
  ASSERT_TRUE(states && states->isSet(app::kIngameLayer, app::kSimulateMode));
  EXPECT_FALSE(grid->enabled());
  auto running = worldShot();
  ASSERT_TRUE(building && running);
  // The line is a pixel wide: the largest change within a pixel of where it falls.
  const engine::Vec3 s = Vt::GameSDK::Cursor::ConstructionPlane::PlaneToScreenPosition(camera, onLine);
  int most = 0;
  for (int dx = -1; dx <= 1; ++dx) {
    const int x = static_cast<int>(s.x) + dx, y = building->height() - static_cast<int>(s.y);
    const engine::Color32 b = building->pixel(x, y), r = running->pixel(x, y);
    most = std::max(most, std::abs(b.r - r.r) + std::abs(b.g - r.g) + std::abs(b.b - r.b));
  }
  EXPECT_GT(most, 6) << "a grid line over the soil while building, none in the run";
  const engine::Color32 b2 = at(building, offLine), r2 = at(running, offLine);
  EXPECT_EQ(rgb(b2), rgb(r2)) << "between the lines the ground is the same";
  // Back to building: the grid again.
  click({app::kModeButtonX, app::kHudY});
  step(3);
  EXPECT_TRUE(grid->enabled());
}

// The rapids' level, opened through the menu's Play.
class LevelRapidsLookTest : public LevelWorldLookTest {
 protected:
  app::testing::LevelSceneOptions options() const override {
    app::testing::LevelSceneOptions o;
    o.levels = {{"Meadow_05.json", "Sandbox_01"}};
    return o;
  }
};

TEST_F(LevelRapidsLookTest, TheRapidsStayWhiteWaterApartFromTheRiverAndTheGap) {
  auto shot = worldShot();
  ASSERT_TRUE(shot);
  if (const char* out = std::getenv("LEVEL_LOOK_SHOT")) shot->savePng(out);
  // Rapids from x -5 to 5 down from -0.5; the river's line at -7 between the banks at -7 and 7.
  const engine::Color32 rapids = at(shot, {0.3f, -3.0f}), river = at(shot, {6.0f, -7.8f}), gap = at(shot, {6.0f, -3.0f});
  EXPECT_GT(std::min({rapids.r, rapids.g, rapids.b}), 160) << "pale: " << rgb(rapids);
  EXPECT_LT(rapids.b - rapids.r, 50) << "white rather than blue: " << rgb(rapids);
  EXPECT_TRUE(watery(river)) << rgb(river);
  EXPECT_LT(gap.r + gap.g + gap.b, rapids.r + rapids.g + rapids.b - 200) << "the gap beside them is darker: " << rgb(gap);
}

}  // namespace
