/*
 * Assembles a complete construction view in code: a camera with its mover, a cursor, a grid plane
 * and a cursor marker, all under one root. The root stays inactive while components are added,
 * wired to each other and given values from the options, and is activated as the last step. The
 * returned struct gives the caller direct pointers to the main parts.
 */
#include "input/view/construction_view.h"

#include <cmath>
#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/states/state_manager.h"
#include "input/camera/camera_distance_object_scaler.h"
#include "input/camera/camera_settings.h"
#include "input/cursor/cursor_position_manipulator_base.h"
#include "input/cursor/grid_cursor_snapper.h"
#include "input/cursor/selectable_element_root_binding.h"
#include "input/manipulation/pointer_over_ui_manipulator.h"
#include "input/view/construction_view_input.h"

namespace Vt::GameSDK {

namespace {

// A square ring with a dot: readable over the grid at any zoom.
std::shared_ptr<engine::Mesh> markerMesh(engine::Color c) {
  // Each quad appends four vertices of its own, so its indices are offset by the vertices already
  // present: the second quad starts at 4 and adds 4, 5, 6, 4, 6, 7. Colours are added four at a
  // time to keep one per vertex.
  auto m = std::make_shared<engine::Mesh>();
  auto quad = [&](float x0, float y0, float x1, float y1) {
    const int base = static_cast<int>(m->vertices.size());
    m->vertices.insert(m->vertices.end(), {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
    m->colors.insert(m->colors.end(), 4, c);
    for (int i : {0, 1, 2, 0, 2, 3}) m->triangles.push_back(base + i);
  };
  const float r = 0.3f, w = 0.07f, dot = 0.07f;
  quad(-r, -r, r, -r + w);
  quad(-r, r - w, r, r);
  // The side bars run only between the top and bottom bars, from -0.23 to 0.23, so the corners are
  // not drawn twice.
  quad(-r, -r + w, -r + w, r - w);
  quad(r - w, -r + w, r, r - w);
  quad(-dot, -dot, dot, dot);
  return m;
}

}  // namespace

// The pointers in the result do not own anything; they refer to objects in the scene and are valid
// only as long as those exist.
ConstructionView buildConstructionView(engine::SceneBuilder& b, const ConstructionViewOptions& o) {
  ConstructionView v;
  engine::SceneObject& root = b.create("ConstructionView");
  v.root = &root;
  // Built inactive, so every component starts with its settings in place.
  root.setActive(false);
  root.addComponent<Vt::Essentials::HierarchyServicesProvider>();
  if (o.withStateManager) root.addComponent<Vt::Essentials::StateManager>();

  engine::SceneObject& camObj = b.create("ViewCamera", &root.transform());
  camObj.setTag("MainCamera");
  v.camera = &camObj.addComponent<engine::Camera>();
  v.camera->backgroundColor = o.background;
  v.camera->nearClipPlane = 0.3f;
  v.camera->farClipPlane = 1000.0f;

  engine::SceneObject& cameraRig = b.create("CameraMover", &root.transform());
  v.mover = &cameraRig.addComponent<CameraMovement2D::CameraMover>();
  v.mover->_viewCamera = v.camera;
  // A constant curve, so the field of view does not change with the camera distance.
  v.mover->distanceFOVEvaluation = engine::AnimationCurve::constant(0, 1, o.fieldOfView);
  // The rectangle is built from its minimum corner, while the options give the centre: centre (10,
  // 5) with size (20, 10) starts at (0, 0).
  v.mover->setPredefinedCameraRegion(engine::Rect(o.regionCentre - o.regionSize * 0.5f, o.regionSize));
  v.mover->setMinDistanceFromPlane(o.minDistance);
  v.mover->setMaxDistanceFromPlane(o.maxDistance);
  v.mover->setCameraDistance(o.startDistance);
  v.movement = &cameraRig.addComponent<CameraMovement2D::CameraMovement>();
  // Holds the same region and distance limits as the mover above; a change to one set must be made
  // to the other, or the two disagree.
  auto& settings = cameraRig.addComponent<CameraSettings>();
  settings._cameraRectSize = o.regionSize;
  settings._cameraRectPosition = o.regionCentre;
  settings._minDistanceFromPlane = o.minDistance;
  settings._maxDistanceFromPlane = o.maxDistance;
  v.smoothPan = &cameraRig.addComponent<SmoothCameraPan>();

  engine::SceneObject& cursorObj = b.create("Cursor", &root.transform());
  v.cursor = &cursorObj.addComponent<Cursor::CursorPosition>();
  cursorObj.addComponent<Cursor::CursorPositionManipulator_ClampToScreen>();
  cursorObj.addComponent<SelectableElementRootBinding>();
  v.snapper = &cursorObj.addComponent<Cursor::CursorPositionSnapper>();
  // The snapper uses the same camera as the mover, so the cursor and the visible view share one
  // projection.
  v.snapper->cursorCamera = v.camera;
  cursorObj.addComponent<Cursor::GridCursorSnapper>()._priority = -1000;  // the fallback below element snappers
  cursorObj.addComponent<PointerOverUIManipulator>();
  if (o.withInput) cursorObj.addComponent<ConstructionViewInput>();

  engine::SceneObject& planeObj = b.create("ConstructionPlane", &root.transform());
  auto& grid = planeObj.addComponent<engine::GridRenderer>();
  // The grid takes its spacing from the property named by the plane's own constant, so the two
  // sides must keep using the same name.
  grid.spacingProperty = Cursor::ConstructionPlane::kGridSizeProperty;
  grid.sharedMaterial = std::make_shared<engine::Material>("ConstructionGrid");
  grid.color = o.gridColor;
  grid.majorColor = o.gridMajorColor;
  grid.majorEvery = 5;
  grid.sortingLayer = -100;  // under everything built on the plane
  v.plane = &planeObj.addComponent<Cursor::ConstructionPlane>();
  v.plane->_gridSize = o.gridSize;
  // The plane refers to the renderer on its own object, which is why the grid is added first.
  v.plane->planeRenderer = &grid;

  engine::SceneObject& marker = b.create("CursorMarker", &root.transform());
  auto& markerRenderer = marker.addComponent<engine::MeshRenderer>();
  markerRenderer.mesh = markerMesh(o.markerColor);
  markerRenderer.sortingLayer = 100;  // over the construction
  marker.addComponent<Cursor::CursorMover>();
  marker.addComponent<CameraMovement2D::CameraDistanceObjectScaler>();
  v.cursorMarker = &marker;

  // Must come after all the setup: a component added or configured below this line would start
  // without its settings.
  root.setActive(true);
  return v;
}

}  // namespace Vt::GameSDK
