#include "app/level_world_look.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace app {

namespace {

using engine::Color;
using engine::Vec2;

constexpr float kEps = 0.01f;

float overlapX(Vec2 aLo, Vec2 aHi, Vec2 bLo, Vec2 bHi) { return std::min(aHi.x, bHi.x) - std::max(aLo.x, bLo.x); }
float overlapY(Vec2 aLo, Vec2 aHi, Vec2 bLo, Vec2 bHi) { return std::min(aHi.y, bHi.y) - std::max(aLo.y, bLo.y); }

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A small integer hash, so every level draws the same grass and grain every time.
std::uint32_t hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
float hash01(std::int32_t a, std::int32_t b = 0) {
  return static_cast<float>(hash(static_cast<std::uint32_t>(a) * 73856093U ^ static_cast<std::uint32_t>(b) * 19349663U) &
                            0xffffU) /
         65535.0f;
}

void addQuad(engine::Mesh& m, Vec2 lo, Vec2 hi, Color bottom, Color top) {
  const int base = static_cast<int>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {{lo.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}});
  m.colors.insert(m.colors.end(), {bottom, top, top, bottom});
  for (int k : {0, 1, 2, 0, 2, 3}) m.triangles.push_back(base + k);
}

void addTriangle(engine::Mesh& m, Vec2 a, Vec2 b, Vec2 c, Color ca, Color cb, Color cc) {
  const int base = static_cast<int>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {{a.x, a.y, 0}, {b.x, b.y, 0}, {c.x, c.y, 0}});
  m.colors.insert(m.colors.end(), {ca, cb, cc});
  for (int k : {0, 1, 2}) m.triangles.push_back(base + k);
}

// A ground shape under the water's line: it stands in the water rather than holding it.
bool risesAbove(const WorldShape& g, float waterline) { return g.hi.y > waterline + kEps; }

}  // namespace

