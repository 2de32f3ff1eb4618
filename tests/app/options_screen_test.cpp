// The options screen in the game: opened from the main menu and from a paused level, sliders
// that write through, dropdowns that wait for Apply, options that survive a restart through
// "Profile.dat", a damaged options section that falls back to the defaults and leaves the
// others alone, and the resolution manager's refusals and watch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "tests/app/support/level_scene_test.h"

#include "app/game_scenes.h"
#include "app/options_screen.h"
#include "core/app/config_essentials.h"
#include "core/app/config_game_sdk.h"
#include "engine/platform/screen.h"
#include "engine/render/render_features.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/ui_module.h"
#include "framework/states/state_manager.h"
#include "framework/ui/buttons/state_button.h"
#include "input/delegators/input_sensitivity.h"
#include "persistence/profile/profile_sections.h"
#include "persistence/profile/profiles_handler.h"
#include "scenes/options/display/resolution_manager.h"
#include "scenes/options/options_buttons.h"
#include "scenes/options/options_manager.h"
#include "scenes/options/options_view_creator.h"
#include "scenes/options/quality/preset_option_entries.h"
#include "scenes/options/slider_option_entry.h"

namespace {

namespace fs = std::filesystem;
namespace O = Vt::GameSDK::Options;

// Drives the options screen through clicks, its controls and the managers behind it, then checks
// the places that use the values: the config and sensitivity statics, the engine's screen and the
// profile file. The game has to be booted before the managers are asked for, and the screen opened
// before its rows are looked up. Sliders act at once, while dropdown choices stay pending until
// Apply. Persistence is tested by saving, restarting and booting again, after which managers are
// fetched anew because the old pointers belong to the earlier run.
class OptionsScreenTest : public app::testing::LevelSceneTest {
 protected:
  // Dereferences the instance unchecked, so call it only after bootToMainMenu().
  static O::OptionsManager& options() { return *O::OptionsManager::instance(); }
  void openFromMenu() {
    click({app::kMenuOptionsX, app::kMenuRowY});
    step(3);
  }
  // Null when the content object isn't found; entry() and slider() then report that there is no
  // such row.
  static O::OptionsViewCreator* view() {
    auto* o = engine::SceneObject::find("OptionsContent");
    return o ? o->getComponent<O::OptionsViewCreator>() : nullptr;
  }
  template <class Entry>
  static Entry* entry() {
    // Picks the first row whose type is Entry or derives from it, which suits kinds of row that
    // the screen has once.
    if (O::OptionsViewCreator* v = view())
      for (const auto& e : v->createdOptions())
        if (auto* found = dynamic_cast<Entry*>(e.get())) return found;
    return nullptr;
  }
  // Several rows share the slider type, so the type alone can't tell them apart; the option
  // property they are bound to does.
  static O::SliderOptionEntry* slider(const std::string& property) {
    if (O::OptionsViewCreator* v = view())
      for (const auto& e : v->createdOptions())
        if (auto* s = dynamic_cast<O::SliderOptionEntry*>(e.get()); s && s->optionPropertyName == property) return s;
    return nullptr;
  }
  static bool applyShown() {
    auto* o = engine::SceneObject::find("OptionsApply");
    return o && o->activeInHierarchy();
  }
  // A failed ASSERT in here leaves only this helper, and the calling test goes on. The steps after
  // the save come before the tests look at the file.
  void save() {
    auto* handler = Vt::GameSDK::Profiles::ProfilesHandler::instance();
    ASSERT_NE(handler, nullptr);
    handler->save();
    step(2);
  }
  using Sections = std::map<std::string, std::vector<std::uint8_t>>;
  Sections sectionsOnDisk(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto read = Vt::GameSDK::readProfileFile(bytes);
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value. An unreadable file gives an empty map.
    EXPECT_TRUE(read.ok()) << file;
    Sections out;
    if (!read.ok()) return out;
    for (const auto& s : read.profile->ProfileHandlersData)
      out[s.ProfileHandlerId] = s.ProfileHandlerData ? *s.ProfileHandlerData : std::vector<std::uint8_t>{};
    return out;
  }
  // Replaces the options section of a profile file with bytes no reader takes.
  void damageOptionsIn(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Closed before the same path is opened for writing at the end of this helper.
    in.close();
    auto read = Vt::GameSDK::readProfileFile(bytes);
    ASSERT_TRUE(read.ok()) << file;
    bool found = false;
    for (auto& s : read.profile->ProfileHandlersData)
      if (s.ProfileHandlerId == "GameOptions") {
        // Only the payload of this one section changes. The profile is then written by the regular
        // writer, so the file as a whole still reads and the damage shows up only when the options
        // are deserialized.
        s.ProfileHandlerData = std::vector<std::uint8_t>{0xFF, 0xFF, 0x13, 0x37, 0x00, 0x9A, 0xFF};
        found = true;
      }
    // Without this the test could go on with an undamaged file.
    ASSERT_TRUE(found) << "no options section in " << file;
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Vt::GameSDK::writeProfileFile(*read.profile, out), Vt::Serializer::DeSerializationStatus::Success);
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // helper returns; truncating leaves no tail of a longer old file.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(out.data()),
                                                                   static_cast<std::streamsize>(out.size()));
  }
};

