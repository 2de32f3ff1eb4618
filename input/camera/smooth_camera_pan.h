// Eased camera moves and zooms by the game (level start, scripts, waypoints): at most one
// pending move and one pending zoom per camera mover, each given up as soon as the player
// pans or zooms, paused while the layer-state condition is false. Dependents hear every step.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/states/state_manager.h"
#include "input/camera/camera_mover.h"
#include "input/cursor/cursor_position.h"

class SmoothCameraPan final : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(SmoothCameraPan, "SmoothCameraPan", Vt::Essentials::InitializationBehaviour<>)

 public:
  using CameraMover = Vt::GameSDK::CameraMovement2D::CameraMover;

  // Layer-state expression; blank counts as true (with a warning on each evaluation).
  std::string activeCondition;

  // The pending move and zoom of one camera mover; holds a high-frame-rate request while it lives.
  struct CameraDataContainer {
    engine::Ref<CameraMover> mover;
    engine::Vec2 desiredPosition;
    float desiredDistance = 0;
    bool moving = false;
    bool zooming = false;
    bool moveStarted = false;  // the routine waits one frame before it takes control
    bool zoomStarted = false;
    std::int64_t moveRequestFrame = -1;
    std::int64_t zoomRequestFrame = -1;
    bool keepCursorPlanePosition = false;
    engine::Vec2 velocity;
    float fVelocity = 0;
    float time = 0;
  };

  // Time 0 moves at once (and cancels a pending move). Time must not be negative.
  void MoveToPoint(CameraMover& mover, engine::Vec2 position, float time, bool keepCursorPlanePosition);
  // Time 0 sets the distance at once (and cancels a pending zoom).
  void Zoom(CameraMover& mover, float zoom, float time);
  [[nodiscard]] bool Active();

  [[nodiscard]] const CameraDataContainer* pendingFor(const CameraMover& mover) const;
  [[nodiscard]] std::size_t containerCount() const { return cameraDatas_.size(); }

  static void reflect(engine::TypeBuilder<SmoothCameraPan>& t);

 protected:
  engine::Routine awakeEx() override;
  void onDisableEx() override;
  void onFrame() override;

 private:
  CameraDataContainer* find(const CameraMover& mover);
  CameraDataContainer& obtain(CameraMover& mover);
  void disposeIfIdle(const CameraMover& mover);
  void moveCameraCenterOnPlane(CameraMover& mover, engine::Vec2 position_PS, bool keepCursorPlanePosition);
  bool stepMove(CameraDataContainer& c, float dt);
  bool stepZoom(CameraDataContainer& c, float dt);

  std::vector<CameraDataContainer> cameraDatas_;
  engine::Ref<Vt::Essentials::StateManager> stateManager_;
  engine::Ref<Vt::GameSDK::Cursor::CursorPosition> cursorPosition_;
};
