// The build screen's saved bridges, played with the mouse in the sandbox level: a bridge is
// saved in a slot, cleared, replaced and loaded back; the slots are in the profile file after
// a restart, and a slot whose bytes are damaged is logged on load and leaves the others alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/construction_slots_panel.h"
#include "app/game_scenes.h"
#include "app/level_view.h"
#include "engine/core/scene_object.h"
#include "engine/input/input_script.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "input/plane/construction_plane.h"
#include "core/cheats/cheat_gui_cursor.h"
#include "scenes/constructions/level_constructions_service.h"
#include "scenes/constructions/scene_construction.h"
#include "tests/app/support/level_scene_test.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"
#include "vidade/registries/vidade_link_registry.h"

namespace {

namespace V = Vt::VavaveReriRIZ;
namespace C = Vt::GameSDK::SceneConstruction;

// Each test starts inside the sandbox level with a raised budget. Bridges are drawn by feeding
// mouse input through the engine, and the helpers find the panel's parts anew by path on each
// call, so they still work after a restart. The camera is the one pointer kept between calls;
// boot() renews it.
class LevelConstructionSlotsTest : public app::testing::LevelSceneTest {
 protected:
  // EngineTest::SetUp is called by name, and boot() then does the whole way into the level, so a
  // test can call boot() again after restartApp() and land in the same state.
  void SetUp() override {
    EngineTest::SetUp();
    boot();
  }
  void boot() {
    app::testing::LevelSceneOptions options;
    // Rewrites the digits behind the first budget key before the level is used: in "budget": 350,
    // the search for a non-digit stops at the comma, so three characters are replaced by 1200. A
    // text without the key goes through unchanged.
    options.patchLevel = [](std::string text) {
      const std::string key = "\"budget\": ";
      if (const std::size_t at = text.find(key); at != std::string::npos) {
        const std::size_t digits = text.find_first_not_of("0123456789", at + key.size());
        text.replace(at + key.size(), digits - at - key.size(), "1200");
      }
      return text;
    };
    bootToMainMenu(options);
    enterLevelFromMenu();
    // Taken once the level is entered, because screenOf() projects through this camera. After a
    // restart the old pointer must not be used before boot() has run again.
    camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
  }
  engine::Vec2 screenOf(engine::Vec2 plane) const {
    const engine::Vec3 s = Vt::GameSDK::Cursor::ConstructionPlane::PlaneToScreenPosition(camera, plane);
    return {s.x, s.y};
  }
  // Plays a drag between two screen positions as a script with absolute frame numbers. Counted
  // from the next frame, the button goes down at 1, the pointer moves in quarters at 2 to 5 and
  // the button comes up at 7. A drag from x 100 to 180 passes 120, 140, 160 and 180.
  void mouseDrag(engine::Vec2 from, engine::Vec2 to) {
    engine::ui::PointerInput::current().mouseMove(from);
    const long long f = app().engine().timeState().frameCount + 1;
    std::string s;
    auto line = [&](long long at, const std::string& what) { s += std::to_string(f + at) + " mouse " + what + "\n"; };
    auto xy = [](engine::Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    line(0, "move " + xy(from));
    line(1, "down 0");
    for (int i = 1; i <= 4; ++i) line(1 + i, "move " + xy(from + (to - from) * (static_cast<float>(i) / 4.0f)));
    line(7, "up 0");
    app().input().append(engine::parseInputScript(s, "drag"));
    // Ten frames run past the release at offset 7, so the link is already built or refused when
    // the caller looks at the bridge.
    step(10);
  }
  // "Slot1/SaveSlot" and the like, below the slots panel's holder.
  static engine::SceneObject* part(const std::string& path) {
    engine::SceneObject* holder = engine::SceneObject::find("ConstructionSlots");
    engine::Transform* t = holder ? holder->transform().find("SlotsHolder/" + path) : nullptr;
    return t ? &t->sceneObject() : nullptr;
  }
  // screenRect() measures from the screen's corner while click() takes an offset from its centre,
  // hence the subtraction of half the screen. On a screen 1280 wide, a control at x 100 with width
  // 40 has its middle at 120 and is clicked at -520.
  void clickOn(const std::string& path) {
    engine::SceneObject* o = part(path);
    ASSERT_TRUE(o && o->rectTransform()) << path;
    const engine::Rect r = engine::ui::screenRect(*o->rectTransform());
    click({r.x + r.width * 0.5f - static_cast<float>(engine::Screen::width()) * 0.5f,
           r.y + r.height * 0.5f - static_cast<float>(engine::Screen::height()) * 0.5f});
    step(2);
  }
  // A missing, hidden or disabled control all give false, so a false result alone does not tell
  // which of the three it was.
  static bool usable(const std::string& path) {
    engine::SceneObject* o = part(path);
    auto* s = o ? o->getComponent<engine::ui::Selectable>() : nullptr;
    return s && o->activeInHierarchy() && s->isInteractable();
  }
  static bool visible(const std::string& path) {
    engine::SceneObject* o = part(path);
    return o && o->activeInHierarchy();
  }
  static std::string caption(int slot) {
    engine::SceneObject* o = part("SlotsPanel/Slot" + std::to_string(slot) + "/Caption");
    auto* t = o ? o->getComponent<engine::ui::Text>() : nullptr;
    return t ? t->text() : "<none>";
  }
  // The links as "(x0,y0)-(x1,y1)" by their ends' build places.
  static std::vector<std::string> bridge() {
    // Coordinates are cut to whole numbers toward zero, which suits the even grid places used
    // here. The order of the two joints stays in the text, while the list is sorted so that the
    // order of links in the registry does not matter.
    std::vector<std::string> out;
    for (auto* l : V::VidadeLinkComponent::linksRegistry().elements) {
      const engine::Vec2 a = l->getJoint(0)->buildPosition(), b = l->getJoint(1)->buildPosition();
      out.push_back("(" + std::to_string(static_cast<int>(a.x)) + "," + std::to_string(static_cast<int>(a.y)) + ")-(" +
                    std::to_string(static_cast<int>(b.x)) + "," + std::to_string(static_cast<int>(b.y)) + ")");
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Looked up on each call because the service belongs to the running app; a pointer from before
  // restartApp() must not be kept.
  static C::LevelConstructionsHander* slots() {
    auto* s = engine::findObjectOfType<C::LevelConstructionsService>();
    return s ? s->levelConstructions() : nullptr;
  }
  engine::Camera* camera = nullptr;
};

// Listed in the order bridge() sorts them: as text, "(-2" comes before "(-4".
const std::vector<std::string> kTwoPlanks{"(-2,0)-(0,0)", "(-4,0)-(-2,0)"};

TEST_F(LevelConstructionSlotsTest, ABridgeIsSavedClearedAndLoadedBackAndTheSlotsOutliveARestart) {
  EXPECT_TRUE(visible("SavedBridges"));
  EXPECT_FALSE(visible("SlotsPanel"));
  clickOn("SavedBridges");
  ASSERT_TRUE(visible("SlotsPanel"));
  EXPECT_EQ(caption(1), "Slot 1") << "an empty slot has no time";
  EXPECT_FALSE(usable("SlotsPanel/Slot1/SaveSlot")) << "nothing built: nothing to save";
  EXPECT_FALSE(usable("SlotsPanel/Slot1/LoadSlot")) << "nothing saved";
  EXPECT_FALSE(visible("SlotsPanel/ClearShown/ClearBridge")) << "nothing to clear";

  mouseDrag(screenOf({-4, 0}), screenOf({-2, 0}));
  // Starts where the first plank ends, so the two links meet at (-2,0).
  mouseDrag(screenOf({-2, 0}), screenOf({0, 0}));
  ASSERT_EQ(bridge(), kTwoPlanks) << log().dump();
  step(2);
  EXPECT_TRUE(usable("SlotsPanel/Slot1/SaveSlot"));
  clickOn("SlotsPanel/Slot1/SaveSlot");
  EXPECT_TRUE(log().contains("[SaveLevelConstructionButton] Saved construction \"1\" of Sandbox_01")) << log().dump();
  const std::string saved = caption(1);
  // The test cannot know the moment of the save, so it checks the shape: rfind with position 0 is
  // a prefix test, and the length must match a sample time of the same format.
  EXPECT_EQ(saved.rfind("Slot 1\n20", 0), 0u) << saved;
  EXPECT_EQ(saved.size(), std::string("Slot 1\n2026/12/28 12:00:00").size()) << saved;
  EXPECT_TRUE(usable("SlotsPanel/Slot1/LoadSlot"));
  EXPECT_FALSE(usable("SlotsPanel/Slot2/LoadSlot"));

  // Clearing empties the level at once, without an undo entry to bring it back; a link deleted
  // before does not come back by an undo either.
  mouseDrag(screenOf({0, 0}), screenOf({2, 0}));
  ASSERT_EQ(bridge().size(), 3u);
  Vt::Undo::ChangeHistory::undo();
  step(2);
  ASSERT_EQ(bridge(), kTwoPlanks);
  // Makes sure a redo entry exists before clearing; without it, the later check that canRedo() is
  // false would prove nothing.
  ASSERT_TRUE(Vt::Undo::ChangeHistory::canRedo());
  ASSERT_TRUE(visible("SlotsPanel/ClearShown/ClearBridge"));
  clickOn("SlotsPanel/ClearShown/ClearBridge");
  EXPECT_TRUE(bridge().empty());
  EXPECT_FALSE(visible("SlotsPanel/ClearShown/ClearBridge"));
  EXPECT_FALSE(Vt::Undo::ChangeHistory::canUndo());
  EXPECT_FALSE(Vt::Undo::ChangeHistory::canRedo());
  Vt::Undo::ChangeHistory::undo();
  Vt::Undo::ChangeHistory::redo();
  step(2);
  EXPECT_TRUE(bridge().empty()) << "neither undo nor redo builds anything after clearing";

  // Another bridge in slot 2, then slot 1 back in its place, with the undo history emptied.
  mouseDrag(screenOf({-4, 0}), screenOf({-2, 0}));
  ASSERT_EQ(bridge(), (std::vector<std::string>{"(-4,0)-(-2,0)"}));
  // Slot 2 gets one plank where slot 1 has two, so each load below shows which slot it came from.
  clickOn("SlotsPanel/Slot2/SaveSlot");
  clickOn("SlotsPanel/Slot1/LoadSlot");
  EXPECT_EQ(bridge(), kTwoPlanks);
  EXPECT_FALSE(Vt::Undo::ChangeHistory::canUndo());
  clickOn("SlotsPanel/Slot2/LoadSlot");
  EXPECT_EQ(bridge(), (std::vector<std::string>{"(-4,0)-(-2,0)"}));

  // While a run goes the panel is away; loading waits for the build mode.
  click({app::kModeButtonX, app::kHudY});
  step(5);
  EXPECT_FALSE(visible("SavedBridges"));
  click({app::kModeButtonX, app::kHudY});
  step(5);
  EXPECT_TRUE(visible("SlotsPanel"));

  // Slot 2 gets damaged bytes in the profile; a save of slot 3 writes the file with them.
  C::LevelConstructionsHander* hander = slots();
  ASSERT_NE(hander, nullptr);
  // The loop variable is a reference, so the damage lands in the handler's own record and not in a
  // copy.
  for (auto& c : hander->getOrCreateLevelConstructions("Sandbox_01"))
    if (c.ConstructionName.value_or("") == "2") c.ConstructionData = std::vector<uint8_t>{0xff, 0xff, 0xff, 0x7f};
  // The level still shows the single plank loaded from slot 2 before the run, so that is what slot
  // 3 stores and what the last check expects.
  clickOn("SlotsPanel/Slot3/SaveSlot");

  restartApp();
  boot();
  ASSERT_TRUE(slots());
  EXPECT_TRUE(slots()->hasLevelConstructionSaved("1"));
  // Being saved means that an entry exists, not that its bytes can be read.
  EXPECT_TRUE(slots()->hasLevelConstructionSaved("2"));
  EXPECT_TRUE(slots()->hasLevelConstructionSaved("3"));
  clickOn("SavedBridges");
  EXPECT_EQ(caption(1), saved) << "the time of the save comes back with the slot";
  clickOn("SlotsPanel/Slot1/LoadSlot");
  EXPECT_EQ(bridge(), kTwoPlanks) << log().dump();
  clickOn("SlotsPanel/Slot2/LoadSlot");
  EXPECT_TRUE(log().contains("[LoadLevelConstructionButton] Construction \"2\" of Sandbox_01 cannot be read"))
      << log().dump();
  EXPECT_EQ(bridge(), kTwoPlanks) << "a damaged slot leaves the bridge on screen";
  EXPECT_TRUE(slots()->hasLevelConstructionSaved("2")) << "and stays in the profile as it is";
  clickOn("SlotsPanel/Slot3/LoadSlot");
  EXPECT_EQ(bridge(), (std::vector<std::string>{"(-4,0)-(-2,0)"}));
}

}  // namespace

namespace {

TEST_F(LevelConstructionSlotsTest, TheDebugMenuListsTheLevelFilesConstructionsAndLoadsOneInBuildMode) {
  mouseDrag(screenOf({-4, 0}), screenOf({-2, 0}));
  mouseDrag(screenOf({-2, 0}), screenOf({0, 0}));
  ASSERT_EQ(bridge(), kTwoPlanks);
  auto* scene = engine::findObjectOfType<C::SceneConstructionsService>();
  ASSERT_NE(scene, nullptr);
  auto& holder = engine::SceneObject::create("LevelFileConstructions");
  auto& prepared = holder.addComponent<C::SerializedSceneConstructions>();
  // The snapshot is taken from the links now in the level, so it has to come before
  // clearConstruction() below.
  prepared.sceneConstructions = {scene->handler().getCurrentConstruction("Two planks")};
  // An entry with a name but no data: it is still listed as a row, yet loading it must report
  // false.
  C::SceneConstruction nothing;
  nothing.ConstructionName = "Nothing";
  nothing.ConstructionData.reset();
  prepared.sceneConstructions_Editor = {nothing};
  scene->handler().clearConstruction(false);
  ASSERT_TRUE(bridge().empty());
  step(1);
  EXPECT_EQ(holder.tag(), "Cheatable") << "the debug menu lists the components of tagged objects";

  const float row = Vt::Essentials::CheatGui::buttonHeight();
  // The cursor starts at y 0, so the y that comes back is the height of the rows listed. With rows
  // of 20, three rows give 60. The second call at the end counts from 0 again.
  Vt::Essentials::CheatGui::Cursor cursor{0, 0, 300};
  EXPECT_FLOAT_EQ(prepared.ListConstructions(cursor).y, 3 * row) << "a construction, the editor's label and one";
  EXPECT_FALSE(prepared.loadListed(prepared.sceneConstructions_Editor, "Nothing")) << "no list: nothing to load";
  EXPECT_FALSE(prepared.loadListed(prepared.sceneConstructions, "Three planks"));
  EXPECT_TRUE(bridge().empty());
  EXPECT_TRUE(prepared.loadListed(prepared.sceneConstructions, "Two planks"));
  EXPECT_EQ(bridge(), kTwoPlanks);

  click({app::kModeButtonX, app::kHudY});
  step(5);
  EXPECT_FALSE(prepared.loadAllowed());
  EXPECT_FLOAT_EQ(prepared.ListConstructions(cursor).y, row) << "only \"Not in Build Mode!\"";
}

}  // namespace