TEST_F(OptionsScreenTest, TheMenuOpensTheScreenWithTheRowsOfThePlatformAndBackClosesIt) {
  bootToMainMenu();
  EXPECT_FALSE(shown("OptionsScreen"));
  openFromMenu();
  ASSERT_TRUE(shown("OptionsScreen"));
  ASSERT_NE(view(), nullptr);
  // The count is pinned twice: as rows built on the screen and as entries the manager offers for
  // the platform. Adding or removing an option means changing both numbers.
  EXPECT_EQ(view()->createdOptions().size(), 12u);
  EXPECT_EQ(options().PlatformEntries().size(), 12u);
  EXPECT_FALSE(applyShown()) << "nothing waits for Apply on a fresh screen";
  // The rows are linked top to bottom for controller navigation.
  auto* fps = entry<O::FPSOptionEntry>();
  ASSERT_NE(fps, nullptr);
  ASSERT_NE(fps->dropdownControl(), nullptr);
  EXPECT_NE(fps->dropdownControl()->navigation.selectOnUp.get(), nullptr);
  EXPECT_NE(fps->dropdownControl()->navigation.selectOnDown.get(), nullptr);
  EXPECT_EQ(fps->dropdownControl()->captionText->text(), "60 frames per second");
  const char* keep = std::getenv("GAME_SCREENSHOT_DIR");
  // The picture goes to the folder named by the environment variable if it is set, otherwise to
  // the test's data directory.
  const fs::path folder = keep ? fs::path(keep) : dataDir();
  ASSERT_TRUE(engine::ui::saveScreenshot((folder / "options.png").string()));
  // Rules out an empty or stub file; what the picture shows isn't checked.
  EXPECT_GT(fs::file_size(folder / "options.png"), 1000u);
  click({-140, -360 + 48});  // Back
  EXPECT_FALSE(shown("OptionsScreen"));
}

TEST_F(OptionsScreenTest, ASliderWritesThroughAtOnceAndNeverAsksForApply) {
  bootToMainMenu();
  openFromMenu();
  O::SliderOptionEntry* music = slider("MusicVolume");
  O::SliderOptionEntry* pan = slider("DigitalPanSensitivity");
  ASSERT_TRUE(music && pan);
  auto* control = music->sceneObject().getComponentInChildren<engine::ui::Slider>(true);
  ASSERT_NE(control, nullptr);
  // Set on the UI control and not on the manager, so the value has to travel from the slider
  // through the row to the option.
  control->setValue(0.25f);
  EXPECT_FLOAT_EQ(options().MusicVolume(), 0.25f);
  EXPECT_FLOAT_EQ(Vt::GameSDK::Config_GameSDK::MusicVolume(), 0.25f) << "the audio reads it at once";
  pan->sceneObject().getComponentInChildren<engine::ui::Slider>(true)->setValue(2.0f);
  EXPECT_FLOAT_EQ(Vt::GameSDK::PlayerInput::InputSensitivity::DigitalPanSensitivity, 2.0f);
  step(3);
  // The view's pending state is checked as well as the button, so a button that merely failed to
  // show can't pass for "nothing pending".
  EXPECT_FALSE(view()->SomethingToApply());
  EXPECT_FALSE(applyShown());
}

