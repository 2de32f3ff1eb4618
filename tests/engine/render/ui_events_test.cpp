/*
 * Drives buttons, toggles, sliders and scroll views through simulated mouse and touch input and
 * checks which control reacts, how often and in what order. Input is queued on the shared
 * PointerInput, and the step() after it runs the frame in which the event system turns it into
 * hover, press, click and drag events. Tests that use click() get the move, the press and the
 * release in separate frames; others queue input by hand where the split into frames matters.
 * Listeners count or record their calls, so a missing report and a repeated one both show.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/render/ui_fixture.h"

namespace uitest {
namespace {

// Screen coordinates: the canvas centre is (400, 300); y grows upwards.
class UiEventsTest : public UiTest {};

// The button covers x 350 to 450 and y 280 to 320, so y 330 misses it by 10 pixels, while (351,
// 281) lies one pixel inside both edges.
TEST_F(UiEventsTest, ClickOnButtonRaisesClickedOnceAndOnlyOverIt) {
  // Called for its side effect: the first call creates the EventSystem, and later calls in the
  // same test return that one.
  eventSystem();
  SceneObject& c = canvas();
  auto& button = control<Button>(c, "Ok", {0, 0}, {100, 40});
  int clicks = 0;
  button.clicked.add([&] { ++clicks; });

  click({400, 300});
  EXPECT_EQ(clicks, 1);
  click({400, 330});  // above the 40-pixel-high button
  EXPECT_EQ(clicks, 1);
  click({351, 281});  // just inside the lower-left corner
  EXPECT_EQ(clicks, 2);
}

// Press and release are queued before a single step(), so the button is already up again when the
// frame ends. Comparing the held state from frame to frame would show no change; the click has to
// come from the queued transitions.
TEST_F(UiEventsTest, AQuickClickWhoseDownAndUpArriveInOneFrameStillClicks) {
  eventSystem();
  SceneObject& c = canvas();
  auto& button = control<Button>(c, "Ok", {0, 0}, {100, 40});
  int clicks = 0;
  button.clicked.add([&] { ++clicks; });
  // The move gets a frame of its own, so the pointer already rests on the button when the press
  // arrives.
  input().mouseMove({400, 300});
  step();
  input().mouseButton(0, true);
  input().mouseButton(0, false);
  step();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button.isPressed());
  step(2);
  EXPECT_EQ(clicks, 1);  // reported once, not again in later frames
}

// The press lands on the button, then the pointer leaves for (700, 500), well past its edges at x
// 450 and y 320. The release there must clear the pressed state without counting as a click.
TEST_F(UiEventsTest, ReleasingOutsideTheButtonIsNoClick) {
  eventSystem();
  SceneObject& c = canvas();
  auto& button = control<Button>(c, "Ok", {0, 0}, {100, 40});
  int clicks = 0;
  button.clicked.add([&] { ++clicks; });
  input().mouseMove({400, 300});
  step();
  input().mouseButton(0, true);
  step();
  EXPECT_TRUE(button.isPressed());
  input().mouseMove({700, 500});
  step();
  input().mouseButton(0, false);
  step();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button.isPressed());
}

// A click counts when the button itself is interactable and no group that applies to it is
// switched off. In the last case the outer group is off, but the inner one ignores its parents, so
// the outer setting stops there.
TEST_F(UiEventsTest, NonInteractableButtonsAndGroupsSwallowNoClicks) {
  struct Case {
    const char* name;
    bool interactable;
    bool groupInteractable;
    bool groupIgnoresParents;  // an inner group that ignores the blocking outer one
    int expected;
  };
  const Case cases[] = {
      {"interactable", true, true, false, 1},
      {"button off", false, true, false, 0},
      {"group off", true, false, false, 0},
      {"inner group ignores outer", true, false, true, 1},
  };
  eventSystem();
  SceneObject& c = canvas();
  int i = 0;
  // The panels pile up on one canvas but carry no graphic. The buttons stand side by side: local x
  // -300 + 150 * i is screen x 100 + 150 * i, so the third is clicked at 400, and being 100 wide
  // they never overlap.
  for (const Case& k : cases) {
    SceneObject& panel = rect(c, std::string("Panel") + k.name, {0, 0}, {800, 600});
    panel.addComponent<CanvasGroup>().interactable = k.groupInteractable;
    SceneObject* parent = &panel;
    if (k.groupIgnoresParents) {
      parent = &rect(panel, "Inner", {0, 0}, {800, 600});
      parent->addComponent<CanvasGroup>().ignoreParents = true;
    }
    auto& b = control<Button>(*parent, k.name, {-300.0f + 150.0f * i, 0}, {100, 40});
    b.setInteractable(k.interactable);
    int clicks = 0;
    b.clicked.add([&] { ++clicks; });
    click({100.0f + 150.0f * i, 300});
    EXPECT_EQ(clicks, k.expected) << k.name;
    ++i;
  }
}

// Both buttons cover the same 200 x 200 square. The canvas with the higher sorting order takes the
// click and does not pass it on, until its group stops blocking the pointer.
TEST_F(UiEventsTest, TopmostGraphicTakesThePointerAndNonBlockingGroupsLetItThrough) {
  eventSystem();
  SceneObject& back = canvas("Back", 0);
  SceneObject& front = canvas("Front", 5);
  auto& under = control<Button>(back, "Under", {0, 0}, {200, 200});
  auto& over = control<Button>(front, "Over", {0, 0}, {200, 200});
  int underClicks = 0, overClicks = 0;
  under.clicked.add([&] { ++underClicks; });
  over.clicked.add([&] { ++overClicks; });

  click({400, 300});
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(underClicks, 0);

  front.addComponent<CanvasGroup>().blocksPointer = false;
  click({400, 300});
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(underClicks, 1);

  // Asks for the hit list directly: the graphics of a non-blocking group are absent from it, not
  // just passed over when the click is delivered.
  std::vector<RaycastResult> hits;
  PointerData p;
  p.position = {400, 300};
  eventSystem().raycastAll(p, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].object.get(), &under.sceneObject());
}

// Sorting order decides first: 7, then 1, then -3. Within canvas A the later child A1 is drawn
// over A0 and so comes before it. Between the tied canvases, the one created first stays ahead.
TEST_F(UiEventsTest, RaycastListsHitsTopmostFirstAndKeepsCanvasOrderAmongEquals) {
  eventSystem();
  // Created out of sorting order; A and B tie on sorting order and on draw index.
  SceneObject& a = canvas("A", 1);
  SceneObject& top = canvas("Top", 7);
  SceneObject& b = canvas("B", 1);
  SceneObject& low = canvas("Low", -3);
  auto& a0 = control<Button>(a, "A0", {0, 0}, {300, 300});
  auto& a1 = control<Button>(a, "A1", {0, 0}, {100, 100});
  auto& b0 = control<Button>(b, "B0", {0, 0}, {300, 300});
  auto& t0 = control<Button>(top, "T0", {0, 0}, {300, 300});
  auto& l0 = control<Button>(low, "L0", {0, 0}, {300, 300});
  step();

  std::vector<RaycastResult> hits;
  PointerData p;
  p.position = {400, 300};
  eventSystem().raycastAll(p, hits);
  const SceneObject* expected[] = {&t0.sceneObject(), &a1.sceneObject(), &a0.sceneObject(), &b0.sceneObject(),
                                   &l0.sceneObject()};
  // Fatal on purpose, because the loop below uses positions in hits to index expected.
  ASSERT_EQ(hits.size(), std::size(expected));
  for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i].object.get(), expected[i]) << i;

  // Outside the small one, the same order without it; the list is refilled, not appended to.
  p.position = {520, 300};
  // At x 520 the pointer is beyond A1, which ends at 450, but still inside the 300-wide buttons,
  // which end at 550.
  eventSystem().raycastAll(p, hits);
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[1].object.get(), &a0.sceneObject());
  EXPECT_EQ(hits[2].object.get(), &b0.sceneObject());
}

// The label covers the middle of its button, but a Text does not handle clicks, so the event
// climbs to the parent. Without that climb a caption would make the centre of its button dead.
TEST_F(UiEventsTest, ClickBubblesToTheFirstAncestorWithAHandler) {
  eventSystem();
  SceneObject& c = canvas();
  auto& button = control<Button>(c, "Big", {0, 0}, {300, 300});
  SceneObject& label = rect(button.sceneObject(), "Label", {0, 0}, {100, 30});
  label.addComponent<Text>().setText("Go");
  int clicks = 0;
  button.clicked.add([&] { ++clicks; });
  click({400, 300});  // lands on the label first
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventsTest, EventTriggerSeesEnterExitDownUpClickInOrder) {
  eventSystem();
  SceneObject& c = canvas();
  SceneObject& box = rect(c, "Box", {0, 0}, {100, 100});
  box.addComponent<Image>();
  auto& trigger = box.addComponent<EventTrigger>();
  std::vector<UiEventKind> seen;
  // The handlers run after this loop has ended, so k is captured by value; seen outlives the input
  // below and is shared by reference.
  for (auto k : {UiEventKind::PointerEnter, UiEventKind::PointerExit, UiEventKind::PointerDown, UiEventKind::PointerUp,
                 UiEventKind::PointerClick})
    trigger.add(k, [&seen, k](BaseEventData&) { seen.push_back(k); });
  // This gives the first four events, with the up reported before the click. The later move to
  // (10, 10), outside the box's 350 to 450, adds the exit.
  click({400, 300});
  input().mouseMove({10, 10});
  step();
  const std::vector<UiEventKind> expected = {UiEventKind::PointerEnter, UiEventKind::PointerDown, UiEventKind::PointerUp,
                                             UiEventKind::PointerClick, UiEventKind::PointerExit};
  EXPECT_EQ(seen, expected);
}

TEST_F(UiEventsTest, TouchTapClicksAndTouchDragMovesSliderWithoutClicking) {
  eventSystem();
  // Switches the mouse off, leaving touches as the pointers under test.
  input().mousePresent = false;
  SceneObject& c = canvas();
  auto& button = control<Button>(c, "Tap", {0, 200}, {100, 40});
  int clicks = 0;
  button.clicked.add([&] { ++clicks; });
  input().touchBegin(3, {400, 500});
  step();
  input().touchEnd(3);
  step();
  EXPECT_EQ(clicks, 1);

  auto& slider = control<Slider>(c, "Slider", {0, 0}, {200, 20});  // x 300..500
  slider.setRange(0, 10);
  slider.setIntegerSteps(true);
  std::vector<float> values;
  slider.valueChanged.add([&](float v) { values.push_back(v); });
  // x 350 is 50 of 200 pixels along, and 0.25 * 10 = 2.5 rounds up to 3. x 480 gives 0.9 and so 9.
  // Lifting the finger reports nothing more, which leaves three values in the list.
  input().touchBegin(1, {350, 300});
  step();
  EXPECT_FLOAT_EQ(slider.value(), 3.0f);  // 0.25 of 10, rounded
  input().touchMove(1, {480, 300});
  step();
  EXPECT_FLOAT_EQ(slider.value(), 9.0f);
  input().touchMove(1, {900, 300});  // past the end: clamped
  step();
  input().touchEnd(1);
  step();
  EXPECT_FLOAT_EQ(slider.value(), 10.0f);
  EXPECT_EQ(values, (std::vector<float>{3, 9, 10}));
}

// A sits at screen x 300 and B at 500. Clicking B reports A going off before B coming on, and the
// refused third click reports nothing.
TEST_F(UiEventsTest, ToggleGroupKeepsOneOnAndReportsChanges) {
  eventSystem();
  SceneObject& c = canvas();
  auto& group = c.addComponent<ToggleGroup>();
  auto& a = control<Toggle>(c, "A", {-100, 0}, {50, 50});
  auto& b = control<Toggle>(c, "B", {100, 0}, {50, 50});
  a.group = &group;
  b.group = &group;
  std::vector<std::pair<char, bool>> changes;
  a.valueChanged.add([&](bool v) { changes.push_back({'a', v}); });
  b.valueChanged.add([&](bool v) { changes.push_back({'b', v}); });
  click({300, 300});
  click({500, 300});
  click({500, 300});  // the last one on cannot be switched off in this group
  EXPECT_TRUE(b.isOn());
  EXPECT_FALSE(a.isOn());
  const std::vector<std::pair<char, bool>> expected = {{'a', true}, {'a', false}, {'b', true}};
  EXPECT_EQ(changes, expected);
}

TEST_F(UiEventsTest, PressSelectsAndPressingElsewhereDeselects) {
  eventSystem();
  SceneObject& c = canvas();
  auto& a = control<Button>(c, "A", {-100, 0}, {50, 50});
  int deselects = 0;
  a.deselected.add([&] { ++deselects; });
  click({300, 300});
  EXPECT_EQ(eventSystem().selected(), &a.sceneObject());
  // The pointer still rests on the button here, so being selected outranks being hovered.
  EXPECT_EQ(a.state(), SelectionState::Selected);
  // A ends at x 325 and nothing else is on the canvas, so this press hits nothing and clears the
  // selection.
  click({700, 550});
  EXPECT_EQ(eventSystem().selected(), nullptr);
  EXPECT_EQ(deselects, 1);
}

TEST_F(UiEventsTest, NavigationFollowsLinksOrTheBestPlacedNeighbour) {
  eventSystem();
  SceneObject& c = canvas();
  auto& mid = control<Button>(c, "Mid", {0, 0}, {40, 40});
  auto& right = control<Button>(c, "Right", {100, 0}, {40, 40});
  auto& farRight = control<Button>(c, "FarRight", {300, 10}, {40, 40});
  auto& up = control<Button>(c, "Up", {0, 100}, {40, 40});
  step();
  // By position, Right at 100 wins over FarRight at 300, and a direction with no control in it
  // gives null.
  EXPECT_EQ(mid.findSelectableOnRight(), &right);
  EXPECT_EQ(mid.findSelectableOnUp(), &up);
  EXPECT_EQ(mid.findSelectableOnLeft(), nullptr);
  mid.navigation.mode = NavigationMode::RowOnly;
  EXPECT_EQ(mid.findSelectableOnUp(), nullptr);
  // In this mode position no longer counts: the link reaches FarRight although Right is nearer,
  // and the unset upward link gives null although Up is there.
  mid.navigation.mode = NavigationMode::Links;
  mid.navigation.selectOnRight = &farRight;
  EXPECT_EQ(mid.findSelectableOnRight(), &farRight);
  EXPECT_EQ(mid.findSelectableOnUp(), nullptr);
  // A control that is not interactable is no target, so the search passes over Right to the next
  // one.
  right.setInteractable(false);
  mid.navigation.mode = NavigationMode::Auto;
  EXPECT_EQ(mid.findSelectableOnRight(), &farRight);
}

// The content is 600 high in a 200-high view, which leaves 400 pixels to scroll.
TEST_F(UiEventsTest, ScrollViewDragMovesContentWithinItsBounds) {
  eventSystem();
  SceneObject& c = canvas();
  SceneObject& view = rect(c, "View", {0, 0}, {200, 200});
  view.addComponent<Image>();
  view.addComponent<RectMask>();
  auto& scroll = view.addComponent<ScrollView>();
  SceneObject& content = rect(view, "Content", {0, 0}, {200, 600});
  RectTransform& crt = *rectOf(content);
  // With pivot and anchors at the top edge, anchoredPosition().y is the distance scrolled down: 0
  // shows the top, 400 the bottom.
  crt.setPivot({0.5f, 1.0f});
  crt.setAnchorMin({0.5f, 1.0f});
  crt.setAnchorMax({0.5f, 1.0f});
  scroll.content = &crt;
  scroll.horizontal = false;
  // Without inertia the content stays where the release leaves it, so exact positions can be
  // checked.
  scroll.inertia = false;
  step();
  EXPECT_NEAR(scroll.normalizedPosition().y, 1.0f, 1e-4);  // top shown

  // Drag upwards by 150 px: the content follows, showing lower items.
  input().mouseMove({400, 250});
  step();
  input().mouseButton(0, true);
  step();
  // Six moves of 25 take the pointer from 250 to 400, the full 150 pixels.
  for (float y = 275; y <= 400; y += 25) {
    input().mouseMove({400, y});
    step();
  }
  input().mouseButton(0, false);
  step();
  EXPECT_NEAR(crt.anchoredPosition().y, 150.0f, 1e-3);
  EXPECT_NEAR(scroll.normalizedPosition().y, 1.0f - 150.0f / 400.0f, 1e-4);

  // Applied at once, with no frame needed before the position is read.
  scroll.setNormalizedPosition({0, -3});  // clamped to the bottom
  EXPECT_NEAR(crt.anchoredPosition().y, 400.0f, 1e-3);
}

TEST_F(UiEventsTest, DisablingTheEventSystemReleasesPressedControls) {
  EventSystem& es = eventSystem();
  SceneObject& c = canvas();
  auto& button = control<Button>(c, "Ok", {0, 0}, {100, 40});
  input().mouseMove({400, 300});
  step();
  input().mouseButton(0, true);
  step();
  ASSERT_TRUE(button.isPressed());
  // No release is sent and no frame follows: disabling must itself clear both the pressed and the
  // hovered state, or the button would stay stuck down.
  es.setEnabled(false);
  EXPECT_FALSE(button.isPressed());
  EXPECT_FALSE(button.isHovered());
}

}  // namespace
}  // namespace uitest
