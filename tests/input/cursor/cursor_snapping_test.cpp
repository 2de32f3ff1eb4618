/*
 * Covers how an element becomes selected and how the cursor snaps to one. A write to the root
 * binding names a selector, whose priority and activity decide whether the write is accepted;
 * derived bindings then offer the selected element under more specific interfaces. The snapper
 * asks its registered object snappers by descending priority, takes the snapped plane point or
 * else the cursor's own, and passes the element found, or null, on to the root binding. Tests step
 * the app after a write so that the change can settle before they look at it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/cursor/cursor_position_snapper.h"
#include "input/cursor/selectable_element_root_binding.h"
#include "tests/input/input_fixture.h"

namespace inputtest {
namespace {

using namespace Vt::GameSDK;
using namespace Vt::GameSDK::Cursor;
using engine::Vec2;
using engine::Vec3;

// Shared by the fake elements, so that the order of calls across different elements can be
// compared. It is a global and outlives each test, which is why SetUp clears it.
std::vector<std::string> events;

// The virtual base lets a type that also derives from another interface over ISelectableElement
// share a single such base, so that converting a Joint pointer for write() stays unambiguous.
struct Element : virtual ISelectableElement {
  explicit Element(std::string n) : name(std::move(n)) {}
  std::string name;
  void OnSelected() override { events.push_back("+" + name); }
  void OnDeSelected() override { events.push_back("-" + name); }
  const std::type_info& InputDelegatorType() const override { return typeid(void); }
};
struct Joint : Element, IMoveableElement {
  using Element::Element;
  void OnSelected() override { Element::OnSelected(); }
  void OnDeSelected() override { Element::OnDeSelected(); }
  const std::type_info& InputDelegatorType() const override { return typeid(Joint); }
  bool CanBeManipulatedBy(const IElementManipulator*) const override { return true; }
  std::int32_t ElementId() const override { return 1; }
  bool IsMovePositionValid() const override { return true; }
  bool StartMove(Vec2& p) override {
    p = {};
    return true;
  }
  void MoveUpdate(const MovedElementMeta&) override {}
  void MoveFinalized(const MovedElementMeta&) override {}
  void MoveCancelled(const MovedElementMeta&) override {}
};

struct Selector : IElementSelector {
  Selector(std::uint32_t p, bool a = true) : priority(p), active(a) {}
  std::uint32_t priority;
  // Writable, so that a test can let a selector lapse after it has made its selection.
  bool active;
  bool Active() override { return active; }
  std::uint32_t Priority() const override { return priority; }
};

// Snaps to a fixed plane point with a fixed element when within its reach of the cursor.
struct PointSnapper : IObjectSnapper {
  PointSnapper(int p, Vec2 at, ISelectableElement* e) : priority(p), point(at), element(e) {}
  int priority;
  Vec2 point;
  ISelectableElement* element;
  bool active = true;
  // Counts the queries, which lets a test tell "asked and declined" from "not asked at all".
  int asked = 0;
  bool TrySnapToElement(const engine::Camera& cam, Vec2 cursor_SS, Vec2, float radius, Vec2& snapped,
                        ISelectableElement*& e) override {
    ++asked;
    // The reach is measured in pixels, so the plane point is projected to the screen first; a
    // distance equal to the radius still snaps.
    const Vec3 s = cam.worldToScreenPoint({point.x, point.y, 0});
    if (engine::distance(Vec2{s.x, s.y}, cursor_SS) <= radius) {
      snapped = point;
      e = element;
      return true;
    }
    e = nullptr;
    return false;
  }
  bool Active() override { return active; }
  std::int32_t Priority() const override { return priority; }
};

class SelectionTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    events.clear();
    binding = &services->addComponent<SelectableElementRootBinding>();
    step(2);
  }
  // A binding change settles when the frame's change wave has finished.
  void write(ISelectableElement* e, IElementSelector* by) {
    binding->SetImmediate(e, by);
    step(1);
  }
  SelectableElementRootBinding* binding = nullptr;
  // Outlive the app: the binding still holds its element when the scene is torn down.
  Element e{"e"}, f{"f"}, a{"a"}, b{"b"}, link{"link"};
  Joint joint{"joint"};
};

TEST_F(SelectionTest, PriorityRuleForWritingTheSelection) {
  Selector first(5), snapper(0), equal(5);
  // The binding records the selector together with the element, and the writes below are judged
  // against priority 5.
  write(&e, &first);
  EXPECT_EQ(binding->data(), &e);
  write(&f, &snapper);  // lower priority: refused
  write(nullptr, &snapper);
  EXPECT_EQ(binding->data(), &e);
  write(nullptr, &equal);  // equal priority cannot clear ...
  EXPECT_EQ(binding->data(), &e);
  write(&f, &equal);  // ... but may replace with an element
  EXPECT_EQ(binding->data(), &f);
  EXPECT_EQ(binding->lastElementSelector(), &equal);

  // The binding's record now names equal, so the next writes show what changes once the recorded
  // selector goes inactive.
  equal.active = false;
  write(&e, &equal);  // inactive: cannot select
  EXPECT_EQ(binding->data(), &f);
  write(nullptr, &equal);  // but clears its own selection
  EXPECT_EQ(binding->data(), nullptr);
  write(&e, &snapper);  // the record is inactive: anyone active may write
  EXPECT_EQ(binding->data(), &e);
  // Refused writes leave no trace here, and a replacement deselects the old element before it
  // selects the new one.
  EXPECT_EQ(events, (std::vector<std::string>{"+e", "-e", "+f", "-f", "+e"}));
}

TEST_F(SelectionTest, WritesWithoutASelectorAreRefusedWithAnError) {
  // Neither call names a selector: the first passes null and the second has no parameter for one.
  // Each logs its own error and leaves the binding empty.
  write(&e, nullptr);
  binding->setImmediate(&e);
  EXPECT_EQ(binding->data(), nullptr);
  EXPECT_TRUE(log().contains("An element may only be selected by an IElementSelector"));
  EXPECT_TRUE(log().contains("SelectableElementRootBinding.SetImmediate is not allowed"));
  Selector s(0);
  write(&e, &s);
  write(&e, &s);  // same element again: no second pair
  EXPECT_EQ(events, (std::vector<std::string>{"+e"}));
}

TEST_F(SelectionTest, AnElementThatGoesAwayIsDroppedFromTheSelection) {
  Selector high(9), low(0);
  write(&e, &high);
  SelectableElementRootBinding::forget(&f);  // another element: nothing changes
  EXPECT_EQ(binding->data(), &e);
  // This is not a selector's write, so the priority rule does not apply: e is dropped although
  // high is still active at priority 9.
  SelectableElementRootBinding::forget(&e);
  EXPECT_EQ(binding->data(), nullptr);
  // The selector's record went with it, so a lower selector may select again.
  write(&f, &low);
  EXPECT_EQ(binding->data(), &f);
  EXPECT_EQ(events, (std::vector<std::string>{"+e", "-e", "+f"}));
}

TEST_F(SelectionTest, DerivedBindingsFollowTheSelectionInTheSameCall) {
  engine::SceneObject& o = engine::SceneObject::create("Derived");
  o.setActive(false);
  auto& manip = o.addComponent<ISelectableElementToManipulateableElementBinding>();
  auto& move = o.addComponent<IManipulateableElementToIMoveableElementBinding>();
  o.setActive(true);
  step(2);
  Selector s(0);
  // A Joint is also a moveable element, so both derived bindings yield it, each as its own pointer
  // type. The plain Element written next is neither, and both fall back to null.
  write(&joint, &s);
  EXPECT_EQ(manip.data(), static_cast<IManipulateableElement*>(&joint));
  EXPECT_EQ(move.data(), static_cast<IMoveableElement*>(&joint));
  write(&link, &s);
  EXPECT_EQ(manip.data(), nullptr);
  EXPECT_EQ(move.data(), nullptr);
}

class SnapperTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    // At distance 10 a field of view of 90 degrees shows 10 units above the centre, and these
    // cover half of the 600 pixel height.
    cam = &camera({0, 0}, 10, 90);  // 30 pixels per unit on the plane
    engine::SceneObject& o = engine::SceneObject::create("Snapper");
    o.setActive(false);
    snapper = &o.addComponent<CursorPositionSnapper>();
    // Set before the object becomes active, so that the snapper already has its camera when it
    // starts.
    snapper->cursorCamera = cam;
    o.setActive(true);
    step(2);
  }
  engine::Camera* cam = nullptr;
  CursorPositionSnapper* snapper = nullptr;
};

TEST_F(SnapperTest, WithoutSnappersTheCursorsPlanePointIsUsedAndSelectionCleared) {
  EXPECT_NEAR(snapper->ElementSelectionRadius_SS(), 12, 1e-4);  // 1.5 % of 800
  // 1.5 % of 400 would be 6, so the lower limit of 10 applies.
  engine::Screen::setSize(400, 600);
  EXPECT_NEAR(snapper->ElementSelectionRadius_SS(), 10, 1e-4);  // at least 10
  engine::Screen::setSize(800, 600);
  // This is 30 pixels right of and 60 above the centre (400, 300), which at 30 pixels per unit
  // gives the plane point (1, 2).
  cursor->UpdatePosition({430, 360}, false);
  EXPECT_FALSE(snapper->Snapped);
  const Vec3 p = snapper->SnappedCursorPosition_WS();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, -0.03f, 1e-6);
  EXPECT_EQ(binding->data(), nullptr);
}

TEST_F(SnapperTest, HigherPrioritySnapperWinsAndTheLowerIsNotAsked) {
  // Both sit at plane point (1, 1), on screen (430, 330), so only priority can decide between
  // them. Registering high last shows that the order of registration does not matter.
  PointSnapper high(5, {1, 1}, &a), low(1, {1, 1}, &b);
  snapper->RegisterObjectSnapper(&low);
  snapper->RegisterObjectSnapper(&high);
  cursor->UpdatePosition({430 + 12, 330}, false);  // exactly the radius away: snaps
  EXPECT_TRUE(snapper->Snapped);
  EXPECT_EQ(binding->data(), &a);
  EXPECT_EQ(low.asked, 0);
  EXPECT_NEAR(snapper->SnappedCursorPosition_WS().x, 1, 1e-5);
  const Vec2 ss = snapper->SnappedCursorPosition_SS();
  EXPECT_NEAR(ss.x, 430, 0.1);  // the z offset moves it a little
  high.active = false;
  step(1);
  // Runs the snapping again without a cursor movement, so that low gets its turn now that high is
  // inactive.
  snapper->UpdateElement();
  step(1);
  EXPECT_EQ(binding->data(), &b);
  step(1);
  // Far more than 12 pixels from (430, 330), so low declines and the selection falls back to null.
  cursor->UpdatePosition({700, 100}, false);
  step(1);
  EXPECT_FALSE(snapper->Snapped);
  EXPECT_EQ(binding->data(), nullptr);
  // The object snappers are locals and were registered by address, so they have to be taken out
  // before they go out of scope.
  snapper->UnRegisterObjectSnapper(&low);
  snapper->UnRegisterObjectSnapper(&high);
}

TEST_F(SnapperTest, RayMissKeepsPositionAndSelectionButClearsSnapped) {
  PointSnapper s(0, {0, 0}, &a);
  snapper->RegisterObjectSnapper(&s);
  // The cursor already starts at (400, 300), so this publishes no change, and the explicit
  // UpdateElement call makes sure that snapping runs.
  cursor->UpdatePosition({400, 300}, false);
  snapper->UpdateElement();
  ASSERT_TRUE(snapper->Snapped);
  const Vec3 before = snapper->SnappedCursorPosition_WS();
  cam->transform().setEulerAngles({-90, 0, 0});  // parallel to the plane
  snapper->UpdateElement();
  // A missed ray is not the same as a snapper out of reach: the latter clears the selection, while
  // here the last position and element stay.
  EXPECT_FALSE(snapper->Snapped);
  EXPECT_EQ(snapper->SnappedCursorPosition_WS(), before);
  EXPECT_EQ(binding->data(), &a);
  snapper->UnRegisterObjectSnapper(&s);
}

TEST_F(SnapperTest, CursorMoverFollowsTheSnappedPosition) {
  engine::SceneObject& marker = engine::SceneObject::create("Marker");
  marker.addComponent<CursorMover>();
  step(2);
  // 60 pixels right of and 30 below the centre, which is (2, -1) on the plane.
  cursor->UpdatePosition({460, 270}, false);
  step(2);
  const Vec3 p = marker.transform().position();
  EXPECT_NEAR(p.x, 2, 1e-4);
  EXPECT_NEAR(p.y, -1, 1e-4);
  EXPECT_NEAR(p.z, -0.03f, 1e-6);
}

}  // namespace
}  // namespace inputtest
