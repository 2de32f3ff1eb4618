/*
 * Converts between screen points and the z = 0 building plane, and snaps plane coordinates to the
 * grid. The conversions need only a camera and work without an instance. The rounding reads the
 * spacing from the singleton, and onCreate hands the same value to the grid's material, so a later
 * change to _gridSize moves the rounding but not the drawn grid.
 */
#include "input/plane/construction_plane.h"

#include <cmath>

#include "engine/base/exceptions.h"
#include "engine/base/math/mathf.h"
#include "engine/core/scene_object.h"

namespace Vt::GameSDK::Cursor {

namespace {
const engine::Camera& required(const engine::Camera* camera) {
  if (!camera) throw engine::ArgumentNullError("viewCamera");
  return *camera;
}
}  // namespace

const engine::Plane& ConstructionPlane::Plane() {
  static const engine::Plane plane(engine::Vec3{0, 0, -1}, 0.0f);
  return plane;
}

float ConstructionPlane::GridSize() {
  ConstructionPlane* p = doesInstanceExist();
  return p ? p->_gridSize : 1.0f;
}

bool ConstructionPlane::ScreenToPlanePosition(const engine::Camera* viewCamera, engine::Vec3 position_SS,
                                              engine::Vec2& planePosition) {
  // The camera is checked before planePosition is written, so a throw leaves the caller's value
  // alone.
  const engine::Camera& cam = required(viewCamera);
  const engine::Ray ray = cam.screenPointToRay({position_SS.x, position_SS.y, 0});
  float enter = 0;
  if (!Plane().raycast(ray, enter)) {
    planePosition = {0, 0};
    return false;
  }
  const engine::Vec3 hit = ray.getPoint(enter);
  planePosition = {hit.x, hit.y};
  return true;
}

engine::Vec3 ConstructionPlane::PlaneToScreenPosition(const engine::Camera* viewCamera, engine::Vec2 position_PS) {
  return required(viewCamera).worldToScreenPoint({position_PS.x, position_PS.y, 0});
}

float ConstructionPlane::CeilToGrid(float f) {
  const float g = GridSize();
  // With grid 0.5, 1.2 becomes 2.4 cells, so 3 cells and 1.5; -1.2 goes up to -1.0. FloorToGrid
  // gives 1.0 and -1.5.
  return std::ceil(f / g) * g;
}

float ConstructionPlane::FloorToGrid(float f) {
  const float g = GridSize();
  return std::floor(f / g) * g;
}

float ConstructionPlane::RoundToGrid(float f) {
  const float g = GridSize();
  // With grid 0.5, 1.25 is 2.5 cells and goes to 1.0, while 1.75 is 3.5 cells and goes to 2.0.
  return engine::mathf::roundHalfEven(f / g) * g;
}

engine::Vec2 ConstructionPlane::AlignToGrid(engine::Vec2 p) { return {RoundToGrid(p.x), RoundToGrid(p.y)}; }

engine::Renderer* ConstructionPlane::resolvePlaneRenderer() {
  if (planeRenderer) return planeRenderer.get();
  if (auto* r = sceneObject().getComponent<engine::Renderer>()) return r;
  return sceneObject().getComponentInChildren<engine::Renderer>(true);
}

void ConstructionPlane::onCreate() {
  SingletonHostBehaviour::onCreate();
  // Without a renderer only the drawing lacks the value; the rounding still uses it.
  engine::Renderer* r = resolvePlaneRenderer();
  if (!r) return;
  if (!r->sharedMaterial) r->sharedMaterial = std::make_shared<engine::Material>("ConstructionGrid");
  // Written to the shared material, so other renderers holding the same one get this spacing too.
  r->sharedMaterial->setFloat(kGridSizeProperty, _gridSize);
}

void ConstructionPlane::reflect(engine::TypeBuilder<ConstructionPlane>& t) {
  t.field("_gridSize", &ConstructionPlane::_gridSize);
  t.field("planeRenderer", &ConstructionPlane::planeRenderer);
}

}  // namespace Vt::GameSDK::Cursor
