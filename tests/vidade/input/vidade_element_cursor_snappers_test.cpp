// The joint and link snappers: the selection radius is in screen pixels, so whether the cursor
// sticks to an element depends on the zoom; preview-free real elements are what gets selected.
#include "vidade/input/vidade_element_cursor_snappers.h"

#include <gtest/gtest.h>

#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "input/plane/construction_plane.h"
#include "vidade/input/link_input_delegator_remap.h"
#include "tests/vidade/support/vidade_test.h"

namespace vidadetest {
namespace {

using Vt::GameSDK::ISelectableElement;
using Vt::GameSDK::Cursor::ConstructionPlane;
using Vt::VavaveReriRIZ::Cursor::VidadeJointCursorSnapper;
using Vt::VavaveReriRIZ::Cursor::VidadeLinkCursorSnapper;

// Tests the joint and link snappers against one real link from (0, 0) to (2, 0), seen by cameras
// at different distances. snap() projects a point of the construction plane to the screen through
// the given camera, hands both forms to the snapper and returns all its outputs together. The
// snappers are called directly, on an object that is never activated.
class CursorSnappersTest : public VidadeTest {
 protected:
  void SetUp() override {
    VidadeTest::SetUp();
    engine::Screen::setSize(800, 600);
    makeBridgeLevel();
    link = build({0, 0}, {2, 0});
    ASSERT_NE(link, nullptr);
    auto& o = engine::SceneObject::create("Snappers");
    o.setActive(false);
    joints_ = &o.addComponent<VidadeJointCursorSnapper>();
    links_ = &o.addComponent<VidadeLinkCursorSnapper>();
  }
  // Looks along +z from z = -distance at the origin.
  engine::Camera& camera(float distance) {
    engine::SceneObject& o = engine::SceneObject::create("ViewCamera");
    o.transform().setPosition({0, 0, -distance});
    engine::Camera& c = o.addComponent<engine::Camera>();
    // With 90 degrees, half the view height equals the distance, since tan 45 is 1. On the 600 px
    // screen that makes 300 / distance pixels per unit.
    c.fieldOfView = 90;
    return c;
  }
  struct Snap {
    bool snapped;
    engine::Vec2 at;
    ISelectableElement* element;
  };
  Snap snap(Vt::GameSDK::Cursor::IObjectSnapper& s, const engine::Camera& cam, engine::Vec2 cursor_PS, float radius) {
    const engine::Vec3 ss = ConstructionPlane::PlaneToScreenPosition(&cam, cursor_PS);
    Snap r{};
    // A non-null marker that must not be dereferenced; it lets a miss prove that the snapper
    // writes null itself.
    r.element = reinterpret_cast<ISelectableElement*>(1);  // must be overwritten
    r.snapped = s.TrySnapToElement(cam, {ss.x, ss.y}, cursor_PS, radius, r.at, r.element);
    return r;
  }
  V::VidadeLinkComponent* link = nullptr;
  VidadeJointCursorSnapper* joints_ = nullptr;
  VidadeLinkCursorSnapper* links_ = nullptr;
};

TEST_F(CursorSnappersTest, TheSelectionRadiusIsOnScreenSoTheReachOnThePlaneFollowsTheZoom) {
  // 300 px for 10 units at distance 10 (30 px per unit), 300 px per unit at distance 1.
  engine::Camera& far = camera(10);
  engine::Camera& near = camera(1);
  // The cursor is about 0.316 units from the joint at (0, 0): some 9.5 px here, inside the 20 px
  // radius, but some 95 px for the near camera.
  const Snap farSnap = snap(*joints_, far, {0.3f, 0.1f}, 20);
  ASSERT_TRUE(farSnap.snapped);
  EXPECT_EQ(farSnap.at, engine::Vec2(0, 0));
  EXPECT_EQ(dynamic_cast<V::VidadeJoint*>(farSnap.element), jointAt({0, 0}));

  const Snap nearSnap = snap(*joints_, near, {0.3f, 0.1f}, 20);
  EXPECT_FALSE(nearSnap.snapped);
  EXPECT_EQ(nearSnap.element, nullptr);
  EXPECT_EQ(nearSnap.at, engine::Vec2(0, 0));
}

TEST_F(CursorSnappersTest, TheLinkSnapperSelectsTheNearestPointOnALinkAndTheJointSnapperNotALink) {
  engine::Camera& cam = camera(10);
  // The cursor is 0.2 units above the link, so 6 px away, and the nearest point on the link is
  // straight below at (1, 0).
  const Snap s = snap(*links_, cam, {1.0f, 0.2f}, 20);
  ASSERT_TRUE(s.snapped);
  EXPECT_NEAR(s.at.x, 1.0f, 1e-4f);
  EXPECT_NEAR(s.at.y, 0.0f, 1e-4f);
  EXPECT_EQ(dynamic_cast<V::VidadeLinkComponent*>(s.element), link);
  EXPECT_EQ(dynamic_cast<V::VidadeJoint*>(s.element), nullptr);
  EXPECT_FALSE(snap(*joints_, cam, {1.0f, 0.2f}, 20).snapped) << "the joints are 30 px away";
  // Compares addresses, so the link has to return the type_info object itself.
  EXPECT_EQ(&link->InputDelegatorType(), &typeid(V::PlayerInput::Remap::LinkInputDelegator_Remap));
}

TEST_F(CursorSnappersTest, WithNoLayerStatesListedASnapperIsNeverActive) {
  // SetUp assigns no layer states; the snaps in the other tests work all the same because they do
  // not go through Active().
  EXPECT_FALSE(joints_->Active());
  EXPECT_FALSE(links_->Active());
}

}  // namespace
}  // namespace vidadetest
