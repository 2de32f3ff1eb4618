// How a level's blocks and areas look in the side view: the ground as textured shapes with a
// grass or rock rim that reach down to a floor and out past the view, water that fills each
// gap from its waterline down to the floor and meets the banks, pale rapids over it, and the
// finish and waypoint areas as faint boxes. Drawing only: the colliders keep the file's sizes.
#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/vec2.h"
#include "engine/render/mesh.h"
#include "engine/render/texture_2d.h"

namespace engine {
class Transform;
}

namespace app {

// What a level shape is to the eye.
enum class WorldShapeKind { Ground, Water, Rapids, Finish, Waypoint };

struct WorldShape {
  WorldShapeKind kind = WorldShapeKind::Ground;
  engine::Vec2 lo, hi;  // the level file's box
};

enum class GroundSurface { Grass, Rock };

struct DrawnGround {
  engine::Vec2 lo, hi;         // as drawn (reaching the floor and past the view where it should)
  std::size_t source = 0;      // index into the shapes
  GroundSurface surface = GroundSurface::Grass;
  bool rimTop = true;          // nothing stands on its top edge
  bool rimLeft = true, rimRight = true;  // an exposed cliff face on that side
};

struct DrawnWater {
  engine::Vec2 lo, hi;     // the body: from the waterline down to the floor, under the banks it meets
  float shownLoX = 0.0f;   // the part between the banks (a rock standing in it shows under water)
  float shownHiX = 0.0f;
  std::size_t source = 0;
  bool meetsLeftBank = false, meetsRightBank = false;
};

struct WorldLookOptions {
  // How far below the lowest shape the ground and the water reach, and how far the outermost
  // ground reaches sideways: past anything the camera shows, zoomed out at a region's edge.
  float floorDepth = 40.0f;
  float sideReach = 90.0f;
  // A bank this close to a water area's side is met by the water.
  float bankGap = 1.5f;
  // Dry gaps up to this wide between ground that reaches the floor show a dim inside.
  float creviceWidth = 1.5f;
  // Narrower ground that reaches the floor is a rock, not a bank.
  float minBankWidth = 3.0f;
};

struct WorldLook {
  float floorY = 0.0f;
  std::vector<DrawnGround> ground;  // the level's blocks
  std::vector<DrawnWater> water;
  // Narrow dry slits between ground that reaches the floor: their dim inside, behind.
  std::vector<DrawnGround> crevices;
  std::vector<std::size_t> rapids, finishes, waypoints;  // indexes into the shapes
};

// Lays the shapes out as drawn.
[[nodiscard]] WorldLook planWorldLook(std::span<const WorldShape> shapes, const WorldLookOptions& options = {});

// The meshes (plane z = 0) the level view draws; the ground ones go with `groundTexture()`.
[[nodiscard]] std::shared_ptr<engine::Mesh> groundMesh(const DrawnGround& ground);
[[nodiscard]] std::shared_ptr<engine::Mesh> groundRimMesh(const DrawnGround& ground);
[[nodiscard]] std::shared_ptr<engine::Mesh> waterMesh(const DrawnWater& water);
// The see-through front of the water over whatever ground stands in it, with its surface line.
[[nodiscard]] std::shared_ptr<engine::Mesh> waterFrontMesh(const WorldLook& look, const DrawnWater& water);
[[nodiscard]] std::shared_ptr<engine::Mesh> rapidsMesh(const WorldShape& rapids);
[[nodiscard]] std::shared_ptr<engine::Mesh> areaMesh(const WorldShape& area);

// A tileable grain of soil and stone (grey, tinted by the vertex colours), made once.
[[nodiscard]] const std::shared_ptr<engine::Texture2D>& groundTexture();

// Sorting orders of the look's parts (the bridge draws at 5, the figures at 6, props at 7).
inline constexpr int kWorldGapBackOrder = -17;  // over the backdrop's tree line
inline constexpr int kWorldAreaOrder = 0;
inline constexpr int kWorldWaterOrder = 0;
inline constexpr int kWorldGroundOrder = 1;
inline constexpr int kWorldWaterFrontOrder = 2;
inline constexpr int kWorldGridOrder = 3;

// The far side of a gap stands this far behind the plane and this far below the banks' tops.
inline constexpr float kGapBackDepth = 1.5f;
inline constexpr float kGapBackDrop = 1.5f;
// The top of the far side of the gap the water fills (its waterline when it meets no bank).
[[nodiscard]] float gapBackTop(const WorldLook& look, const DrawnWater& water);

// Makes the look's renderers under `parent`, one child object per drawn part.
void addWorldLookRenderers(engine::Transform& parent, std::span<const WorldShape> shapes);

// The water's colours (the surface, the deep), for the render checks.
inline constexpr engine::Color kWaterSurface{0.24f, 0.52f, 0.72f, 1.0f};
inline constexpr engine::Color kWaterDeep{0.05f, 0.16f, 0.34f, 1.0f};

}  // namespace app
