/*
 * Drives the log viewer without a screen: a test builds one, calls it or feeds it key, touch and
 * mouse input, steps frames and reads its state back. Fields are set while the object is inactive,
 * and activation then picks them up. The static openers act on the viewer that is present, and the
 * log, the credential store and the preferences are shared by the whole test, so cases in a loop
 * clear or destroy what they leave behind. Uploads go to a loopback collector on a worker thread,
 * and their answer shows up after further frames.
 */
#include "core/debug/log_viewer/host_send_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "core/core_types.h"
#include "core/logging/host_send_log_logger.h"
#include "engine/assets/credential_store.h"
#include "engine/assets/prefs_store.h"
#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/gui/gui.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"
#include "tests/core/debug/log_upload/loopback_collector.h"

namespace Vt::Essentials {
namespace {

namespace fs = std::filesystem;
using testing::LoopbackCollector;
const std::string kEnd(HostSendLogConnectionClient::MarkStreamEnd);
// The same key names the password in both the plain preferences and the credential store.
constexpr const char* kKey = "DebugLogServerPassword";

// Reads the bytes unchanged. A file that can not be opened gives an empty text and no error.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(GUIHelpersTest, FixedTouchDeltaCorrectsForTheFrameTimeAndFallsBackToOne) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float touchDt, frameDt, expectedY;
  };
  // The factor is frame time / touch time: 0.01 / 0.02 = 0.5 turns 10 into 5, and 0.02 / 0.01 = 2
  // turns it into 20. A factor that is infinite, NaN or zero is replaced by 1, which leaves the
  // delta at 10. An infinite touch time gives a zero factor as well.
  const Case cases[] = {{0.02f, 0.01f, 5.0f}, {0.01f, 0.02f, 20.0f}, {0.0f, 0.02f, 10.0f},  // infinite factor
                        {0.0f, 0.0f, 10.0f},                                              // NaN factor
                        {0.02f, 0.0f, 10.0f},                                             // zero factor
                        {inf, 0.02f, 10.0f}};
  for (const auto& c : cases) {
    DebugTouch t;
    t.deltaPosition = {4.0f, 10.0f};
    t.deltaTime = c.touchDt;
    const auto d = GUIHelpers::fixedTouchDelta(t, c.frameDt);
    EXPECT_FLOAT_EQ(d.y, c.expectedY) << c.touchDt << " " << c.frameDt;
    // The touch moved by 4 and 10, so x stays 0.4 of y when both get the same factor.
    EXPECT_FLOAT_EQ(d.x, c.expectedY * 0.4f);
  }
  DebugTouch t;
  t.position = {30.0f, 100.0f};
  // Touches count y from the bottom and the GUI counts from the top: 480 - 100 = 380. x is
  // unchanged.
  EXPECT_FLOAT_EQ(GUIHelpers::getGUIPosition(t, 480.0f).y, 380.0f);
  EXPECT_FLOAT_EQ(GUIHelpers::getGUIPosition(t, 480.0f).x, 30.0f);
}

class HostSendLogTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    registerFrameworkTypes(app().types());
    registerCoreTypes(app().types());
    context = &engine::gui::install(engine());
    // The click positions in the tests are pixels on this 640 x 480 display, so a different size
    // would move the buttons away from them.
    context->setDisplaySize({640, 480});
    startEmpty();
  }
  // Runs configure between adding the component and activating the object. Values such as the
  // extra file names are used on activation, so setting them on the returned viewer would be too
  // late.
  template <class Configure>
  HostSendLog& makeViewer(Configure&& configure) {
    auto& o = engine::SceneObject::create("HostSendLog");
    o.setActive(false);
    auto& v = o.addComponent<HostSendLog>();
    v.ApplicationName = "Bridges";
    v.serverIp = "127.0.0.1";
    configure(v);
    o.setActive(true);
    return v;
  }
  HostSendLog& makeViewer() {
    return makeViewer([](HostSendLog&) {});
  }
  // Steps until the upload's answer is back on the main thread. The upload runs on a worker
  // in real time while headless frames take no time, so each frame waits a little (at most ~6 s).
  void finishUpload(HostSendLog& v) {
    // A failed ASSERT leaves this helper and not the calling test, which goes on to its own
    // checks.
    ASSERT_TRUE(app().stepUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
          return !v.uploading();
        },
        600));
    step(1);  // one more GUI pass for the Send button's state
  }
  // Moves, presses and releases in three separate frames, because the GUI has to see the pointer
  // over the button, then the press, then the release.
  void click(engine::Vec2 at) {
    context->input().mousePosition = at;
    step(1);
    context->input().mouseDown[0] = true;
    step(1);
    context->input().mouseDown[0] = false;
    step(1);
  }
  engine::gui::GuiContext* context = nullptr;
};

