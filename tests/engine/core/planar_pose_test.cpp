/*
 * Compares setPlanarPose, which sets x, y and the z angle, with the general way of setting
 * position and rotation. Two sibling transforms start equal; one is moved by each path through a
 * series of poses, and their local and world values must agree in every bit after each pose. A
 * second test checks what must follow a planar pose: the child's change flag, its world position
 * and the parent's inverse matrix.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/testing/engine_test.h"

using namespace engine;

namespace {

class PlanarPose : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEmpty();
  }
};

// Comparing the bit patterns is stricter than comparing floats: 0.0f and -0.0f are equal as
// numbers but differ here.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

void expectSameBits(Vec3 a, Vec3 b) {
  EXPECT_EQ(bits(a.x), bits(b.x));
  EXPECT_EQ(bits(a.y), bits(b.y));
  EXPECT_EQ(bits(a.z), bits(b.z));
}
void expectSameBits(Quat a, Quat b) {
  EXPECT_EQ(bits(a.x), bits(b.x));
  EXPECT_EQ(bits(a.y), bits(b.y));
  EXPECT_EQ(bits(a.z), bits(b.z));
  EXPECT_EQ(bits(a.w), bits(b.w));
}

// The physics write-back relies on the planar pose matching the general path bit for bit, step
// after step, so determinism does not depend on which one ran.
TEST_F(PlanarPose, MatchesTheGeneralPathBitForBit) {
  struct Case {
    const char* name;
    Vec3 parentPosition;
    Vec3 parentEuler;
    Vec3 parentScale;
    Vec3 startEuler;
  };
  const Case cases[] = {
      {"root-like identity parent", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
      {"moved and turned parent", {3, -2, 1}, {0, 0, 37}, {1, 1, 1}, {0, 0, 12}},
      {"scaled parent", {1, 1, 0}, {0, 0, -20}, {2, 0.5f, 1}, {0, 0, 200}},
      {"tilted start", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {15, -30, 45}},
      {"tilted parent", {0.5f, 0, 2}, {10, 20, 30}, {1, 1, 1}, {0, 0, 0}},
      {"start near a pole", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {89.999f, 10, 0}},
  };
  // Covers both signed zeros, a tiny angle, values close to and at the half turn, and angles near
  // or beyond a full turn.
  const float angles[] = {0.0f, -0.0f, 1e-30f, 33.3f, -179.9f, 180.0f, 359.99f, 720.5f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& parent = SceneObject::create("P");
    parent.transform().setPosition(c.parentPosition);
    parent.transform().setEulerAngles(c.parentEuler);
    parent.transform().setLocalScale(c.parentScale);
    // Both transforms share one parent and get the same start pose, so a later difference can come
    // only from the way the pose was set.
    Transform& general = SceneObject::create("G", &parent.transform()).transform();
    Transform& planar = SceneObject::create("F", &parent.transform()).transform();
    general.setEulerAngles(c.startEuler);
    planar.setEulerAngles(c.startEuler);
    general.setPosition({0.25f, 4, -1.5f});
    planar.setPosition({0.25f, 4, -1.5f});
    float x = 0.1f, y = -3.7f;
    // Repeated poses feed each result into the next, as consecutive physics steps do.
    for (float a : angles) {
      SCOPED_TRACE(a);
      // The planar pose takes no z position and no x or y angle. The general path has to read its
      // current ones before the call and pass them back in.
      const Vec3 wp = general.position();
      const Vec3 e = general.eulerAngles();
      general.setPositionAndRotation(Vec3(x, y, wp.z), Quat::euler(e.x, e.y, a));
      planar.setPlanarPose(x, y, a);
      expectSameBits(general.localPosition(), planar.localPosition());
      expectSameBits(general.localRotation(), planar.localRotation());
      expectSameBits(general.position(), planar.position());
      expectSameBits(general.rotation(), planar.rotation());
      // x keeps growing while y changes sign and shrinks, for example from -3.7 to 2.257.
      x += 1.37f;
      y *= -0.61f;
    }
  }
}

TEST_F(PlanarPose, MarksChildrenChangedAndTheInverseFollows) {
  SceneObject& p = SceneObject::create("P");
  SceneObject& c = SceneObject::create("C", &p.transform());
  c.transform().setLocalPosition({1, 0, 0});
  // Read before the move, so that an inverse left over from the old pose would show up in the last
  // check.
  const Mat4 before = p.transform().worldToLocal();
  // Setting the child's position above was itself a change. With the flag cleared, only the
  // parent's pose can raise it again.
  c.transform().setHasChanged(false);
  p.transform().setPlanarPose(2, 3, 90);
  EXPECT_TRUE(c.transform().hasChanged());
  // The child's (1, 0, 0) turned by 90 degrees is (0, 1, 0), and adding (2, 3, 0) gives (2, 4, 0).
  EXPECT_EQ(c.transform().position(), Vec3(2, 4, 0));
  EXPECT_EQ(p.transform().inverseTransformPoint({2, 4, 0}), Vec3(1, 0, 0));
  // This is the x translation of the inverse: 0 before the pose and about -3 after it.
  EXPECT_FALSE(p.transform().worldToLocal().at(0, 3) == before.at(0, 3));
}

}  // namespace
