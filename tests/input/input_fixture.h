// Shared set-up for the cursor and camera tests: an 800 x 600 headless scene with a state
// manager and the cursor under a services provider, and and a perspective camera looking straight at the construction plane.
#pragma once
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/testing/engine_test.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/states/state_manager.h"
#include "input/cursor/cursor_position.h"

namespace inputtest {

class InputTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::setSize(800, 600);
    startEmpty();
    services = &engine::SceneObject::create("Services");
    services->addComponent<Vt::Essentials::HierarchyServicesProvider>();
    stateManager = &services->addComponent<Vt::Essentials::StateManager>();
    cursor = &services->addComponent<Vt::GameSDK::Cursor::CursorPosition>();
    step(2);
  }

  // Looks along +z from z = -distance at (x, y): the plane is seen head-on.
  engine::Camera& camera(engine::Vec2 at = {0, 0}, float distance = 10, float fov = 90) {
    engine::SceneObject& o = engine::SceneObject::create("ViewCamera");
    o.transform().setPosition({at.x, at.y, -distance});
    engine::Camera& c = o.addComponent<engine::Camera>();
    c.fieldOfView = fov;
    return c;
  }

  engine::SceneObject* services = nullptr;
  Vt::Essentials::StateManager* stateManager = nullptr;
  Vt::GameSDK::Cursor::CursorPosition* cursor = nullptr;
};

}  // namespace inputtest