TEST_F(HostSendLogTest, StaticOpenersWarnWithoutAViewerAndCountDefaultKeyEnables) {
  HostSendLog::show();
  HostSendLog::toggle();
  HostSendLog::enableWithDefaultKey(true);
  // One warning for each of the three calls above, none of which finds a viewer.
  EXPECT_EQ(log().count("No HostSendLog present", engine::LogType::Warning), 3);

  auto& v = makeViewer();
  HostSendLog::enableWithDefaultKey(false);
  EXPECT_LOGGED(log(), "HostSendLog: Can not disable with default key before enable");
  HostSendLog::enableWithDefaultKey(true);
  HostSendLog::enableWithDefaultKey(true);
  HostSendLog::enableWithDefaultKey(false);
  // 0 + 2 - 1 = 1. The early disable must not have counted: from -1 the same calls would end at 0.
  EXPECT_EQ(v.defaultKeyEnabled(), 1);
  HostSendLog::toggle();
  EXPECT_TRUE(v.showGui());
  HostSendLog::toggle();
  EXPECT_FALSE(v.showGui());

  auto& opener = engine::SceneObject::create("Opener");
  // OnEnable acts at the moment of activation, so the opening mode has to be set while the object
  // is inactive.
  opener.setActive(false);
  opener.addComponent<EnableHostSendLog>().openSendLog = OpenEventType::OnEnable;
  opener.setActive(true);
  EXPECT_TRUE(v.showGui());

  // This object is active from the start, so its default mode adds to the count at once, and
  // disabling the component takes that one away again.
  auto& keys = engine::SceneObject::create("Keys").addComponent<EnableHostSendLog>();  // DefaultKey
  EXPECT_EQ(v.defaultKeyEnabled(), 2);
  keys.setEnabled(false);
  EXPECT_EQ(v.defaultKeyEnabled(), 1);
}

TEST_F(HostSendLogTest, CtrlLAndAStillTwoFingerHoldOpenOnlyWhileDefaultKeysAreEnabled) {
  HostSendLogInput input;
  input.touchSupported = true;
  // The source reads the local by reference, so a change to input is what the viewer sees in its
  // next frame.
  HostSendLog::setInputSource([&] { return input; });
  auto& v = makeViewer([](HostSendLog& h) { h.touchTimeToActivate = 2.0f; });
  // At 0.25 s a frame, the 2 s hold takes eight frames.
  app().setFrameTime(0.25);

  input.ctrlHeld = input.lPressed = true;
  step(1);
  EXPECT_FALSE(v.showGui()) << "no opener enabled";
  HostSendLog::enableWithDefaultKey(true);
  step(1);
  EXPECT_TRUE(v.showGui());
  v.close();
  // Released before the next step, as the keys would otherwise open the viewer again.
  input.ctrlHeld = input.lPressed = false;

  auto finger = [](int id, float x, float y, DebugTouch::Phase p) {
    DebugTouch t;
    t.fingerId = id;
    t.position = {x, y};
    t.phase = p;
    return t;
  };
  using P = DebugTouch::Phase;
  // Held still: opens once 2 s of game time have passed.
  input.touches = {finger(0, 100, 100, P::Began), finger(1, 300, 100, P::Began)};
  step(1);
  input.touches = {finger(0, 100, 100, P::Stationary), finger(1, 300, 100, P::Stationary)};
  // With the frame in which the fingers came down that is at most 1.25 s. The six frames that
  // follow take it past 2 s.
  step(4);
  EXPECT_FALSE(v.showGui());
  step(6);
  EXPECT_TRUE(v.showGui());
  v.close();

  // Lifting the fingers resets; a move of more than 200 px cancels until the count changes.
  input.touches.clear();
  step(1);
  EXPECT_EQ(v.touchTime(), 0.0f);
  input.touches = {finger(0, 100, 100, P::Began), finger(1, 300, 100, P::Began)};
  step(1);
  // Finger 0 is now 201 px from where it came down, one more than a hold allows.
  input.touches = {finger(0, 100, 301, P::Moved), finger(1, 300, 100, P::Stationary)};
  step(1);
  // -1 marks a cancelled gesture, as opposed to 0 for one that has not begun. Bringing the finger
  // back does not clear it.
  EXPECT_EQ(v.touchTime(), -1.0f);
  input.touches = {finger(0, 100, 100, P::Stationary), finger(1, 300, 100, P::Stationary)};
  // 5 s, far beyond the 2 s that would have opened the viewer.
  step(20);
  EXPECT_FALSE(v.showGui()) << "cancelled gesture must not open";
  // Going from two fingers to one changes the count, which ends the cancelled state.
  input.touches = {finger(0, 100, 100, P::Stationary)};
  step(1);
  EXPECT_EQ(v.touchTime(), 0.0f);
  // Exactly 200 px is still a hold.
  input.touches = {finger(0, 100, 100, P::Began), finger(1, 300, 100, P::Began)};
  step(1);
  // Each finger is measured on its own: one moves 200 px along x, the other 200 px along y.
  input.touches = {finger(0, 300, 100, P::Moved), finger(1, 300, 300, P::Moved)};
  step(1);
  EXPECT_GT(v.touchTime(), 0.0f);
}

