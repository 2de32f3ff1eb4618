/*
 * Drives the trajectory preview from its data to the drawn line inside a running engine. The
 * fixture puts a data binding, a calculator and a line with its feeder under one services object.
 * A test edits the bound data, calls setChanged() and then settle(), and reads the result from the
 * line renderer's positions and the calculator's points. Without setChanged() and settle() between
 * the edit and the check, the positions would still be those of the previous data.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/loop/time.h"
#include "engine/render/renderer.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/queue/dependency_synchronizer.h"
#include "simulation/simulation_types.h"
#include "tactics/tactics_types.h"
#include "tactics/trajectory/trajectory_calculator.h"
#include "tactics/trajectory/trajectory_data_root_binding.h"
#include "tactics/trajectory/trajectory_line_renderer_feeder.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using namespace Morn::Trajectory;

class TrajectoryPreviewTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    registerSimulationTypes(app().types());
    registerTacticsTypes(app().types());
    startEmpty();
    services = &engine::SceneObject::create("Services");
    services->addComponent<Vt::Essentials::HierarchyServicesProvider>();
  }

  // The two arguments bound the point count: maxPoints applies to a curved preview and segments to
  // a straight one. The length limit of 1e6 is set far out of reach, so that the counts decide
  // where the preview ends.
  void build(int maxPoints, int segments) {
    binding = &add<TrajectoryDataRootBinding>("Data", [](TrajectoryDataRootBinding& b) { b.bindNewDataOnAwake = true; });
    calculator = &add<TrajectoryCalculator>("Calculator", [&](TrajectoryCalculator& c) {
      c._maxTrajectoryPoints = maxPoints;
      c.noGravTrajectorySegments = segments;
      c.maxTrajectoryLength = 1e6f;
    });
    engine::SceneObject& line = engine::SceneObject::create("Line", &services->transform());
    // The line stays inactive until both components are on it, so the feeder starts with its
    // renderer already beside it.
    line.setActive(false);
    renderer = &line.addComponent<engine::LineRenderer>();
    feeder = &line.addComponent<TrajectoryLineRendererFeeder>();
    line.setActive(true);
    settle();
  }

  // Creates the object inactive, since activation starts the component: the inject name and fields
  // such as bindNewDataOnAwake must be set before that.
  template <class T, class F>
  T& add(const char* name, F configure) {
    engine::SceneObject& o = engine::SceneObject::create(name, &services->transform());
    o.setActive(false);
    T& c = o.addComponent<T>();
    c.setInjectName(name);
    configure(c);
    o.setActive(true);
    return c;
  }
  // Two frames let components start and react, then the queue is run by hand so that updates still
  // waiting in it are done before the caller checks.
  void settle() {
    step(2);
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  }

  engine::SceneObject* services = nullptr;
  TrajectoryDataRootBinding* binding = nullptr;
  TrajectoryCalculator* calculator = nullptr;
  engine::LineRenderer* renderer = nullptr;
  TrajectoryLineRendererFeeder* feeder = nullptr;
};

TEST_F(TrajectoryPreviewTest, DataChangesReachTheLineAtTheOrigin) {
  build(512, 1);
  TrajectoryData* data = binding->data();
  ASSERT_NE(data, nullptr) << "a fresh data object is bound at start-up";
  // Defaults: direction (1, 0) with the world's gravity gives a curved preview.
  EXPECT_GT(renderer->positions.size(), 2u);

  // The force has length 3, yet the line ends 20 units up, from y = 1 to y = 21: without gravity
  // the force gives the direction and not the length.
  data->Force = {0, 3};
  data->Gravity = Vec2::zero();
  data->Origin = {5, 1, 2};
  data->setChanged();
  settle();
  ASSERT_EQ(renderer->positions.size(), 2u);
  EXPECT_EQ(renderer->positions[0], Vec3(5, 1, 2));
  EXPECT_EQ(renderer->positions[1], Vec3(5, 21, 2)) << "origin + direction x 20";

  data->Gravity = {0, -9.81f};
  data->Force = {4, 4};
  data->setChanged();
  settle();
  const auto& pts = calculator->TrajectoryPoints();
  ASSERT_EQ(renderer->positions.size(), pts.size());
  const float dt = engine::Time::fixedDeltaTime();
  // Gravity changes the velocity before the position moves, hence the dt inside the bracket. With
  // a dt of 0.02, for example, the second point is at x = 5.08 and y = 1 + (4 - 0.1962) x 0.02 =
  // 1.0761.
  EXPECT_NEAR(renderer->positions[1].x, 5 + 4 * dt, 1e-5f);
  EXPECT_NEAR(renderer->positions[1].y, 1 + (4 - 9.81f * dt) * dt, 1e-5f);
}

TEST_F(TrajectoryPreviewTest, LongestPreviewsFitTheFeedersBuffer) {
  // A curved preview holds MaxTrajectoryPoints + 1 points, a straight one segments + 1: both
  // more than the MaxTrajectoryPoints the line buffer was once sized to.
  build(8, 20);
  TrajectoryData* data = binding->data();
  data->Force = {1, 1};
  data->Gravity = {0, -1};
  data->setChanged();
  settle();
  EXPECT_EQ(calculator->TrajectoryPoints().size(), 9u);
  EXPECT_EQ(renderer->positions.size(), 9u);

  data->Gravity = Vec2::zero();
  data->setChanged();
  settle();
  EXPECT_EQ(calculator->TrajectoryPoints().size(), 21u);
  ASSERT_EQ(renderer->positions.size(), 21u);
  // Direction (1, 1) has length sqrt(2), so 20 units along it end at x = 20 / 1.4142 = 14.142. The
  // origin is left at its default and adds nothing.
  EXPECT_NEAR(renderer->positions.back().x, 20 / std::sqrt(2.0f), 1e-4f);
}

TEST_F(TrajectoryPreviewTest, UnboundDataLeavesTheLineAsItWas) {
  build(512, 1);
  TrajectoryData* data = binding->data();
  data->Gravity = Vec2::zero();
  data->setChanged();
  settle();
  ASSERT_EQ(renderer->positions.size(), 2u);
  // Taking the data away is not the same as empty data: the feeder keeps the two points it wrote
  // last.
  binding->setImmediate(nullptr);
  settle();
  EXPECT_EQ(renderer->positions.size(), 2u);
}

}  // namespace