WorldLook planWorldLook(std::span<const WorldShape> shapes, const WorldLookOptions& o) {
  WorldLook look;
  float minY = std::numeric_limits<float>::max();
  float minX = std::numeric_limits<float>::max(), maxX = std::numeric_limits<float>::lowest();
  for (const WorldShape& s : shapes) {
    if (s.kind != WorldShapeKind::Ground && s.kind != WorldShapeKind::Water) continue;
    minY = std::min(minY, s.lo.y);
    if (s.kind == WorldShapeKind::Ground) {
      minX = std::min(minX, s.lo.x);
      maxX = std::max(maxX, s.hi.x);
    }
  }
  if (minY == std::numeric_limits<float>::max()) minY = 0.0f;
  look.floorY = minY - o.floorDepth;

  // First the banks: ground on nothing (it goes on down to the floor), wide enough to stand on.
  std::vector<std::size_t> grounds;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    switch (shapes[i].kind) {
      case WorldShapeKind::Rapids: look.rapids.push_back(i); break;
      case WorldShapeKind::Finish: look.finishes.push_back(i); break;
      case WorldShapeKind::Waypoint: look.waypoints.push_back(i); break;
      case WorldShapeKind::Ground: grounds.push_back(i); break;
      case WorldShapeKind::Water: break;
    }
  }
  auto standsOn = [&](std::size_t i, Vec2 lo, Vec2 hi) {
    return overlapX(shapes[i].lo, shapes[i].hi, lo, hi) > kEps && hi.y <= shapes[i].lo.y + kEps;
  };
  std::vector<DrawnGround> drawn(grounds.size());
  std::vector<bool> reachesFloor(grounds.size(), true);
  for (std::size_t a = 0; a < grounds.size(); ++a)
    for (std::size_t b = 0; b < grounds.size(); ++b)
      if (a != b && standsOn(grounds[a], shapes[grounds[b]].lo, shapes[grounds[b]].hi)) reachesFloor[a] = false;
  auto width = [&](std::size_t a) { return shapes[grounds[a]].hi.x - shapes[grounds[a]].lo.x; };
  // The outermost banks go on past the view; what stands beside them at their top (a wall at
  // the far end) then stands on them.
  std::size_t leftmost = grounds.size(), rightmost = grounds.size();
  for (std::size_t a = 0; a < grounds.size(); ++a) {
    if (!reachesFloor[a] || width(a) < o.minBankWidth - kEps) continue;
    if (leftmost == grounds.size() || shapes[grounds[a]].lo.x < shapes[grounds[leftmost]].lo.x) leftmost = a;
    if (rightmost == grounds.size() || shapes[grounds[a]].hi.x > shapes[grounds[rightmost]].hi.x) rightmost = a;
  }
  for (std::size_t a = 0; a < grounds.size(); ++a) {
    DrawnGround& d = drawn[a];
    d.lo = shapes[grounds[a]].lo;
    d.hi = shapes[grounds[a]].hi;
    d.source = grounds[a];
    if (a == leftmost) {
      d.lo.x = std::min(d.lo.x, minX) - o.sideReach;
      d.rimLeft = false;
    }
    if (a == rightmost) {
      d.hi.x = std::max(d.hi.x, maxX) + o.sideReach;
      d.rimRight = false;
    }
  }
  for (std::size_t a = 0; a < grounds.size(); ++a)
    for (std::size_t b : {leftmost, rightmost})
      if (b < grounds.size() && a != b && reachesFloor[a] && standsOn(grounds[a], drawn[b].lo, drawn[b].hi))
        reachesFloor[a] = false;

  for (std::size_t a = 0; a < grounds.size(); ++a) {
    const WorldShape& s = shapes[grounds[a]];
    DrawnGround& d = drawn[a];
    bool underWater = false;
    for (std::size_t j = 0; j < shapes.size(); ++j) {
      const WorldShape& t = shapes[j];
      if (j == grounds[a]) continue;
      if (t.kind == WorldShapeKind::Ground) {
        // A neighbour flush against a side hides that face.
        if (overlapY(s.lo, s.hi, t.lo, t.hi) > kEps) {
          if (std::abs(t.hi.x - s.lo.x) < kEps) d.rimLeft = false;
          if (std::abs(t.lo.x - s.hi.x) < kEps) d.rimRight = false;
        }
        // A block lying on all of its top.
        if (std::abs(t.lo.y - s.hi.y) < kEps && t.lo.x <= s.lo.x + kEps && t.hi.x >= s.hi.x - kEps) d.rimTop = false;
      } else if (t.kind == WorldShapeKind::Water && overlapX(s.lo, s.hi, t.lo, t.hi) > kEps && t.hi.y > s.hi.y + kEps) {
        underWater = true;
      }
    }
    // Ground goes on below what the file gives, unless it is a ledge or a wall on other ground.
    if (reachesFloor[a]) d.lo.y = std::min(d.lo.y, look.floorY);
    const bool bank = reachesFloor[a] && width(a) >= o.minBankWidth - kEps && !underWater;
    d.surface = bank ? GroundSurface::Grass : GroundSurface::Rock;
    look.ground.push_back(d);
  }
  // Slits between neighbouring ground down to the floor, with no water in them.
  for (const DrawnGround& a : look.ground)
    for (const DrawnGround& b : look.ground) {
      const float gap = b.lo.x - a.hi.x;
      if (gap <= kEps || gap > o.creviceWidth || a.lo.y > look.floorY + kEps || b.lo.y > look.floorY + kEps) continue;
      bool wet = false;
      for (const WorldShape& t : shapes)
        if (t.kind == WorldShapeKind::Water && t.hi.x > a.hi.x && t.lo.x < b.lo.x) wet = true;
      if (wet) continue;
      DrawnGround c;
      c.lo = {a.hi.x - 0.3f, look.floorY};
      c.hi = {b.lo.x + 0.3f, std::min(a.hi.y, b.hi.y) - 0.3f};
      c.surface = GroundSurface::Grass;
      c.rimLeft = c.rimRight = c.rimTop = false;
      if (c.hi.y > c.lo.y) look.crevices.push_back(c);
    }

  // Water areas at one level with nothing rising between them are one body of water.
  std::vector<std::size_t> waters;
  for (std::size_t i = 0; i < shapes.size(); ++i)
    if (shapes[i].kind == WorldShapeKind::Water) waters.push_back(i);
  std::sort(waters.begin(), waters.end(), [&](std::size_t a, std::size_t b) { return shapes[a].lo.x < shapes[b].lo.x; });
  std::vector<bool> merged(waters.size(), false);
  for (std::size_t a = 0; a < waters.size(); ++a) {
    if (merged[a]) continue;
    const WorldShape& first = shapes[waters[a]];
    Vec2 lo = first.lo, hi = first.hi;
    for (std::size_t b = a + 1; b < waters.size(); ++b) {
      const WorldShape& next = shapes[waters[b]];
      if (merged[b] || std::abs(next.hi.y - hi.y) > 0.05f) continue;
      bool wall = false;
      for (const WorldShape& g : shapes)
        if (g.kind == WorldShapeKind::Ground && g.lo.x < next.lo.x - kEps && g.hi.x > hi.x + kEps && risesAbove(g, hi.y))
          wall = true;
      if (wall) break;
      merged[b] = true;
      hi.x = std::max(hi.x, next.hi.x);
      lo.y = std::min(lo.y, next.lo.y);
    }
    DrawnWater w;
    w.lo = lo;
    w.hi = hi;
    w.source = waters[a];
    w.shownLoX = lo.x;
    w.shownHiX = hi.x;
    // The nearest bank on each side that holds the water (it reaches above the line and down
    // to the bed): the water runs in under it, so no sky shows between them.
    float bestLeft = o.bankGap + kEps, bestRight = o.bankGap + kEps;
    for (const DrawnGround& g : look.ground) {
      const WorldShape& s = shapes[g.source];
      if (s.kind != WorldShapeKind::Ground || !risesAbove(s, hi.y) || g.lo.y > lo.y + kEps) continue;
      if (const float dl = std::abs(g.hi.x - lo.x); dl < bestLeft && g.lo.x < lo.x) {
        bestLeft = dl;
        w.shownLoX = g.hi.x;
        w.meetsLeftBank = true;
      }
      if (const float dr = std::abs(g.lo.x - hi.x); dr < bestRight && g.hi.x > hi.x) {
        bestRight = dr;
        w.shownHiX = g.lo.x;
        w.meetsRightBank = true;
      }
    }
    constexpr float kUnderBank = 0.3f;
    w.lo.x = w.meetsLeftBank ? w.shownLoX - kUnderBank : lo.x;
    w.hi.x = w.meetsRightBank ? w.shownHiX + kUnderBank : hi.x;
    // Deep water: down to the floor, past the area's own bottom.
    w.lo.y = look.floorY;
    look.water.push_back(w);
  }
  return look;
}

