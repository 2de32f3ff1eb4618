// The thrown grenade's template in a running level: drawn while its fuse burns, and its drawing
// goes with the explosion (its body stays where it went off and would otherwise hang there,
// frozen, for the rest of the run); the run's restart brings it back.
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/template_registry.h"
#include "entities/explosives/explosive_object.h"
#include "entities/explosives/explosive_object_handler.h"
#include "tactics/tactics_types.h"
#include "tactics/templates/tactics_templates.h"
#include "tests/entities/support/entities_test.h"

namespace {

using Morn::Entities::Explosives::ExplosiveObject;

class GrenadeTemplateTest : public enttest::EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    registerTacticsTypes(app().types());
    Morn::Tactics::registerTacticsTemplates(app().engine().templates());
    makeEntityLevel();
    engine::Transform* level = stepper->sceneObject().transform().parent();
    engine::SceneObject::create("Explosives", level).addComponent<Morn::Entities::Explosives::ExplosiveObjectHandler>();
    engine::InstantiateOptions o;
    o.parent = level;
    grenade = engine::instantiate("Grenade.prefab", o);
    ASSERT_NE(grenade, nullptr);
    grenade->transform().setPosition({0.0f, 20.0f, 0.0f});
    step(2);
    drain();
    explosive = grenade->getComponent<ExplosiveObject>();
    ASSERT_NE(explosive, nullptr);
  }
  bool drawn() const {
    for (const engine::Renderer* r : grenade->getComponentsInChildren<engine::Renderer>(true))
      if (r->enabled() && r->sceneObject().activeInHierarchy()) return true;
    return false;
  }
  engine::SceneObject* grenade = nullptr;
  ExplosiveObject* explosive = nullptr;
};

TEST_F(GrenadeTemplateTest, AnExplodedGrenadeIsNoLongerDrawnUntilTheRunStartsAgain) {
  setState("SimulateMode");
  ASSERT_TRUE(runUntilStepping());
  EXPECT_TRUE(explosive->active());
  EXPECT_TRUE(drawn()) << "drawn while the fuse burns";
  // Its fuse is a second and a half; the level steps 0.02 s a frame.
  ASSERT_TRUE(app().stepUntil([this] { return !explosive->active(); }, 120));
  EXPECT_FALSE(drawn()) << "gone with the explosion";
  step(10);
  EXPECT_FALSE(drawn());
  setState("BuildMode");
  step(2);
  setState("SimulateMode");
  ASSERT_TRUE(runUntilStepping());
  EXPECT_TRUE(explosive->active());
  EXPECT_TRUE(drawn()) << "the restart's snapshot lights it again";
}

}  // namespace
