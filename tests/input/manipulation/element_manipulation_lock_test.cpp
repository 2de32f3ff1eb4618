/*
 * Checks the global lock that is held while a registered tool is busy, the cancelling of running
 * manipulations before an undo or redo, and the manipulator that locks while the pointer is over
 * blocking UI. The lock works on a static list of tool pointers and asks the tools themselves
 * whether they are busy, so it keeps no state of its own about them. Tools created on the stack
 * must therefore be unregistered before their test ends. The UI manipulator is driven by moving a
 * simulated pointer and stepping a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "input/cursor/cursor_pointer.h"
#include "input/manipulation/element_manipulation_lock.h"
#include "input/manipulation/pointer_over_ui_manipulator.h"
#include "input/manipulation/undo_redo_manipulation_canceler.h"
#include "tests/input/input_fixture.h"

namespace inputtest {
namespace {

using namespace Vt::GameSDK;
using Cursor::CursorPointer;
using Cursor::CursorPointerSource;

// Shared by the tools and the undo listener, so that the order between the two can be read from
// one list. The set-up of LockTest clears it.
std::vector<std::string> cancelled;

// A manipulator whose busy state the test sets directly. Cancel clears that state, so the lock
// opens after CancelAll without further help.
struct Tool : IElementManipulator {
  explicit Tool(std::string n) : name(std::move(n)) {}
  std::string name;
  bool busy = false;
  const std::string& ManipulatorIdentifier() const override { return name; }
  bool IsManipulating() override { return busy; }
  void Cancel() override {
    cancelled.push_back(name);
    busy = false;
  }
};
// Adds nothing to Tool; being a distinct type is all the lookup by type needs.
struct SpecialTool : Tool {
  using Tool::Tool;
};

class LockTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    cancelled.clear();
  }
};

TEST_F(LockTest, OnlyRegisteredBusyToolsLockAndCancelAllStopsThemInOrder) {
  Tool a("A"), b("B"), idle("Idle"), stranger("Stranger");
  EXPECT_FALSE(ElementManipulationLock::IsLocked());
  ElementManipulationLock::CancelAll();
  EXPECT_TRUE(cancelled.empty());

  stranger.busy = true;
  // A busy tool counts only once it is registered, even when the question names that very tool.
  EXPECT_FALSE(ElementManipulationLock::IsLocked());
  EXPECT_FALSE(ElementManipulationLock::IsLockedBy(&stranger));

  // B is passed twice but listed once, so the size is 3. The order B, Idle, A is also the order of
  // cancelling.
  for (Tool* t : {&b, &idle, &a, &b}) ElementManipulationLock::RegisterManipulator(t);
  EXPECT_EQ(ElementManipulationLock::manipulators().size(), 3u);
  a.busy = b.busy = true;
  EXPECT_TRUE(ElementManipulationLock::IsLocked());
  EXPECT_EQ(ElementManipulationLock::LockedBy().size(), 2u);
  EXPECT_TRUE(ElementManipulationLock::IsLockedBy(&a));
  EXPECT_FALSE(ElementManipulationLock::IsLockedBy(&idle));
  ElementManipulationLock::CancelAll();
  // Idle stands between the two in the list and gets no Cancel call, because it is not busy.
  EXPECT_EQ(cancelled, (std::vector<std::string>{"B", "A"}));
  EXPECT_FALSE(ElementManipulationLock::IsLocked());
  ElementManipulationLock::UnRegisterManipulator(&a);
  ElementManipulationLock::UnRegisterManipulator(&stranger);  // not registered: nothing
  EXPECT_EQ(ElementManipulationLock::manipulators().size(), 2u);
  // The tools are local variables, so pointers left in the static list would dangle once the test
  // returns.
  ElementManipulationLock::UnRegisterManipulator(&b);
  ElementManipulationLock::UnRegisterManipulator(&idle);
}

TEST_F(LockTest, LockedByTypeWantsTheExactType) {
  SpecialTool special("Special");
  special.busy = true;
  ElementManipulationLock::RegisterManipulator(&special);
  EXPECT_TRUE(ElementManipulationLock::IsLockedBy<SpecialTool>());
  // A busy SpecialTool does not count as a Tool, although it derives from it. Code that asks for a
  // base type gets no answer about derived tools.
  EXPECT_FALSE(ElementManipulationLock::IsLockedBy<Tool>());
  ElementManipulationLock::UnRegisterManipulator(&special);
}

// A change history reduced to its announcement event, which the test raises by hand. It sits on
// the services object, where the canceler finds it.
struct History : Vt::Essentials::InitializationBehaviour<>, IChangeHistoryHook {
  ENGINE_TYPE(History, "Test.History", Vt::Essentials::InitializationBehaviour<>)
 public:
  engine::Event<> will;
  engine::Event<>& WillUndoRedo() override { return will; }
};

TEST_F(LockTest, UndoCancelsTheRunningManipulationFirst) {
  auto& history = services->addComponent<History>();
  auto& canceler = services->addComponent<UndoRedoManipulationCanceler>();
  step(2);
  ASSERT_EQ(canceler.changeHistory(), &history);
  Tool builder("VidadeBuilder");
  ElementManipulationLock::RegisterManipulator(&builder);
  builder.busy = true;
  // Added after the canceler has started and subscribed. The tool has to be cancelled before this
  // listener runs, so that no manipulation is still going on when the history changes things.
  history.will.add([&] { cancelled.push_back("undo"); });
  history.will.invoke();
  EXPECT_EQ(cancelled, (std::vector<std::string>{"VidadeBuilder", "undo"}));
  // A disabled canceler no longer reacts to the event, so the busy tool is left alone and only the
  // test's own listener runs.
  canceler.setEnabled(false);
  builder.busy = true;
  cancelled.clear();
  history.will.invoke();
  EXPECT_EQ(cancelled, (std::vector<std::string>{"undo"}));
  ElementManipulationLock::UnRegisterManipulator(&builder);
}

class PointerOverUiTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    engine::SceneObject::create("EventSystem").addComponent<engine::ui::EventSystem>();
    engine::SceneObject& canvas = engine::SceneObject::create("Canvas");
    canvas.addRectTransform();
    canvas.addComponent<engine::ui::Canvas>();
    // The screen is 800 x 600 and positions count from its centre at (400, 300). The button
    // therefore covers x 150 to 250 and y 275 to 325, and the panel below covers x 250 to 550 and
    // y 150 to 450.
    button = &panel(canvas, "Button", {-200, 0}, kBlockingLayer);
    backdrop = &panel(canvas, "Panel", {0, 0}, 0);  // large, non-blocking, under the button
    backdrop->transform().setAsFirstSibling();
    manipulator = &engine::SceneObject::create("PointerOverUI").addComponent<PointerOverUIManipulator>();
    // The mask holds only bit 5, so the panel on layer 0 cannot start a lock.
    manipulator->blockingLayers = engine::LayerMask{1u << kBlockingLayer};
    step(1);
  }
  static constexpr int kBlockingLayer = 5;
  // The layer also picks the size: 100 x 50 for a layer other than 0, and 300 x 300 for layer 0.
  engine::SceneObject& panel(engine::SceneObject& parent, const char* name, engine::Vec2 pos, int layer) {
    engine::SceneObject& o = engine::SceneObject::create(name, &parent.transform());
    auto& rt = o.addRectTransform();
    rt.setAnchoredPosition(pos);
    rt.setSizeDelta(layer ? engine::Vec2{100, 50} : engine::Vec2{300, 300});
    o.setLayer(layer);
    o.addComponent<engine::ui::Image>();
    return o;
  }
  // The frame has to pass because the result of a cast is reused within a frame; asking right
  // after the move could give the answer for the old position.
  void pointerAt(engine::Vec2 p) {
    engine::ui::PointerInput::current().mouseMove(p);
    step(1);
  }
  engine::SceneObject* button = nullptr;
  engine::SceneObject* backdrop = nullptr;
  PointerOverUIManipulator* manipulator = nullptr;
};

TEST_F(PointerOverUiTest, PressOverABlockingButtonLocksUntilThePointerLeavesAllUi) {
  pointerAt({400, 300});  // over the non-blocking panel only
  EXPECT_FALSE(ElementManipulationLock::IsLocked());
  pointerAt({200, 300});  // the button
  EXPECT_TRUE(ElementManipulationLock::IsLocked());
  EXPECT_TRUE(ElementManipulationLock::IsLockedBy<PointerOverUIManipulator>());
  // Starting a lock takes a blocking element, but keeping it takes any UI. The same point gave no
  // lock at the start of the test, when the pointer had not come from the button.
  pointerAt({400, 300});  // slid onto the panel: still locked
  EXPECT_TRUE(ElementManipulationLock::IsLocked());
  pointerAt({700, 550});  // off all UI
  EXPECT_FALSE(ElementManipulationLock::IsLocked());
}

TEST_F(PointerOverUiTest, CastsAtMostOnceAFrameAndNeverForTheController) {
  pointerAt({200, 300});
  const int before = manipulator->evaluationCount();
  // Five questions within one frame raise the count by exactly 1, since the later ones reuse the
  // first result.
  for (int i = 0; i < 5; ++i) (void)ElementManipulationLock::IsLocked();
  EXPECT_EQ(manipulator->evaluationCount(), before + 1);
  // The mouse still rests on the button, so the false below comes from the kind of pointer alone.
  CursorPointerSource::set(CursorPointer::Controller);
  step(1);
  EXPECT_FALSE(manipulator->IsManipulating());
  CursorPointerSource::set(CursorPointer::Touch);
  step(1);
  EXPECT_FALSE(manipulator->IsManipulating()) << "no finger down";
  // A finger on the button locks just as the mouse does.
  engine::ui::PointerInput::current().touchBegin(1, {200, 300});
  step(1);
  EXPECT_TRUE(manipulator->IsManipulating());
}

}  // namespace
}  // namespace inputtest