// ---- meshes --------------------------------------------------------------------------------

namespace {

constexpr float kCell = 4.0f;  // world units per texture tile

struct GroundColors {
  Color top, deep;
};
GroundColors colorsOf(GroundSurface s) {
  if (s == GroundSurface::Grass) return {{0.56f, 0.41f, 0.27f, 1}, {0.31f, 0.23f, 0.17f, 1}};
  return {{0.60f, 0.58f, 0.55f, 1}, {0.36f, 0.35f, 0.36f, 1}};
}

}  // namespace

std::shared_ptr<engine::Mesh> groundMesh(const DrawnGround& g) {
  auto m = std::make_shared<engine::Mesh>();
  const GroundColors c = colorsOf(g.surface);
  // Darker with depth below the top, over a few units.
  auto shade = [&](float y) { return mix(c.top, c.deep, std::clamp((g.hi.y - y) / 7.0f, 0.0f, 1.0f)); };
  const auto cx0 = static_cast<std::int32_t>(std::floor(g.lo.x / kCell));
  const auto cy0 = static_cast<std::int32_t>(std::floor(g.lo.y / kCell));
  for (std::int32_t cy = cy0; static_cast<float>(cy) * kCell < g.hi.y; ++cy)
    for (std::int32_t cx = cx0; static_cast<float>(cx) * kCell < g.hi.x; ++cx) {
      const float x0 = static_cast<float>(cx) * kCell, y0 = static_cast<float>(cy) * kCell;
      const Vec2 lo{std::max(x0, g.lo.x), std::max(y0, g.lo.y)};
      const Vec2 hi{std::min(x0 + kCell, g.hi.x), std::min(y0 + kCell, g.hi.y)};
      if (hi.x - lo.x < 1e-4f || hi.y - lo.y < 1e-4f) continue;
      // Every other tile mirrored: the grain meets itself at each seam and repeats less.
      auto uv = [&](Vec2 p) {
        float u = (p.x - x0) / kCell, v = (p.y - y0) / kCell;
        if (cx & 1) u = 1.0f - u;
        if (cy & 1) v = 1.0f - v;
        return Vec2{u, v};
      };
      const int base = static_cast<int>(m->vertices.size());
      const Vec2 corners[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
      for (const Vec2& p : corners) {
        m->vertices.push_back({p.x, p.y, 0});
        m->colors.push_back(shade(p.y));
        m->uv.push_back(uv(p));
      }
      for (int k : {0, 1, 2, 0, 2, 3}) m->triangles.push_back(base + k);
    }
  return m;
}

std::shared_ptr<engine::Mesh> groundRimMesh(const DrawnGround& g) {
  auto m = std::make_shared<engine::Mesh>();
  const Color shadow{0.10f, 0.07f, 0.05f, 0.35f}, clear{0.10f, 0.07f, 0.05f, 0.0f};
  // Cliff faces: a shadowed band along the exposed sides.
  constexpr float kFace = 0.22f;
  const float faceTop = g.hi.y - (g.surface == GroundSurface::Grass ? 0.2f : 0.0f);
  if (g.rimLeft) {
    const int base = static_cast<int>(m->vertices.size());
    m->vertices.insert(m->vertices.end(), {{g.lo.x, g.lo.y, 0}, {g.lo.x, faceTop, 0}, {g.lo.x + kFace, faceTop, 0},
                                           {g.lo.x + kFace, g.lo.y, 0}});
    m->colors.insert(m->colors.end(), {shadow, shadow, clear, clear});
    for (int k : {0, 1, 2, 0, 2, 3}) m->triangles.push_back(base + k);
  }
  if (g.rimRight) {
    const int base = static_cast<int>(m->vertices.size());
    m->vertices.insert(m->vertices.end(), {{g.hi.x - kFace, g.lo.y, 0}, {g.hi.x - kFace, faceTop, 0},
                                           {g.hi.x, faceTop, 0}, {g.hi.x, g.lo.y, 0}});
    m->colors.insert(m->colors.end(), {clear, clear, shadow, shadow});
    for (int k : {0, 1, 2, 0, 2, 3}) m->triangles.push_back(base + k);
  }
  if (!g.rimTop) return m;
  if (g.surface == GroundSurface::Rock) {
    // A pale worn edge over a thin shadow.
    addQuad(*m, {g.lo.x, g.hi.y - 0.22f}, {g.hi.x, g.hi.y - 0.08f}, clear, shadow);
    addQuad(*m, {g.lo.x, g.hi.y - 0.08f}, {g.hi.x, g.hi.y}, {0.70f, 0.69f, 0.66f, 1}, {0.80f, 0.79f, 0.75f, 1});
    return m;
  }
  // Grass: a band with a ragged lower edge, a shadow of soil under it and tufts on top. Far
  // out (seen only zoomed out, where such detail is below a pixel) a plain band.
  const Color deep{0.27f, 0.45f, 0.17f, 1}, lit{0.47f, 0.70f, 0.28f, 1}, tuft{0.55f, 0.78f, 0.33f, 1};
  constexpr float kStep = 0.25f, kDetail = 60.0f;
  const float d0 = std::clamp(-kDetail, g.lo.x, g.hi.x), d1 = std::clamp(kDetail, g.lo.x, g.hi.x);
  if (d0 > g.lo.x) addQuad(*m, {g.lo.x, g.hi.y - 0.28f}, {d0, g.hi.y}, deep, lit);
  if (d1 < g.hi.x) addQuad(*m, {d1, g.hi.y - 0.28f}, {g.hi.x, g.hi.y}, deep, lit);
  const float dw = d1 - d0;
  const int steps = dw > 0.0f ? std::max(1, static_cast<int>(std::ceil(dw / kStep))) : 0;
  const auto seed = static_cast<std::int32_t>(std::lround(d0 * 8.0f));
  for (int k = 0; k < steps; ++k) {
    const float x0 = d0 + dw * static_cast<float>(k) / static_cast<float>(steps);
    const float x1 = d0 + dw * static_cast<float>(k + 1) / static_cast<float>(steps);
    const float d0 = 0.22f + 0.14f * hash01(seed + k, 1), d1 = 0.22f + 0.14f * hash01(seed + k + 1, 1);
    // The soil's shadow under the grass.
    const int base = static_cast<int>(m->vertices.size());
    m->vertices.insert(m->vertices.end(), {{x0, g.hi.y - d0 - 0.14f, 0}, {x0, g.hi.y - d0 + 0.02f, 0},
                                           {x1, g.hi.y - d1 + 0.02f, 0}, {x1, g.hi.y - d1 - 0.14f, 0}});
    m->colors.insert(m->colors.end(), {clear, shadow, shadow, clear});
    for (int i : {0, 1, 2, 0, 2, 3}) m->triangles.push_back(base + i);
    const int grass = static_cast<int>(m->vertices.size());
    m->vertices.insert(m->vertices.end(), {{x0, g.hi.y - d0, 0}, {x0, g.hi.y, 0}, {x1, g.hi.y, 0}, {x1, g.hi.y - d1, 0}});
    m->colors.insert(m->colors.end(), {deep, lit, lit, deep});
    for (int i : {0, 1, 2, 0, 2, 3}) m->triangles.push_back(grass + i);
    // A tuft now and then, a little over the edge.
    if (hash01(seed + k, 2) < 0.55f) {
      const float cx = x0 + (x1 - x0) * (0.3f + 0.4f * hash01(seed + k, 3));
      const float h = 0.07f + 0.08f * hash01(seed + k, 4);
      addTriangle(*m, {cx - 0.06f, g.hi.y - 0.02f}, {cx + 0.02f * (hash01(seed + k, 5) - 0.5f), g.hi.y + h},
                  {cx + 0.06f, g.hi.y - 0.02f}, lit, tuft, lit);
    }
  }
  return m;
}

std::shared_ptr<engine::Mesh> waterMesh(const DrawnWater& w) {
  auto m = std::make_shared<engine::Mesh>();
  // Darker with depth over the first units, then the deep colour down to the floor.
  constexpr float kShallow = 7.0f;
  const float mid = std::max(w.lo.y, w.hi.y - kShallow);
  addQuad(*m, {w.lo.x, mid}, w.hi, kWaterDeep, kWaterSurface);
  if (mid > w.lo.y) addQuad(*m, w.lo, {w.hi.x, mid}, kWaterDeep, kWaterDeep);
  return m;
}

std::shared_ptr<engine::Mesh> waterFrontMesh(const WorldLook& look, const DrawnWater& w) {
  auto m = std::make_shared<engine::Mesh>();
  const float lo = w.shownLoX, hi = w.shownHiX, top = w.hi.y;
  // A see-through veil over what stands in the water (a rock), darker with depth; the open
  // water behind needs none, being drawn in these colours already.
  const Color shallow{0.22f, 0.48f, 0.68f, 0.35f}, deep{0.04f, 0.14f, 0.30f, 0.80f};
  constexpr float kShallow = 7.0f;
  const float mid = std::max(w.lo.y, top - kShallow);
  for (const DrawnGround& g : look.ground) {
    const float x0 = std::max(lo, g.lo.x), x1 = std::min(hi, g.hi.x);
    if (x1 - x0 < kEps || g.hi.y <= w.lo.y || g.lo.y >= top) continue;
    const float y1 = std::min(top, g.hi.y), y0 = std::max(w.lo.y, g.lo.y);
    const float m0 = std::clamp(mid, y0, y1);
    auto veil = [&](float y) { return mix(deep, shallow, std::clamp((y - mid) / (top - mid), 0.0f, 1.0f)); };
    addQuad(*m, {x0, m0}, {x1, y1}, veil(m0), veil(y1));
    if (m0 > y0) addQuad(*m, {x0, y0}, {x1, m0}, deep, deep);
  }
  // The surface: a bright line with a softer glint below it.
  addQuad(*m, {lo, top - 0.30f}, {hi, top - 0.10f}, {0.70f, 0.88f, 1.0f, 0.0f}, {0.70f, 0.88f, 1.0f, 0.28f});
  addQuad(*m, {lo, top - 0.07f}, {hi, top}, {0.80f, 0.93f, 1.0f, 0.85f}, {0.92f, 0.98f, 1.0f, 0.95f});
  return m;
}

std::shared_ptr<engine::Mesh> rapidsMesh(const WorldShape& r) {
  auto m = std::make_shared<engine::Mesh>();
  // White water: a pale veil with falling streaks and foam along its top.
  addQuad(*m, r.lo, r.hi, {0.80f, 0.90f, 0.98f, 0.60f}, {0.90f, 0.96f, 1.0f, 0.72f});
  const float w = r.hi.x - r.lo.x, h = r.hi.y - r.lo.y;
  const int streaks = std::max(1, static_cast<int>(w / 0.35f));
  for (int k = 0; k < streaks; ++k) {
    const float x = r.lo.x + w * (static_cast<float>(k) + 0.2f + 0.6f * hash01(k, 7)) / static_cast<float>(streaks);
    const float top = r.hi.y - h * 0.15f * hash01(k, 8), len = h * (0.35f + 0.55f * hash01(k, 9));
    const float half = 0.03f + 0.03f * hash01(k, 10);
    addQuad(*m, {x - half, std::max(r.lo.y, top - len)}, {x + half, top}, {1, 1, 1, 0.0f}, {1, 1, 1, 0.75f});
  }
  addQuad(*m, {r.lo.x, r.hi.y - 0.35f}, {r.hi.x, r.hi.y}, {1, 1, 1, 0.35f}, {1, 1, 1, 0.85f});
  return m;
}

std::shared_ptr<engine::Mesh> areaMesh(const WorldShape& a) {
  auto m = std::make_shared<engine::Mesh>();
  const Color c = a.kind == WorldShapeKind::Waypoint ? Color{0.95f, 0.80f, 0.25f, 0.35f} : Color{0.35f, 0.80f, 0.40f, 0.35f};
  addQuad(*m, a.lo, a.hi, c, c);
  return m;
}

const std::shared_ptr<engine::Texture2D>& groundTexture() {
  static const std::shared_ptr<engine::Texture2D> texture = [] {
    constexpr int kSize = 128;
    auto t = std::make_shared<engine::Texture2D>(kSize, kSize);
    t->setName("GroundGrain");
    // Value noise on a wrapping lattice (three octaves), with scattered pebbles.
    auto lattice = [](int x, int y, int period, int octave) {
      return hash01(((x % period) + period) % period + octave * 1000, ((y % period) + period) % period);
    };
    auto noise = [&](float x, float y, int period, int octave) {
      const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
      const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
      const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
      const float a = lattice(x0, y0, period, octave), b = lattice(x0 + 1, y0, period, octave);
      const float c = lattice(x0, y0 + 1, period, octave), d = lattice(x0 + 1, y0 + 1, period, octave);
      return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
    };
    std::vector<engine::Color32> px(static_cast<std::size_t>(kSize * kSize));
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        float v = 0.50f * noise(fx / 16.0f, fy / 16.0f, kSize / 16, 0) + 0.30f * noise(fx / 6.4f, fy / 6.4f, 20, 1) +
                  0.20f * noise(fx / 2.0f, fy / 2.0f, kSize / 2, 2);
        // Faint layering along the ground.
        v += 0.08f * std::sin(fy * 0.35f + 2.0f * noise(fx / 32.0f, fy / 32.0f, kSize / 32, 3));
        const float g = std::clamp(0.78f + 0.32f * (v - 0.5f), 0.55f, 1.0f);
        const auto c = static_cast<std::uint8_t>(std::lround(g * 255.0f));
        px[static_cast<std::size_t>(y * kSize + x)] = {c, c, c, 255};
      }
    for (int k = 0; k < 40; ++k) {
      const int cx = static_cast<int>(hash01(k, 20) * kSize), cy = static_cast<int>(hash01(k, 21) * kSize);
      const int r = 1 + static_cast<int>(hash01(k, 22) * 3.0f);
      const bool light = hash01(k, 23) < 0.5f;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r - 1; dx <= r + 1; ++dx) {
          if (dx * dx * r * r + dy * dy * (r + 1) * (r + 1) > r * r * (r + 1) * (r + 1)) continue;
          const int x = ((cx + dx) % kSize + kSize) % kSize, y = ((cy + dy) % kSize + kSize) % kSize;
          engine::Color32& p = px[static_cast<std::size_t>(y * kSize + x)];
          const int shift = light ? 28 : -34;
          const auto c = static_cast<std::uint8_t>(std::clamp(static_cast<int>(p.r) + shift, 0, 255));
          p = {c, c, c, 255};
        }
    }
    t->setPixels(std::move(px));
    return t;
  }();
  return texture;
}

