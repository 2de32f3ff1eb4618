// The plain capsule drawing: torso and head of the capsule in the colour of the humanoid's kind,
// drawn by the software renderer where the bodies are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/render/texture_2d.h"
#include "entities/humanoid/physics_entity_ai.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule_renderer.h"
#include "tests/entities/support/entities_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Humanoid;

// Renders three hand-built capsule figures, one for each kind of humanoid, and reads single pixels
// back to check shape and colour. The fixture switches the headless app to software rendering,
// makes the humanoids and wires up a capsule with its bodies, colliders and renderer for each. The
// test then places a camera, steps two frames and converts world points to pixels. Frame size,
// camera height and orthographic size together fix that conversion, so changing one of them means
// changing the formula in the test.
class DrawnZombie : public PhysicsEntity_AI_Zombie {
  ENGINE_TYPE(DrawnZombie, "Tests.DrawnZombie", PhysicsEntity_AI_Zombie)

 public:
  float steeringTargetX() const override { return 0.0f; }
};
class DrawnEnemy : public PhysicsEntity_AI_Human {
  ENGINE_TYPE(DrawnEnemy, "Tests.DrawnEnemy", PhysicsEntity_AI_Human)

 public:
  float steeringTargetX() const override { return 0.0f; }
};

class CapsuleRendererTest : public EntitiesTest {
 protected:
  // The base set-up runs first because app() is used right after it; both test types are
  // registered before a test adds them as components.
  void SetUp() override {
    EntitiesTest::SetUp();
    app().types().add<DrawnZombie>();
    app().types().add<DrawnEnemy>();
  }
  engine::HeadlessConfig config() const override {
    engine::HeadlessConfig c = EntitiesTest::config();
    c.render = engine::RenderMode::Software;
    // At 20 px per unit the 160 px show x from -4 to 4, which leaves room for the figures at -2.5,
    // 0 and 2.5.
    c.width = 160;
    c.height = 120;
    return c;
  }
  // A capsule of width 0.8 and height 2 centred at (x, 1) with a head of radius 0.4 at (x, 2.6).
  // The capsule takes its place from its humanoid when first enabled, so the humanoid stands at x.
  CapsuleRenderer& figure(float x, PhysicsEntity_Humanoid* kind) {
    kind->transform().setPosition({x, 0.0f, 0.0f});
    engine::SceneObject& o = engine::SceneObject::create("Figure");
    // Kept inactive while the parts are added, so the capsule is first enabled with all its
    // references already set.
    o.setActive(false);
    auto body = [&](const char* name, float y) -> engine::RigidBody2D& {
      engine::SceneObject& b = engine::SceneObject::create(name, &o.transform());
      b.transform().setPosition({x, y, 0.0f});
      auto& rb = b.addComponent<engine::RigidBody2D>();
      // Kinematic bodies are not moved by gravity, so the figure is still at the sampled points
      // after the steps.
      rb.setBodyType(engine::RigidbodyType2D::Kinematic);
      return rb;
    };
    auto& bottom = body("Bottom", 1.0f);
    auto& torso = bottom.sceneObject().addComponent<engine::CapsuleCollider2D>();
    // The torso spans y from 0 to 2 and the head from 2.2 to 3.0, which leaves a gap of 0.2
    // between them.
    torso.setSize({0.8f, 2.0f});
    auto& top = body("Top", 2.6f);
    auto& head = top.sceneObject().addComponent<engine::CircleCollider2D>();
    head.setRadius(0.4f);
    auto& c = o.addComponent<Capsule>();
    c.physicsEntity_Humanoid = kind;
    c._bottomRigidbody = &bottom;
    c._topRigidbody = &top;
    c._bottomCapsuleCollider = &torso;
    c._topCircleCollider = &head;
    auto& r = o.addComponent<CapsuleRenderer>();
    r.capsule = &c;
    o.setActive(true);
    return r;
  }
  template <class K>
  K& kind(const char* name) {
    engine::SceneObject& o = engine::SceneObject::create(name);
    // The humanoid is never activated in this test: it only supplies its position and its kind.
    o.setActive(false);
    return o.addComponent<K>();
  }
};

TEST_F(CapsuleRendererTest, TorsoAndHeadAreDrawnWhereTheBodiesAreInTheKindsColour) {
  auto& cam = engine::SceneObject::create("Camera");
  cam.transform().setPosition({0.0f, 1.5f, -10.0f});
  auto& camera = cam.addComponent<engine::Camera>();
  camera.orthographic = true;
  // The orthographic size is half the visible height, so the camera at y = 1.5 sees from -1.5 to
  // 4.5.
  camera.orthographicSize = 3.0f;
  camera.backgroundColor = engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
  auto& survivor = kind<PhysicsEntity_Protagonist>("Survivor");
  auto& zombie = kind<DrawnZombie>("Zombie");
  auto& enemy = kind<DrawnEnemy>("Enemy");
  figure(-2.5f, &survivor);
  figure(0.0f, &zombie);
  figure(2.5f, &enemy);
  step(2);
  auto frame = app().lastFrame();
  ASSERT_TRUE(frame);
  // 120 px for 6 units: 20 px per unit; world (x, y) is pixel (80 + 20 x, 60 - 20 (y - 1.5)).
  auto at = [&](float x, float y) {
    // Pixel rows count downwards, hence the minus sign. The torso centre at (-2.5, 1) becomes
    // pixel (30, 70).
    return frame->pixel(static_cast<int>(80.0f + 20.0f * x), static_cast<int>(60.0f - 20.0f * (y - 1.5f)));
  };
  // Allows a difference of up to 7 in each colour channel and ignores alpha.
  auto near = [](engine::Color32 p, engine::Color c) {
    const engine::Color32 e = engine::Color32::from(c);
    return std::abs(p.r - e.r) < 8 && std::abs(p.g - e.g) < 8 && std::abs(p.b - e.b) < 8;
  };
  const engine::Color survivorColor = CapsuleRenderer::kindColor(&survivor);
  EXPECT_TRUE(near(at(-2.5f, 1.0f), survivorColor)) << "torso centre";
  // The lower cap is centred at y = 0.4 with radius 0.4, so a point at 0.15 on the axis lies
  // inside it.
  EXPECT_TRUE(near(at(-2.5f, 0.15f), survivorColor)) << "the rounded bottom end";
  EXPECT_FALSE(near(at(-2.5f + 0.6f, 1.0f), survivorColor)) << "outside the torso width";
  EXPECT_TRUE(near(at(0.0f, 1.0f), CapsuleRenderer::kindColor(&zombie)));
  EXPECT_TRUE(near(at(2.5f, 1.0f), CapsuleRenderer::kindColor(&enemy)));
  // Differing from the torso colour would also hold if no head were drawn, so the next check rules
  // out the black background.
  EXPECT_FALSE(near(at(2.5f, 2.6f), CapsuleRenderer::kindColor(&enemy))) << "the head is lighter";
  EXPECT_NE(at(2.5f, 2.6f), (engine::Color32{0, 0, 0, 255})) << "head drawn";
  // The point at y = 3.2 is 0.2 above the top of the head, so it must be exactly the background
  // colour.
  EXPECT_EQ(at(2.5f, 2.6f + 0.6f), (engine::Color32{0, 0, 0, 255})) << "above the head";
  // Writes the frame to the path in the variable for viewing; with the variable unset, getenv
  // returns null and nothing is saved.
  if (const char* dir = std::getenv("CAPSULE_RENDER_PNG")) app().saveLastFrame(dir);
}

}  // namespace
}  // namespace enttest