TEST_F(HostSendLogTest, ThePlainPreferenceIsMovedIntoTheCredentialStoreAndDeleted) {
  struct Case {
    const char* what;
    std::optional<std::string> stored, plain;
    std::string expectStored;
  };
  // A password already in the credential store wins over the plain one. The plain one is deleted
  // in either case, even when its value was not used.
  const Case cases[] = {{"nothing anywhere", std::nullopt, std::nullopt, ""},
                        {"old plain preference", std::nullopt, "plain-pw", "plain-pw"},
                        {"both", "kept-pw", "stale-pw", "kept-pw"},
                        {"stored only", "kept-pw", std::nullopt, "kept-pw"}};
  auto& creds = engine::CredentialStore::global();
  auto& prefs = engine::PrefsStore::global();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both stores outlive the viewer, so each case starts by emptying them.
    creds.remove(kKey);
    prefs.removeAll();
    if (c.stored) creds.set(kKey, *c.stored);
    if (c.plain) prefs.setString(kKey, *c.plain);
    // Writes the plain password to disk, so that the check of the file below has something to
    // catch.
    prefs.save();
    // Creating the viewer is what moves the password, with no frame or call in between.
    auto& v = makeViewer();
    EXPECT_EQ(creds.get(kKey).value_or(""), c.expectStored);
    EXPECT_FALSE(prefs.has(kKey));
    // Looks at the file on disk and not just at the values in memory. All the passwords in the
    // table contain "pw", so one search covers them.
    EXPECT_EQ(readAll(prefs.file()).find("pw"), std::string::npos) << readAll(prefs.file());
    engine::destroyImmediate(v.sceneObject());
  }
}

TEST_F(HostSendLogTest, ClickingSendUploadsWithTheStoredPasswordAndKeepsTheButtonOffAfterSuccess) {
  HostSendLogBoot::onLoad();  // both log files exist
  // The password starts as an old plain preference, so this also shows that a moved password is
  // the one sent.
  engine::PrefsStore::global().setString(kKey, "typed-pw-7");
  LoopbackCollector server(LoopbackCollector::Reply::Line, "Received", kEnd);
  auto& v = makeViewer([&](HostSendLog& h) { h.port = server.portText(); });
  HostSendLog::show();
  step(1);
  click({580, 360});  // the panel button: to the send panel
  ASSERT_TRUE(v.debugSendOn());
  EXPECT_FALSE(v.debugShowLogOn());
  click({450, 75});  // Send
  finishUpload(v);

  EXPECT_EQ(v.response(), "Success!");
  EXPECT_FALSE(v.sendButtonDrawnEnabled());
  const std::string bytes = server.received();
  // The first newline ends the version line. Then come the password, the application name, the
  // empty prefix and the file name, one line each.
  EXPECT_NE(bytes.find("\ntyped-pw-7\nBridges\n\nPrevious_Output_Log.txt\n"), std::string::npos) << bytes;
  EXPECT_EQ(engine::CredentialStore::global().get(kKey).value_or(""), "typed-pw-7");
  EXPECT_NOT_LOGGED(log(), "typed-pw-7");

  // Two swaps lead back to the send panel. They reset the response text but not the button, which
  // stays off until the viewer is opened again.
  v.swapPanels();
  v.swapPanels();
  step(1);
  EXPECT_EQ(v.response(), "Response");
  EXPECT_FALSE(v.sendButtonDrawnEnabled()) << "swapping panels does not re-enable Send";
  v.close();
  HostSendLog::show();
  step(1);
  EXPECT_TRUE(v.sendButtonDrawnEnabled()) << "opening again does";
}

