// The cloud conflict dialog scene: its texts from the localisation table, the one-second
// lock of its buttons, one answer per dialog, and the whole path from a conflict found by the
// cloud handler to the player's click.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/core_types.h"
#include "core/localisation/configurable_localizer.h"
#include "engine/assets/builtin_resources.h"
#include "engine/assets/prefs_store.h"
#include "engine/loop/application.h"
#include "engine/loop/engine.h"
#include "engine/platform/system_info.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/selectable.h"
#include "persistence/filesystem/cloud_conflict_scene.h"
#include "persistence/filesystem/folder_cloud_store.h"
#include "persistence/filesystem/icloud_file_system_handler.h"
#include "tests/persistence/filesystem/fs_test_support.h"

namespace fstest {
namespace {

namespace fs = std::filesystem;
using Vt::FileSystem::CloudCopy;
using Vt::FileSystem::ContentWithTail;
using Vt::FileSystem::iCloud_ContentWithTailText;
using Vt::FileSystem::iCloudDialogEventHandler_ConfirmScene;
using Vt::FileSystem::iCloudDialogEventHandler_SelectFileButton;
using Vt::FileSystem::Response;
using Vt::FileSystem::Tail;

// Gives each test an empty scene with the framework types registered, the conflict scene available
// by name, an English localizer and a dialog handler. The helpers find the scene's widgets by the
// copy they stand for.
class CloudConflictSceneTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    Vt::Essentials::registerCoreTypes(app().types());
    Vt::GameSDK::registerPersistenceTypes(app().types());
    startEmpty();
    app().scenes().add(Vt::FileSystem::kCloudConflictSceneName, Vt::FileSystem::buildCloudConflictScene);
    auto& loc = engine::SceneObject::create("Localizer");
    // Inactive while the language table is added, so the localizer has its texts when it is
    // switched on.
    loc.setActive(false);
    auto& localizer = loc.addComponent<Vt::Essentials::ConfigurableLocalizer>();
    localizer.localisations.emplace_back(Vt::Essentials::LanguageId::English, "en", "English",
                                         engine::BuiltinResources::global().load("Localisation/English"));
    loc.setActive(true);
    auto& o = engine::SceneObject::create("CloudDialog");
    dialog = &o.addComponent<iCloudDialogEventHandler_ConfirmScene>();
    step(3);
  }

  bool sceneLoaded() { return engine().scenes().sceneByName(Vt::FileSystem::kCloudConflictSceneName).isValid(); }
  // Returns null when the scene is not loaded; click() and waitForUnlock() use the result
  // unchecked and so need the loaded scene.
  iCloudDialogEventHandler_SelectFileButton* button(CloudCopy copy) {
    for (auto* b : engine::findObjectsOfType<iCloudDialogEventHandler_SelectFileButton>())
      if (b->contentType == copy) return b;
    return nullptr;
  }
  // Returns an empty string both for a missing widget and for one without a text element, so a
  // failed lookup shows up as a text mismatch.
  std::string text(CloudCopy copy) {
    for (auto* t : engine::findObjectsOfType<iCloud_ContentWithTailText>())
      if (t->contentType == copy) return t->textElement() ? t->textElement()->text() : "";
    return "";
  }
  void click(CloudCopy copy) { button(copy)->buttonControl()->press(); }
  // Steps (and waits real time) until both buttons take clicks.
  void waitForUnlock() {
    // The limit of three seconds keeps a lock that does not open from hanging the run. Running out
    // of time is not reported here; the checks after the click would then fail.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end &&
           !(button(CloudCopy::Local)->buttonControl()->interactable() &&
             button(CloudCopy::Cloud)->buttonControl()->interactable())) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      step();
    }
  }

  iCloudDialogEventHandler_ConfirmScene* dialog = nullptr;
};

TEST_F(CloudConflictSceneTest, TheDebugEntryShowsLocalizedTextsAndOneClickDecides) {
  // The returned handle completes when the dialog has been answered and closed, which the end of
  // the test checks.
  auto shown = dialog->testLoadScene();
  step(3);
  ASSERT_TRUE(sceneLoaded());
  ASSERT_TRUE(iCloudDialogEventHandler_ConfirmScene::decisionPending());
  // The local copy (2.44 h ago) is the newer one; both are empty.
  const std::string local = text(CloudCopy::Local);
  const std::string cloud = text(CloudCopy::Cloud);
  // rfind with position 0 means that the text starts with this line.
  EXPECT_EQ(local.rfind("Use Local File\n", 0), 0u) << local;
  EXPECT_NE(local.find(", NEWER\n(0 bytes)"), std::string::npos) << local;
  EXPECT_EQ(cloud.rfind("Use Cloud File\n", 0), 0u) << cloud;
  EXPECT_NE(cloud.find(", OLDER\n(0 bytes)"), std::string::npos) << cloud;
  const ContentWithTail* l = iCloudDialogEventHandler_ConfirmScene::localFile();
  // The expected time goes through the same formatter as the widget, so the check does not depend
  // on the machine's time zone.
  EXPECT_NE(local.find(iCloud_ContentWithTailText::localTimeText(l->tail->timestampTicks)), std::string::npos);

  // Locked for the first second: an early click decides nothing.
  EXPECT_FALSE(button(CloudCopy::Cloud)->buttonControl()->interactable());
  // Presses the locked button directly; the press must be ignored because the button is not
  // interactable.
  click(CloudCopy::Cloud);
  EXPECT_TRUE(iCloudDialogEventHandler_ConfirmScene::decisionPending());
  // While a decision is pending the debug entry opens nothing more.
  auto again = dialog->testLoadScene();
  // Complete at once, as no second dialog was opened.
  EXPECT_TRUE(again.isCompleted());

  waitForUnlock();
  click(CloudCopy::Cloud);
  click(CloudCopy::Local);  // too late: changes nothing
  EXPECT_FALSE(iCloudDialogEventHandler_ConfirmScene::decisionPending());
  // The decision is settled by the click itself, but the scene needs a few steps to unload.
  step(3);
  EXPECT_TRUE(shown.isCompleted());
  EXPECT_FALSE(sceneLoaded());
  EXPECT_LOGGED(log(), "[iCloudDialogEventHandler_ConfirmScene] End ShowDialog");
}