// Follows the frame rate through the steps: it starts at 60, choosing index 0 leaves 60 in force,
// and Apply makes it 30 and stores "30FPS". Then index 3 is chosen and left with Back: the rate
// stays 30, and the reopened dropdown is at index 0 again.
TEST_F(OptionsScreenTest, ADropdownWaitsForApplyAndBackLeavesTheAppliedValue) {
  bootToMainMenu();
  openFromMenu();
  auto* fps = entry<O::FPSOptionEntry>();
  ASSERT_NE(fps, nullptr);
  engine::ui::Dropdown* d = fps->dropdownControl();
  ASSERT_EQ(d->options().size(), 4u);
  EXPECT_EQ(Vt::Essentials::Config_Essentials::getHighFPS(), 60);
  d->setValue(0);  // 30 frames per second
  step(3);
  EXPECT_TRUE(applyShown());
  EXPECT_EQ(Vt::Essentials::Config_Essentials::getHighFPS(), 60) << "not before Apply";
  auto* apply = engine::SceneObject::find("OptionsApply");
  ASSERT_NE(apply, nullptr);
  // Clicked through its component, so the test doesn't depend on where the button lies.
  apply->getComponent<O::ApplyOptionsButton>()->click();
  step(3);
  EXPECT_EQ(Vt::Essentials::Config_Essentials::getHighFPS(), 30);
  EXPECT_EQ(options().optionsProfile()->FpsPreset(), "30FPS");
  EXPECT_FALSE(applyShown());

  // A choice left without Apply is dropped: the next showing has the applied one.
  d->setValue(3);
  step(3);
  click({-140, -360 + 48});  // Back
  EXPECT_EQ(Vt::Essentials::Config_Essentials::getHighFPS(), 30);
  openFromMenu();
  // The pointer from before Back is used again, which relies on the screen keeping its rows while
  // it is closed.
  EXPECT_EQ(d->value(), 0);
  EXPECT_FALSE(applyShown());
}

TEST_F(OptionsScreenTest, OptionsSurviveARestartThroughTheProfile) {
  bootToMainMenu();
  options().setMusicVolume(0.4f);
  options().setDigitalPanSensitivity(1.5f);
  auto* fps = O::FPSOptionsManager::instance();
  ASSERT_NE(fps, nullptr);
  // Set on the manager directly, without the screen or Apply; index 3 is expected back below as a
  // rate of 999.
  fps->setSelectedPreset(3);  // unlimited
  save();
  ASSERT_TRUE(fs::exists(dataDir() / "Profile.dat"));
  restartApp();
  bootToMainMenu();
  EXPECT_FLOAT_EQ(options().MusicVolume(), 0.4f);
  EXPECT_FLOAT_EQ(options().DigitalPanSensitivity(), 1.5f);
  EXPECT_FLOAT_EQ(Vt::GameSDK::PlayerInput::InputSensitivity::DigitalPanSensitivity, 1.5f);
  // Never set in this test, so it must come back at its default beside the saved values.
  EXPECT_FLOAT_EQ(options().SFXVolume(), 1.0f);
  // Fetched again rather than using fps, which points into the run before the restart.
  EXPECT_EQ(O::FPSOptionsManager::instance()->selectedIndex(), 3);
  EXPECT_EQ(Vt::Essentials::Config_Essentials::getHighFPS(), 999);
}