TEST_F(HostSendLogTest, FailuresShowTheirOwnTextAndEnableSendAgain) {
  struct Case {
    const char* what;
    std::optional<LoopbackCollector::Reply> reply;  // none: nothing listens
    std::string answer;
    std::string status;
  };
  const Case cases[] = {
      {"server says the password is wrong", LoopbackCollector::Reply::Line, "Invalid Password",
       "Failed:\nInvalid Password"},
      {"closed without a line", LoopbackCollector::Reply::CloseWithoutLine, "", "Failed:\nHostSendLog: Server closed the connection without an answer"},
      {"refused", std::nullopt, "", "Failed:\nHostSendLog: Connection refused by the server"},
  };
  // One viewer serves all the cases, so a failure that left Send off would also show in the case
  // after it.
  auto& v = makeViewer();
  // Send is drawn on the send panel, and sendButtonDrawnEnabled() reports what was last drawn.
  v.swapPanels();
  HostSendLog::show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The collector holds a mutex and a thread and can not be copied, so it is built in place, and
    // only for the cases that need a server.
    std::optional<LoopbackCollector> server;
    if (c.reply)
      server.emplace(*c.reply, c.answer, kEnd);
    v.port = server ? server->portText() : std::to_string(LoopbackCollector::closedPort());
    v.setTypedPassword("pw-x9");
    v.onSendClicked();
    // Checked before any frame runs: the button goes off with the click itself, so a second click
    // can not start another upload.
    EXPECT_FALSE(v.sendButtonEnable());
    finishUpload(v);
    EXPECT_EQ(v.response(), c.status);
    EXPECT_TRUE(v.sendButtonEnable());
    EXPECT_TRUE(v.sendButtonDrawnEnabled());
  }
  EXPECT_NOT_LOGGED(log(), "pw-x9");
}

TEST_F(HostSendLogTest, SendingWithTheConfiguredPasswordStoresNothing) {
  HostSendLogBoot::onLoad();
  LoopbackCollector server(LoopbackCollector::Reply::Line, "Received", kEnd);
  auto& v = makeViewer([&](HostSendLog& h) {
    h.port = server.portText();
    h.serverPW = "configured-pw";
  });
  v.sendLogWithPrefabPW();
  finishUpload(v);
  EXPECT_EQ(v.response(), "Success!");
  EXPECT_NE(server.received().find("\nconfigured-pw\n"), std::string::npos);
  // The typed password of the test above ends up in the store. The configured one is sent from the
  // field and leaves no trace there.
  EXPECT_FALSE(engine::CredentialStore::global().get(kKey).has_value());
}

TEST_F(HostSendLogTest, ExtraFilesAreJoinedToTheDataFolderAndNamesThatLeaveItAreRefused) {
  auto& v = makeViewer([](HostSendLog& h) {
    // A bare file name is the one form accepted. "sub/x.txt" is refused although it stays inside
    // the folder, and so is a name with a backslash.
    h.additionalFilesToSend = {"profile.dat", "../etc/passwd", "/etc/passwd", "sub/x.txt", "a\\b", ""};
  });
  ASSERT_EQ(v.extraFiles().size(), 1u);
  EXPECT_EQ(v.extraFiles()[0].name, (dataDir() / "profile.dat").string());
  EXPECT_FALSE(v.extraFiles()[0].appendUTF8HeaderToFile);
  EXPECT_EQ(v.extraFiles()[0].serverFilenamePrefix, "");
  EXPECT_EQ(log().count("[HostSendLog] Extra file name refused: ", engine::LogType::Error), 5);
}