TEST_F(CloudConflictSceneTest, AnswersOnlyAPendingDecision) {
  auto response = std::make_shared<Response>();
  ContentWithTail copy;
  copy.content = Vt::FileSystem::ContentWithTail{}.content;
  dialog->showDialog(copy, copy, response);
  iCloudDialogEventHandler_ConfirmScene::useLocalFile();
  // The response reads Error after the local copy is chosen. The cloud answer that follows finds
  // no pending decision, so the result must stay the same.
  EXPECT_EQ(response->result(), CallResult::Error);
  iCloudDialogEventHandler_ConfirmScene::useCloudFile();
  EXPECT_EQ(response->result(), CallResult::Error);
  // Copies without trailers: neither is called newer.
  EXPECT_FALSE(iCloudDialogEventHandler_ConfirmScene::isNewer(CloudCopy::Local));
  EXPECT_FALSE(iCloudDialogEventHandler_ConfirmScene::isNewer(CloudCopy::Cloud));
  step(3);
}

TEST_F(CloudConflictSceneTest, TextsWithoutCopiesOrTrailers) {
  // The dialog keeps its copies in static state, which can outlive a test; without a reset the
  // first text could show an earlier conflict instead of "N/A".
  iCloudDialogEventHandler_ConfirmScene::resetStatics();
  auto& o = engine::SceneObject::create("Text");
  o.setActive(false);
  o.addRectTransform();
  o.addComponent<engine::ui::Text>();
  auto& t = o.addComponent<iCloud_ContentWithTailText>();
  t.key = "LC_CLOUD_CONFLICT_USE_LOCAL";
  o.setActive(true);
  step(2);
  // No copies have been set yet, so there is nothing to describe, even though the key exists in
  // the table.
  EXPECT_EQ(t.getText(), "N/A");
  auto response = std::make_shared<Response>();
  ContentWithTail bare;
  bare.content = bytesOf("abc");
  dialog->showDialog(bare, bare, response);
  // The size comes from the content, so it is known without a trailer; the time and the comparison
  // both need one.
  EXPECT_EQ(t.getText(), "Use Local File\nunknown, unknown\n(3 bytes)");
  // Settles the first decision before the next dialog is shown.
  iCloudDialogEventHandler_ConfirmScene::useLocalFile();
  // A copy with a write time against one without: the time shows, the comparison does not.
  ContentWithTail stamped = bare;
  // Adds a trailer with a write time to this copy alone.
  stamped.setLocalTail();
  response = std::make_shared<Response>();
  dialog->showDialog(stamped, bare, response);
  const std::string shown = t.getText();
  EXPECT_NE(shown.find(iCloud_ContentWithTailText::localTimeText(stamped.tail->timestampTicks) + ", unknown\n(3 bytes)"),
            std::string::npos)
      << shown;
  // Answers the second dialog too, so no decision stays pending in the static state when the test
  // ends.
  iCloudDialogEventHandler_ConfirmScene::useLocalFile();
  step(3);
}

// Runs the whole path: two differing files, the handler's initialize(), the scene with both sizes,
// the click, and the content that ends up in the cloud folder.
TEST_F(CloudConflictSceneTest, AConflictFoundAtStartUpIsDecidedInTheScene) {
  const fs::path cloudDir = dataDir() / "cloud";
  fs::create_directories(cloudDir);
  // The contents differ in length, 4 and 6 bytes, so the sizes in the texts show which copy is
  // which.
  putFile(fs::path(engine::Application::persistentDataDir()) / "Profile.dat", "mine");
  putFile(cloudDir / "Profile.dat", "theirs");
  auto handler = std::make_shared<Vt::FileSystem::iCloudFileSystemHandler>();
  handler->masterFile = "Profile.dat";
  handler->kilnICloud = std::make_shared<Vt::FileSystem::FolderCloudStore>(cloudDir);
  int restarts = 0;
  // Replaces the real restart with a counter. It is captured by reference and must stay alive as
  // long as the handler may call it.
  handler->restartApplication = [&restarts] { ++restarts; };
  auto init = std::make_shared<Response>();
  handler->initialize(init);
  step(3);
  ASSERT_TRUE(sceneLoaded());
  EXPECT_NE(text(CloudCopy::Local).find("(4 bytes)"), std::string::npos);
  EXPECT_NE(text(CloudCopy::Cloud).find("(6 bytes)"), std::string::npos);
  waitForUnlock();
  click(CloudCopy::Local);
  step(3);
  EXPECT_EQ(init->result(), CallResult::Ok);
  EXPECT_FALSE(sceneLoaded());
  // Keeping the local copy leaves this device's data as it was, and no restart is requested.
  EXPECT_EQ(restarts, 0);
  Vt::FileSystem::ContentWithTail up;
  const std::string stored = fileText(cloudDir / "Profile.dat");
  std::vector<std::uint8_t> bytes(stored.begin(), stored.end());
  // The uploaded file carries a trailer behind the content. This call splits the two, so the
  // comparison below sees only the content, which must now be "mine" in place of "theirs".
  up.setContentWithTail(bytes);
  EXPECT_EQ(std::string(up.content.begin(), up.content.end()), "mine");
}

}  // namespace
}  // namespace fstest