TEST_F(OptionsScreenTest, ADamagedOptionsSectionFallsBackToTheDefaultsAndLeavesTheOtherSections) {
  bootToMainMenu();
  options().setMusicVolume(0.4f);
  save();
  save();  // the backup holds the options too
  const Sections before = sectionsOnDisk(dataDir() / "Profile.dat");
  ASSERT_TRUE(before.count("GameOptions"));
  // With the options as the only section, the loop that compares the others below would check
  // nothing.
  ASSERT_GE(before.size(), 2u);
  damageOptionsIn(dataDir() / "Profile.dat");
  // The backup is damaged too, so the saved 0.4 can't come back from there.
  if (fs::exists(dataDir() / "Profile.dat.bak")) damageOptionsIn(dataDir() / "Profile.dat.bak");

  restartApp();
  bootToMainMenu();
  EXPECT_LOGGED(log(), "[OptionsProfile] Error deserializing SerializedOptions! (Creating default)");
  EXPECT_FLOAT_EQ(options().MusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(Vt::GameSDK::Config_GameSDK::MusicVolume(), 1.0f);
  // 0.7 differs from both the old 0.4 and the default 1.0, so reading it after the next restart
  // proves that this save was the one loaded.
  options().setMusicVolume(0.7f);
  save();
  const Sections after = sectionsOnDisk(dataDir() / "Profile.dat");
  // Walks the sections from before the damage and compares them byte for byte; sections that are
  // new afterwards are allowed.
  for (const auto& [id, bytes] : before) {
    if (id == "GameOptions") continue;
    ASSERT_TRUE(after.count(id)) << id;
    EXPECT_EQ(after.at(id), bytes) << "section " << id << " changed";
  }
  restartApp();
  bootToMainMenu();
  EXPECT_FLOAT_EQ(options().MusicVolume(), 0.7f) << "the section is whole again";
}

TEST_F(OptionsScreenTest, APausedLevelOffersTheOptions) {
  bootToMainMenu();
  enterLevelFromMenu();
  auto* button = engine::SceneObject::find("OptionsWhilePaused");
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(shown("Options"));
  // The level is run first and then paused, as the button is expected only in the paused state.
  states->set("Ingame", "SimulateMode");
  step(3);
  states->set("Ingame", "Pause");
  step(3);
  ASSERT_TRUE(shown("Options"));
  // The button lies at the right edge of a wide screen, outside this test's 800 pixels: the
  // state it sets opens the screen.
  auto* open = engine::SceneObject::find("Options")->getComponent<Vt::Essentials::StateButton>();
  ASSERT_NE(open, nullptr);
  // Ties the button to the state set by hand below: its layer is the one that opens the screen.
  EXPECT_EQ(open->layer, app::kOptionsLayer);
  states->set(app::kOptionsLayer, app::kOptionsOpen);
  step(3);
  EXPECT_TRUE(shown("OptionsScreen"));
}

TEST_F(OptionsScreenTest, TheResolutionManagerRefusesWhatTheDisplayLacksAndAdoptsOutsideModeChanges) {
  // Set before booting, so the manager has this list from its start.
  engine::Screen::setResolutions({{1920, 1080, 60}, {1280, 1024, 60}, {1024, 768, 60}});
  bootToMainMenu();
  auto* rm = O::ResolutionManager::instance();
  ASSERT_NE(rm, nullptr);
  step(3);
  EXPECT_EQ(rm->lastFullScreenMode(), engine::Screen::fullScreenMode()) << "the running mode is adopted at start";
  const engine::Resolution before = engine::Screen::currentResolution();
  // 2560 x 1440 isn't among the three modes above. The request must be logged and leave the screen
  // as it was, with no nearest match taken.
  rm->SetResolution({2560, 1440, 60}, engine::FullScreenMode::ExclusiveFullScreen);
  step(2);
  EXPECT_LOGGED(log(), "does not offer 2560 x 1440 @ 60Hz");
  EXPECT_EQ(engine::Screen::currentResolution(), before);

  int changes = 0;
  rm->ResolutionChanged.add([&] { ++changes; });
  // A rate of 0 is accepted although the list holds only 60 Hz entries, so it doesn't count as a
  // mismatch.
  rm->SetResolution({1024, 768, 0}, engine::FullScreenMode::Windowed);
  EXPECT_EQ(changes, 0) << "announced once it is done, a frame later";
  step(2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(engine::Screen::width(), 1024);
  step(3);
  EXPECT_EQ(rm->lastFullScreenMode(), engine::FullScreenMode::Windowed) << "its own change is no outside change";
  // A mode changed outside the game is taken over one frame later, with the list for it.
  const int detected = log().count("[ResolutionManager] Detected external fullscreenMode change");
  // Goes past the manager straight to the engine, which is what makes it an outside change; the
  // manager has to notice it by itself.
  engine::Screen::setFullScreenMode(engine::FullScreenMode::ExclusiveFullScreen);
  step(3);
  EXPECT_EQ(rm->lastFullScreenMode(), engine::FullScreenMode::ExclusiveFullScreen);
  EXPECT_EQ(log().count("[ResolutionManager] Detected external fullscreenMode change"), detected + 1);
  EXPECT_EQ(rm->SupportedResolutions().size(), 2u);  // 1920 x 1080 and 1024 x 768 at their rate
}

TEST_F(OptionsScreenTest, TheListIsAsTallAsItsRowsWhileTheScreenHasTheRoomAndScrollsWhenNot) {
  bootToMainMenu();
  openFromMenu();
  ASSERT_TRUE(shown("OptionsScreen"));
  // The canvas scales to the 1280x720 reference, so the room is in its units, not in pixels: a
  // wide screen is 720 units tall whatever its pixels, a squarer one taller.
  struct Case {
    int width, height;
    // The expected height is the pixel height divided by the smaller of width / 1280 and height /
    // 720. For 1024 x 768 these are 0.8 and about 1.07, so 768 / 0.8 = 960; for 2560 x 1440 both
    // are 2, which gives 720.
    float unitsHigh;
    bool fitsAll;
  } cases[] = {{1280, 1024, 1024, true}, {1920, 1080, 720, false}, {1024, 768, 960, true},
               {1280, 720, 720, false},  {2560, 1440, 720, false}, {1280, 1024, 1024, true}};
  // The screen stays open through all sizes, so each case starts from the previous layout. The
  // first size comes again at the end to show that the list grows back after being cut short.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    engine::Screen::setSize(c.width, c.height);
    step(3);
    const engine::RectTransform* screen = engine::SceneObject::find("OptionsScreen")->rectTransform();
    ASSERT_FLOAT_EQ(screen->rect().height, c.unitsHigh) << "the canvas's height in units";
    const engine::RectTransform* list = engine::SceneObject::find("OptionsList")->rectTransform();
    const engine::RectTransform* content = engine::SceneObject::find("OptionsContent")->rectTransform();
    const engine::RectTransform* back = engine::SceneObject::find("OptionsBack")->rectTransform();
    // What is left for the list once the margins above and below it are taken off.
    const float room = screen->rect().height - app::OptionsScreenLayout::kTop - app::OptionsScreenLayout::kBottom;
    if (c.fitsAll) {
      EXPECT_FLOAT_EQ(list->rect().height, content->rect().height) << "no empty frame under the rows";
      EXPECT_LT(list->rect().height, room);
    } else {
      EXPECT_FLOAT_EQ(list->rect().height, room) << "as tall as the screen allows";
      EXPECT_GT(content->rect().height, room) << "the rest scrolls";
    }
    // Back sits just under the frame.
    const float listBottom = screen->rect().height - app::OptionsScreenLayout::kTop - list->rect().height;
    // The button's position is compared in units up from the bottom of the screen. When the list
    // fills the room, listBottom comes to exactly kBottom; with a shorter list it is higher, and
    // the button moves up with it.
    EXPECT_FLOAT_EQ(back->anchoredPosition().y, listBottom - app::OptionsScreenLayout::kButtonGap);
  }
}

// Drawn by the software renderer, so the blur pass runs.
class OptionsScreenDrawnTest : public OptionsScreenTest {
 protected:
  // Starts from the inherited settings and changes only the renderer and the size; the blur
  // texture's expected width below depends on the 1280.
  engine::HeadlessConfig config() const override {
    engine::HeadlessConfig c = OptionsScreenTest::config();
    c.render = engine::RenderMode::Software;
    c.width = 1280;
    c.height = 720;
    return c;
  }
};

TEST_F(OptionsScreenDrawnTest, TheOpenScreenBlursAgainAFewFramesAfterAResolutionChange) {
  engine::Screen::setResolutions({{1280, 720, 60}, {1024, 768, 60}});
  bootToMainMenu();
  // The blur count is a running total, so the checks compare it with a value taken just before
  // each action.
  const std::int64_t closed = engine::BlurPass::blurCount();
  openFromMenu();
  EXPECT_EQ(engine::BlurPass::blurCount(), closed + 1) << "a fresh copy when the screen opens";
  ASSERT_TRUE(engine::BlurPass::texture());
  EXPECT_EQ(engine::BlurPass::texture()->width(), 1280 / engine::BlurPass::kDownsample);
  step(10);
  const std::int64_t open = engine::BlurPass::blurCount();
  EXPECT_EQ(open, closed + 1) << "a still screen makes no new copy";
  O::ResolutionManager::instance()->SetResolution({1024, 768, 0}, engine::FullScreenMode::Windowed);
  // Pins the wait from both sides: no new copy within 4 steps of the change, exactly one by 8, and
  // none in the 10 after that. A different settling time has to stay within these bounds.
  step(4);
  EXPECT_EQ(engine::BlurPass::blurCount(), open) << "not while the new size settles";
  step(4);
  EXPECT_EQ(engine::BlurPass::blurCount(), open + 1) << "then once";
  step(10);
  EXPECT_EQ(engine::BlurPass::blurCount(), open + 1);
}

TEST(ShippedPresetsTest, EachPlatformStartsWithItsDefaults) {
  using Platform = Vt::Essentials::PlatformHelper::Platform;
  struct Case {
    Platform platform;
    const char* aa;
    const char* fps;
    const char* shadows;
  };
  const Case cases[] = {{Platform::Android, "2xMSAA", "60FPS", "Medium"},
                        {Platform::Linux, "4xMSAA", "DisplayFPS", "High"},
                        {Platform::Windows, "4xMSAA", "DisplayFPS", "High"},
                        {Platform::Mac, "4xMSAA", "DisplayFPS", "High"},
                        {Platform::Ios, "2xMSAA", "30FPS", "Medium"}};  // no row: the fallbacks
  // A generic lambda, so that one helper serves the anti-aliasing, frame rate and shadow lists; it
  // needs only a presetName in each element.
  auto has = [](const auto& presets, const std::string& name) {
    for (const auto& p : presets)
      if (p.presetName == name) return true;
    return false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::enumName(c.platform));
    // The last argument is used when the platform has no row. Linux has one and gets "4xMSAA" in
    // spite of the "2xMSAA" passed here, while Ios gets the passed values for all three settings.
    const auto aa = O::choosePresetName("", app::shippedAADefaults(), c.platform, "2xMSAA");
    const auto fps = O::choosePresetName("", app::shippedFPSDefaults(), c.platform, "30FPS");
    const auto shadows = O::choosePresetName("", app::shippedShadowDefaults(), c.platform, "Medium");
    EXPECT_EQ(aa.name, c.aa);
    EXPECT_EQ(fps.name, c.fps);
    EXPECT_EQ(shadows.name, c.shadows);
    // Every default names a shipped preset.
    EXPECT_TRUE(has(app::shippedAAPresets(), aa.name));
    // Looked up by name, so renaming a shipped preset without its default row fails here.
    EXPECT_TRUE(has(app::shippedFPSPresets(), fps.name));
    EXPECT_TRUE(has(app::shippedShadowPresets(), shadows.name));
  }
}

}  // namespace
