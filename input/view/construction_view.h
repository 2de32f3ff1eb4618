// A ready construction view for any scene: a perspective camera with its camera mover and
// camera input, the construction plane with its grid (spacing taken from the grid material),
// the cursor with its snapper (falling back to the grid points) and a marker that follows
// the snapped cursor, the selection
// binding, the manipulation lock's pointer-over-UI tool and smooth camera moves.
#pragma once
#include <string>

#include "engine/base/math/color.h"
#include "engine/base/math/rect.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_registry.h"
#include "input/camera/camera_movement.h"
#include "input/camera/camera_mover.h"
#include "input/camera/smooth_camera_pan.h"
#include "input/cursor/cursor_position.h"
#include "input/cursor/cursor_position_snapper.h"
#include "input/plane/construction_plane.h"

namespace Vt::GameSDK {

struct ConstructionViewOptions {
  // The plane area the view may show (centre and size) and the distance limits.
  engine::Vec2 regionCentre{0, 0};
  engine::Vec2 regionSize{100, 56};
  float minDistance = 15.0f;
  float maxDistance = 100.0f;
  float startDistance = 40.0f;
  // Vertical field of view in degrees at every distance.
  float fieldOfView = 30.0f;
  float gridSize = 1.0f;
  engine::Color background{0.10f, 0.12f, 0.16f, 1};
  engine::Color gridColor{0.55f, 0.65f, 0.80f, 0.22f};
  engine::Color gridMajorColor{0.65f, 0.75f, 0.90f, 0.45f};
  engine::Color markerColor{1.0f, 0.78f, 0.2f, 1};
  // Reads mouse, keyboard, touches and controllers and drives the cursor and camera
  // (until a scene brings its own input delegators).
  bool withInput = true;
  // Adds a state manager (a scene that has one leaves this off).
  bool withStateManager = true;
};

struct ConstructionView {
  engine::SceneObject* root = nullptr;
  engine::Camera* camera = nullptr;
  CameraMovement2D::CameraMover* mover = nullptr;
  CameraMovement2D::CameraMovement* movement = nullptr;
  Cursor::ConstructionPlane* plane = nullptr;
  Cursor::CursorPosition* cursor = nullptr;
  Cursor::CursorPositionSnapper* snapper = nullptr;
  engine::SceneObject* cursorMarker = nullptr;
  SmoothCameraPan* smoothPan = nullptr;
};

// Builds the view under one root object ("ConstructionView") that provides its services.
ConstructionView buildConstructionView(engine::SceneBuilder& builder, const ConstructionViewOptions& options = {});

}  // namespace Vt::GameSDK