namespace {
// A broken crest over the far side of a gap, so its top is no ruler line.
std::shared_ptr<engine::Mesh> gapCrestMesh(const DrawnGround& g) {
  auto m = std::make_shared<engine::Mesh>();
  const Color base{0.30f, 0.24f, 0.19f, 1}, crest{0.40f, 0.33f, 0.26f, 1};
  constexpr float kStep = 0.6f;
  const int steps = std::max(1, static_cast<int>(std::ceil((g.hi.x - g.lo.x) / kStep)));
  const auto seed = static_cast<std::int32_t>(std::lround(g.lo.x * 4.0f));
  auto heightAt = [&](int k) { return 0.15f + 0.9f * hash01(seed + k, 11) * (0.5f + 0.5f * hash01((seed + k) / 3, 12)); };
  for (int k = 0; k < steps; ++k) {
    const float x0 = g.lo.x + kStep * static_cast<float>(k), x1 = std::min(g.hi.x, x0 + kStep);
    const int base0 = static_cast<int>(m->vertices.size());
    m->vertices.insert(m->vertices.end(), {{x0, g.hi.y - 0.05f, 0}, {x0, g.hi.y + heightAt(k), 0},
                                           {x1, g.hi.y + heightAt(k + 1), 0}, {x1, g.hi.y - 0.05f, 0}});
    m->colors.insert(m->colors.end(), {base, crest, crest, base});
    for (int i : {0, 1, 2, 0, 2, 3}) m->triangles.push_back(base0 + i);
  }
  return m;
}
}  // namespace