TEST_F(HostSendLogTest, EntriesAreMeasuredOnceAndStackedAndTheListIsCapped) {
  auto& v = makeViewer();
  engine::Log::info("first line");
  engine::Log::warning("second\nwith two lines");
  v.calcScrollLableSizes();
  const auto& e = v.currentEntries();
  ASSERT_GE(e.size(), 2u);
  // e refers to the live list and grows with it, while n keeps the count from before the third
  // line. e[n - 1] therefore stays the warning.
  const std::size_t n = e.size();
  // The argument false asks for the current log, true for the previous one.
  EXPECT_EQ(v.finishedEntries(false), n);
  const float firstHeight = e[n - 2].lableHeight;
  const float top = e[n - 2].lablePos;
  EXPECT_GT(firstHeight, 0.0f);
  EXPECT_GT(e[n - 1].lableHeight, firstHeight) << "a warning with its stack trace section is taller";
  // Positions are cut to whole pixels: an entry at 20 with a height of 15.5 puts the next one at
  // 35.
  EXPECT_FLOAT_EQ(e[n - 1].lablePos, static_cast<float>(static_cast<int>(top + firstHeight)));

  // A new entry is measured once and placed below the last one; old heights stay.
  engine::Log::info("third");
  v.calcScrollLableSizes();
  EXPECT_FLOAT_EQ(e[n - 2].lableHeight, firstHeight);
  EXPECT_FLOAT_EQ(e.back().lablePos, static_cast<float>(static_cast<int>(e[n - 1].lablePos + e[n - 1].lableHeight)));
  EXPECT_EQ(v.scrollHeight(false), static_cast<int>(e.back().lablePos + e.back().lableHeight));

  // Fifty more than the list holds, so the oldest entries must go, and the last line is numbered
  // kMaxEntries + 49.
  for (std::size_t i = 0; i < HostSendLog::kMaxEntries + 50; ++i) engine::Log::info("line " + std::to_string(i));
  v.calcScrollLableSizes();
  EXPECT_EQ(v.currentEntries().size(), HostSendLog::kMaxEntries);
  EXPECT_EQ(v.currentEntries().back()._condition, "line " + std::to_string(HostSendLog::kMaxEntries + 49));
  // entryTop counts from the first entry still kept, so it is 0 again after older ones were
  // dropped. The scroll height below is built on the same base.
  EXPECT_FLOAT_EQ(v.entryTop(false, 0), 0.0f);
  const auto& last = v.currentEntries().back();
  EXPECT_EQ(v.scrollHeight(false), static_cast<int>(v.entryTop(false, HostSendLog::kMaxEntries - 1) + last.lableHeight));
}

TEST_F(HostSendLogTest, ThePreviousLogIsReadWhenSelectedAndAMissingFileIsReportedOnce) {
  HostSendLogSaver::setPaths(dataDir().string());
  auto& v = makeViewer();
  v.selectPreviousLog(true);
  step(3);
  EXPECT_TRUE(v.previousEntries().empty());
  // Three frames ran with the previous log selected. One warning shows that the failed read is not
  // repeated in each frame.
  EXPECT_EQ(log().count("[HostSendLog] The previous log can not be read", engine::LogType::Warning), 1);

  engine::destroyImmediate(v.sceneObject());
  fs::create_directories(dataDir() / "temp");
  // The byte order mark and both kinds of line end are in the file on purpose: the entries must
  // come out as plain "one" and "two".
  std::ofstream(dataDir() / "temp" / "Previous_Output_Log.txt", std::ios::binary) << "\xEF\xBB\xBFone\r\ntwo\n";
  auto& w = makeViewer();
  step(1);
  EXPECT_TRUE(w.previousEntries().empty()) << "read only while selected";
  w.selectPreviousLog(true);
  step(1);
  ASSERT_EQ(w.previousEntries().size(), 2u);
  EXPECT_EQ(w.previousEntries()[0]._condition, "one");
  EXPECT_EQ(w.previousEntries()[1]._condition, "two");
}

TEST_F(HostSendLogTest, DestroyingTheViewerLeavesTheLogFileRunning) {
  HostSendLogBoot::onLoad();
  engine::Log::info("before the viewer");
  auto& v = makeViewer();
  // The viewer shows a line logged before it existed, so it takes its entries from the running
  // logger.
  EXPECT_EQ(v.currentEntries().front()._condition, HostSendLogBoot::logger()->logMessages().front()._condition);
  engine::destroyImmediate(v.sceneObject());
  engine::Log::info("after the viewer");
  ASSERT_NE(HostSendLogBoot::logger(), nullptr);
  EXPECT_TRUE(HostSendLogBoot::logger()->isRegistered());
  // Read while the logger is still registered, so the line must reach the file without the logger
  // being closed.
  EXPECT_NE(readAll(dataDir() / "temp" / "Current_Output_Log.txt").find("after the viewer"), std::string::npos);
}

TEST_F(HostSendLogTest, DrawingTheOpenViewerDrawsBothPanelsWithoutTrouble) {
  auto& v = makeViewer();
  for (int i = 0; i < 50; ++i) engine::Log::error("boom " + std::to_string(i));
  HostSendLog::show();
  step(2);
  v.selectPreviousLog(true);
  step(2);
  v.swapPanels();
  step(2);
  EXPECT_TRUE(v.showGui());
  // The fifty lines above are of type Error and do not count here. An exception while drawing
  // would be logged as type Exception.
  EXPECT_EQ(log().countOfType(engine::LogType::Exception), 0) << log().dump();
}

}  // namespace
}  // namespace Vt::Essentials