float gapBackTop(const WorldLook& look, const DrawnWater& w) {
  // The lower of the banks the water meets, or the waterline when it meets none.
  float top = std::numeric_limits<float>::max();
  for (const DrawnGround& g : look.ground) {
    if (g.surface != GroundSurface::Grass) continue;  // a rock in the gap is no bank
    if (w.meetsLeftBank && std::abs(g.hi.x - w.shownLoX) < kEps && g.lo.x < w.shownLoX) top = std::min(top, g.hi.y);
    if (w.meetsRightBank && std::abs(g.lo.x - w.shownHiX) < kEps && g.hi.x > w.shownHiX) top = std::min(top, g.hi.y);
  }
  if (top == std::numeric_limits<float>::max()) return w.hi.y;
  return top - kGapBackDrop;
}

void addWorldLookRenderers(engine::Transform& parent, std::span<const WorldShape> shapes) {
  const WorldLook look = planWorldLook(shapes);
  static const auto groundMaterial = [] {
    auto m = std::make_shared<engine::Material>();
    m->mainTexture = groundTexture();
    return m;
  }();
  static const auto gapBackMaterial = [] {
    auto m = std::make_shared<engine::Material>();
    m->mainTexture = groundTexture();
    m->color = {0.52f, 0.52f, 0.60f, 1.0f};  // cooler and darker than the banks in front
    return m;
  }();
  auto add = [&](const char* name, std::shared_ptr<engine::Mesh> mesh, int order, bool textured) -> engine::MeshRenderer& {
    auto& o = engine::SceneObject::create(name, &parent);
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = std::move(mesh);
    r.sortingOrder = order;
    if (textured) r.sharedMaterial = groundMaterial;
    return r;
  };
  // Behind the ground: the areas and the water bodies; in front of it: the water's see-through
  // front and the rapids; the grid (3) and the bridge (5) come after.
  for (std::size_t i : look.finishes) add("FinishArea", areaMesh(shapes[i]), kWorldAreaOrder, false);
  for (std::size_t i : look.waypoints) add("WaypointArea", areaMesh(shapes[i]), kWorldAreaOrder, false);
  for (const DrawnGround& c : look.crevices) add("Crevice", groundMesh(c), kWorldGapBackOrder, true).sharedMaterial = gapBackMaterial;
  for (const DrawnWater& w : look.water) {
    // The far side of the gap: a dim rock face a little behind the plane, below the banks' tops.
    DrawnGround back;
    back.lo = {w.shownLoX - 3.0f, w.hi.y - 0.5f};  // the water hides what lies lower
    back.hi = {w.shownHiX + 3.0f, gapBackTop(look, w)};
    back.surface = GroundSurface::Grass;  // soil, darkened by its material
    back.rimLeft = back.rimRight = back.rimTop = false;
    if (back.hi.y > w.hi.y) {
      auto& face = add("GapBack", groundMesh(back), kWorldGapBackOrder, true);
      face.sharedMaterial = gapBackMaterial;
      face.transform().setLocalPosition({0.0f, 0.0f, kGapBackDepth});
      add("GapBackRim", gapCrestMesh(back), kWorldGapBackOrder, false)
          .transform()
          .setLocalPosition({0.0f, 0.0f, kGapBackDepth});
    }
    add("Water", waterMesh(w), kWorldWaterOrder, false);
  }
  for (const DrawnGround& g : look.ground) {
    add("Ground", groundMesh(g), kWorldGroundOrder, true);
    add("GroundRim", groundRimMesh(g), kWorldGroundOrder, false);
  }
  for (const DrawnWater& w : look.water) add("WaterFront", waterFrontMesh(look, w), kWorldWaterFrontOrder, false);
  for (std::size_t i : look.rapids) add("Rapids", rapidsMesh(shapes[i]), kWorldWaterFrontOrder, false);
}

}  // namespace app
