// The cloud file handler with two folders standing in for two devices and a third for the
// cloud: mirrored writes, start-up and later synchronisation, the conflict path, and damage.
#include <gtest/gtest.h>

#include "engine/assets/prefs_store.h"
#include "engine/loop/application.h"
#include "engine/platform/system_info.h"
#include "persistence/filesystem/cloud_history.h"
#include "persistence/filesystem/folder_cloud_store.h"
#include "persistence/filesystem/icloud_file_system_handler.h"
#include "persistence/serializer/adler32.h"
#include "tests/persistence/filesystem/fs_test_support.h"

namespace fstest {
namespace {

namespace fs = std::filesystem;
using Vt::FileSystem::CloudHistory;
using Vt::FileSystem::ContentWithTail;
using Vt::FileSystem::FolderCloudStore;
using Vt::FileSystem::iCloudFileSystemHandler;
using Vt::FileSystem::Response;
using Vt::FileSystem::Tail;
using Bytes = std::vector<std::uint8_t>;

// Both handlers get this name as their masterFile, and local() and cloud() use it by default, so a
// check that names no file looks at the synchronised one.
constexpr const char* kMaster = "Profile.dat";

// Records each dialog and answers when the test says.
class ScriptedDialog : public Vt::FileSystem::IiCloudDialogEventHandler {
 public:
  // Nothing here sets a result. The response stays open in pending, so the handler's routine
  // waits, and initialize() reports Working, until answer() or settleDialogs() is called.
  void showDialog(const ContentWithTail& localFile, const ContentWithTail& cloudFile,
                  std::shared_ptr<Response> response) override {
    ++shown;
    local = localFile;
    cloud = cloudFile;
    pending = std::move(response);
  }
  // Error keeps the local copy and Ok takes the cloud copy. With no dialog open, the assertion
  // records a failure and leaves only this function; the calling test goes on.
  void answer(CallResult result) {
    ASSERT_TRUE(pending) << "no dialog is open";
    // The response is moved out and pending cleared before the result is set. If setting it led
    // straight to another showDialog(), clearing afterwards would throw the new request away.
    auto r = std::move(pending);
    pending.reset();
    r->setResult(result);
  }
  int shown = 0;
  ContentWithTail local, cloud;
  std::shared_ptr<Response> pending;
};

// A store whose copy exists but cannot be read.
class UnreadableStore : public FolderCloudStore {
 public:
  using FolderCloudStore::FolderCloudStore;
  // Only reading fails. Writes still reach the real folder, so a handler that wrongly uploaded
  // over the unread copy would change the file and be noticed by a byte comparison.
  void readAllBytes(const std::string&, std::shared_ptr<Vt::FileSystem::Response_Data> response) override {
    response->setResult(CallResult::Error);
  }
};

// The handler holds a raw pointer to dialog, and its restart callback holds a reference to this
// object. A Device must therefore stay at the same address once setUpDevice() has run; a copy
// would share the handler but not receive its dialogs.
struct Device {
  std::string name;
  fs::path data;
  std::shared_ptr<FolderCloudStore> store;
  std::shared_ptr<iCloudFileSystemHandler> handler;
  ScriptedDialog dialog;
  int restarts = 0;
};

// Both devices live in one process, and the data folder, preferences and device name are
// process-wide. Call use() for a device before working with its handler directly; otherwise its
// work would land in the other device's folder and history. The helpers initialize(), write(),
// poll() and stored() do this themselves.
class CloudHandlerTest : public FileSystemTest {
 public:
  void SetUp() override {
    FileSystemTest::SetUp();
    cloudDir = dataDir() / "cloud";
    fs::create_directories(cloudDir);
    setUpDevice(a, "Tablet", dataDir() / "deviceA");
    setUpDevice(b, "Laptop", dataDir() / "deviceB");
    use(a);
  }
  void TearDown() override {
    // This comes before the base class tears down, because answering a dialog lets the handler's
    // routine go on, and that still needs the device's folder and a step().
    settleDialogs();
    FileSystemTest::TearDown();
  }
  // An unanswered dialog keeps its handler's routine waiting: answer it (keep local).
  void settleDialogs() {
    for (Device* d : {&a, &b}) {
      if (!d->dialog.pending) continue;
      // The routine that resumes works on the process-wide folder and preferences, so the device
      // that owns the dialog has to be the current one before the answer is given.
      use(*d);
      d->dialog.answer(CallResult::Error);
      step();
    }
  }
  // Calling this again for the same device acts as a restart: handler, store and counters are new,
  // while the files in its folder, preferences included, stay. Callers may pass the device's own
  // data member, since assigning it to itself changes nothing.
  void setUpDevice(Device& d, const std::string& name, const fs::path& data) {
    d.dialog.shown = 0;
    d.dialog.pending.reset();
    d.restarts = 0;
    d.name = name;
    d.data = data;
    fs::create_directories(data);
    // Each device has its own store object over the same folder. They share files but no state, so
    // one device learns of the other's write only through its own poll().
    d.store = std::make_shared<FolderCloudStore>(cloudDir);
    d.handler = std::make_shared<iCloudFileSystemHandler>();
    d.handler->masterFile = kMaster;
    d.handler->kilnICloud = d.store;
    d.handler->dialogEventHandler = &d.dialog;
    d.handler->restartApplication = [&d] { ++d.restarts; };
  }
  // The device's own data folder, preferences and name become the process's.
  void use(Device& d) {
    engine::Application::setPersistentDataDir(d.data.string());
    // The history of known cloud versions is kept in the preferences. One preferences file per
    // device means that a version seen by the tablet is still unknown to the laptop.
    engine::PrefsStore::global().open(d.data / "prefs.json");
    engine::SystemInfo::current().deviceName = d.name;
  }
  // The result is read after a single step. Working means the routine is waiting for the player; a
  // test that wants the final result after the answer must hold its own Response, as this one is
  // not handed out.
  CallResult initialize(Device& d) {
    use(d);
    auto r = std::make_shared<Response>();
    d.handler->initialize(r);
    step();
    return r->result();
  }
  // No step() follows, so the result is what the handler has set by the time writeAllBytes()
  // returns. While a synchronisation is waiting for its dialog this is Error.
  CallResult write(Device& d, const std::string& name, const std::string& text) {
    use(d);
    auto r = std::make_shared<Response>();
    d.handler->writeAllBytes(name, bytesOf(text), r);
    return r->result();
  }
  // Polls the device's store (the cloud reports changes) and lets the resync run.
  void poll(Device& d) {
    use(d);
    d.store->poll();
    step();
  }
  // This and cloud() compare content without the trailer, so a copy that was restamped with
  // another time or device name still counts as equal. Tests that care about the trailer use
  // fileText() or tailOf().
  static std::string local(const Device& d, const std::string& name = kMaster) {
    return contentOf(fileText(d.data / name));
  }
  std::string cloud(const std::string& name = kMaster) const { return contentOf(fileText(cloudDir / name)); }
  // A stored copy written by the device now.
  std::string stored(Device& d, const std::string& text) {
    // The device has to be current before setLocalTail(), because the trailer takes its device
    // name from the process.
    use(d);
    ContentWithTail c;
    c.content = bytesOf(text);
    c.setLocalTail();
    Bytes bytes = c.contentWithTail();
    return std::string(bytes.begin(), bytes.end());
  }
  static std::string contentOf(const std::string& stored) {
    Bytes bytes(stored.begin(), stored.end());
    ContentWithTail c = ContentWithTail::getContentWithTailOrWithout(&bytes);
    return std::string(c.content.begin(), c.content.end());
  }
  static std::optional<Tail> tailOf(const fs::path& p) {
    const std::string s = fileText(p);
    Bytes bytes(s.begin(), s.end());
    return ContentWithTail::getContentWithTailOrWithout(&bytes).tail;
  }

  fs::path cloudDir;
  Device a, b;
};

TEST_F(CloudHandlerTest, WritesCarryTheTrailerLocallyAndInTheCloud) {
  ASSERT_EQ(initialize(a), CallResult::Ok);
  ASSERT_EQ(write(a, "saves/Profile.dat", "progress"), CallResult::Ok);
  const std::string stored = fileText(a.data / "saves/Profile.dat");
  // The raw files are compared, trailers included. Equal bytes mean that both places got the same
  // time stamp and device name, not two trailers made separately.
  EXPECT_EQ(stored, fileText(cloudDir / "saves/Profile.dat"));
  // "progress" is 8 bytes, and the trailer adds a fixed size whatever the content's length.
  ASSERT_EQ(stored.size(), 8u + Tail::tailSize);
  auto tail = tailOf(a.data / "saves/Profile.dat");
  ASSERT_TRUE(tail);
  // The second argument is the starting value; 1 is the standard start of an Adler-32 sum. The sum
  // covers the 8 content bytes only, not the trailer.
  EXPECT_EQ(tail->contentChecksum, Vt::Serializer::Adler32::computeChecksum(bytesOf("progress"), 1));
  EXPECT_EQ(tail->deviceName(), "Tablet");
  // The device name stays out of the log.
  EXPECT_FALSE(log().contains("Tablet")) << log().dump();
  // Reads hand back the stored copy, trailer included.
  auto read = std::make_shared<Vt::FileSystem::Response_Data>();
  a.handler->readAllBytes("saves/Profile.dat", read);
  ASSERT_EQ(read->result(), CallResult::Ok);
  EXPECT_EQ(std::string(read->data()->begin(), read->data()->end()), stored);
}

TEST_F(CloudHandlerTest, SameContentIsSkippedOnlyForTheFileThatStillHoldsIt) {
  ASSERT_EQ(initialize(a), CallResult::Ok);
  ASSERT_EQ(write(a, "a.dat", "same"), CallResult::Ok);
  EXPECT_EQ(write(a, "a.dat", "same"), CallResult::Ok);
  EXPECT_EQ(log().count("File has not changed."), 1);
  // Another file with the content last written to a.dat is still written.
  ASSERT_EQ(write(a, "b.dat", "same"), CallResult::Ok);
  EXPECT_EQ(local(a, "b.dat"), "same");
  EXPECT_EQ(cloud("b.dat"), "same");
  // So is a rewrite after the file was deleted or changed behind the handler's back.
  fs::remove(a.data / "a.dat");
  ASSERT_EQ(write(a, "a.dat", "same"), CallResult::Ok);
  EXPECT_EQ(local(a, "a.dat"), "same");
  putFile(a.data / "a.dat", "edited");
  ASSERT_EQ(write(a, "a.dat", "same"), CallResult::Ok);
  EXPECT_EQ(local(a, "a.dat"), "same");
  // The count is still 1, so the three writes after the skipped one all reached the disk: b.dat,
  // the deleted a.dat and the edited a.dat.
  EXPECT_EQ(log().count("File has not changed."), 1) << log().dump();
}

TEST_F(CloudHandlerTest, DeletesLocallyAndInTheCloud) {
  ASSERT_EQ(initialize(a), CallResult::Ok);
  auto del = [&](const std::string& name) {
    auto r = std::make_shared<Response>();
    a.handler->deleteFile(name, r);
    return r->result();
  };
  // Deleting a file that does not exist succeeds, so callers need not test for it first.
  EXPECT_EQ(del("missing.dat"), CallResult::Ok);
  ASSERT_EQ(write(a, "x.dat", "x"), CallResult::Ok);
  EXPECT_EQ(del("x.dat"), CallResult::Ok);
  EXPECT_FALSE(fs::exists(a.data / "x.dat"));
  EXPECT_FALSE(fs::exists(cloudDir / "x.dat"));
  // The cloud store never resolves names outside its folder.
  EXPECT_FALSE(a.store->writeAllBytes("../escape.dat", bytesOf("x")));
  // From the cloud folder, "../escape.dat" would resolve to this place, one level up.
  EXPECT_FALSE(fs::exists(dataDir() / "escape.dat"));
}

// Start-up: what each combination of copies leads to.
TEST_F(CloudHandlerTest, StartUpDecisions) {
  // Each case starts from empty folders. arrange() builds the copies, then device A starts;
  // logLine names the decision expected, and the last two fields are the contents before any
  // dialog has been answered.
  struct Case {
    const char* what;
    std::function<void(CloudHandlerTest&)> arrange;
    const char* logLine;
    bool dialog;
    std::string localAfter, cloudAfter;
  };
  const Case cases[] = {
      {"only a local copy goes up",
       [](CloudHandlerTest& t) { putFile(t.a.data / kMaster, "mine"); }, "Local → Cloud", false, "mine", "mine"},
      {"only a cloud copy comes down",
       [](CloudHandlerTest& t) {
         t.initialize(t.b);
         t.write(t.b, kMaster, "theirs");
       },
       "Cloud → Local", false, "theirs", "theirs"},
      {"the same version on both sides",
       [](CloudHandlerTest& t) {
         t.initialize(t.b);
         t.write(t.b, kMaster, "shared");
         // The file is copied with its trailer and without A's handler, so both sides hold the
         // same version although A has never recorded it. Equality has to be found from the copies
         // themselves.
         fs::copy_file(t.cloudDir / kMaster, t.a.data / kMaster);
       },
       "Local == Cloud", false, "shared", "shared"},
      {"a cloud version this device has seen is replaced",
       [](CloudHandlerTest& t) {
         putFile(t.a.data / kMaster, "old");
         t.initialize(t.a);  // uploads "old" and remembers that version
         // The cloud still holds "old", which is in A's history, while the local file now has a
         // newer trailer. That makes the local copy a successor and not a conflict.
         putFile(t.a.data / kMaster, t.stored(t.a, "newer offline"));
         // A fresh handler stands for the next start of the application. What A remembers comes
         // from its preferences file, which this call leaves alone.
         t.setUpDevice(t.a, "Tablet", t.a.data);
       },
       "Local → Cloud", false, "newer offline", "newer offline"},
      {"an unknown cloud version asks the player",
       [](CloudHandlerTest& t) {
         putFile(t.a.data / kMaster, "mine");
         t.initialize(t.b);
         t.write(t.b, kMaster, "theirs");
       },
       "Showing dialog", true, "mine", "theirs"},
      {"equal copies without trailers are equal",
       [](CloudHandlerTest& t) {
         putFile(t.a.data / kMaster, "plain");
         putFile(t.cloudDir / kMaster, "plain");
       },
       "Local == Cloud", false, "plain", "plain"},
      {"different copies without trailers ask the player",
       [](CloudHandlerTest& t) {
         // Without trailers there is no version to look up in the history, so once the contents
         // differ only the player can choose.
         putFile(t.a.data / kMaster, "plain A");
         putFile(t.cloudDir / kMaster, "plain B");
       },
       "Showing dialog", true, "plain A", "plain B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The preferences files lie in the device folders, so removing these also removes the version
    // history. A history left from an earlier case could turn an expected question into a silent
    // upload.
    fs::remove_all(a.data);
    fs::remove_all(b.data);
    fs::remove_all(cloudDir);
    // setUpDevice() creates only the device's own folder, so the cloud folder has to be made again
    // here.
    fs::create_directories(cloudDir);
    setUpDevice(a, "Tablet", dataDir() / "deviceA");
    setUpDevice(b, "Laptop", dataDir() / "deviceB");
    c.arrange(*this);
    // Some arrangements initialise a device and log decisions of their own; the one that uploads
    // "old" already logs an upload. Clearing here leaves only the start-up under test.
    log().clear();
    ASSERT_EQ(initialize(a), c.dialog ? CallResult::Working : CallResult::Ok);
    EXPECT_LOGGED(log(), c.logLine);
    EXPECT_EQ(a.dialog.shown, c.dialog ? 1 : 0);
    // Nothing is overwritten before the player has answered.
    EXPECT_EQ(local(a), c.localAfter);
    EXPECT_EQ(cloud(), c.cloudAfter);
    // This must happen before the next round, where setUpDevice() would drop the open response and
    // the waiting routine would never get its answer.
    settleDialogs();
  }
}

TEST_F(CloudHandlerTest, KeepingTheLocalCopyReplacesTheCloudAndIsNotAskedAgain) {
  putFile(a.data / kMaster, "mine");
  initialize(b);
  write(b, kMaster, "theirs");
  // The version is noted now because the answer below lets A's copy overwrite it in the cloud.
  const auto theirs = tailOf(cloudDir / kMaster);
  auto r = std::make_shared<Response>();
  use(a);
  a.handler->initialize(r);
  step();
  ASSERT_EQ(a.dialog.shown, 1);
  EXPECT_EQ(a.dialog.cloud.tail->deviceName(), "Laptop");
  EXPECT_FALSE(a.dialog.local.tail);
  a.dialog.answer(CallResult::Error);
  step();
  EXPECT_EQ(r->result(), CallResult::Ok);
  EXPECT_LOGGED(log(), "Decision: use local-file");
  EXPECT_EQ(cloud(), "mine");
  EXPECT_EQ(local(a), "mine");
  EXPECT_EQ(a.restarts, 0);
  // The rejected version is remembered: offered again, it is replaced without a question.
  EXPECT_TRUE(CloudHistory::containsChecksum(kMaster, *theirs));
  // The original trailer is put back unchanged. A history entry is computed from the content's
  // checksum and the time stamp, so "theirs" with a new time would be a different, unknown version
  // and would raise the question again.
  putFile(cloudDir / kMaster, [&] {
    ContentWithTail c;
    c.content = bytesOf("theirs");
    c.tail = theirs;
    auto bytes = c.contentWithTail();
    return std::string(bytes.begin(), bytes.end());
  }());
  poll(a);
  EXPECT_EQ(a.dialog.shown, 1);
  EXPECT_EQ(cloud(), "mine");
}

TEST_F(CloudHandlerTest, TakingTheCloudCopyReplacesTheLocalOneAndRestarts) {
  putFile(a.data / kMaster, "mine");
  initialize(b);
  write(b, kMaster, "theirs");
  initialize(a);
  ASSERT_EQ(a.dialog.shown, 1);
  a.dialog.answer(CallResult::Ok);
  step();
  EXPECT_LOGGED(log(), "Decision: use cloud-file");
  EXPECT_LOGGED(log(), "Cloud → Local");
  EXPECT_EQ(local(a), "theirs");
  EXPECT_EQ(a.restarts, 1);
  // Restamped by this device; the content's checksum is kept.
  auto tail = tailOf(a.data / kMaster);
  ASSERT_TRUE(tail);
  // The local file is not a plain byte copy of the cloud's: the trailer named "Laptop" has been
  // replaced by one naming "Tablet".
  EXPECT_EQ(tail->deviceName(), "Tablet");
  EXPECT_EQ(tail->contentChecksum, Vt::Serializer::Adler32::computeChecksum(bytesOf("theirs"), 1));
}

TEST_F(CloudHandlerTest, ResynchronisesWhenTheOtherDeviceWrites) {
  ASSERT_EQ(initialize(a), CallResult::Ok);
  ASSERT_EQ(write(a, kMaster, "A1"), CallResult::Ok);
  ASSERT_EQ(initialize(b), CallResult::Ok);  // takes A1 from the cloud
  EXPECT_EQ(local(b), "A1");
  ASSERT_EQ(write(b, kMaster, "B1"), CallResult::Ok);
  // A hears of the change: B's version is unknown to A, so A's player decides.
  poll(a);
  ASSERT_EQ(a.dialog.shown, 1);
  // The flag stays set for as long as the dialog is open, not just for one frame.
  EXPECT_TRUE(a.handler->syncingCloud());
  // Meanwhile file work is refused rather than racing the decision.
  EXPECT_EQ(write(a, "other.dat", "x"), CallResult::Error);
  EXPECT_LOGGED(log(), "[ICloudFileSystemHandler] ignoring WriteAllBytes");
  a.dialog.answer(CallResult::Ok);
  step();
  EXPECT_FALSE(a.handler->syncingCloud());
  EXPECT_EQ(local(a), "B1");
  EXPECT_EQ(a.restarts, 1);
  // A change that is A's own version again needs no question: it is in A's history.
  log().clear();
  ASSERT_EQ(write(a, kMaster, "A2"), CallResult::Ok);
  poll(a);
  // The count still stands at 1 from the earlier conflict, so this poll opened no further dialog.
  EXPECT_EQ(a.dialog.shown, 1);
}

TEST_F(CloudHandlerTest, AResyncWithoutACloudCopyUploadsTheLocalOne) {
  ASSERT_EQ(initialize(a), CallResult::Ok);
  ASSERT_EQ(write(a, kMaster, "A1"), CallResult::Ok);
  // The file is removed behind the store's back. A missing cloud copy is treated as nothing to
  // compare with, not as a deletion to repeat locally, so A1 survives and goes up again.
  fs::remove(cloudDir / kMaster);
  poll(a);
  EXPECT_EQ(cloud(), "A1");
  EXPECT_EQ(a.dialog.shown, 0);
}

TEST_F(CloudHandlerTest, DamagedCopiesNeverLoseThePlayersData) {
  // A local master whose trailer is broken is offered as a copy without trailer.
  initialize(b);
  write(b, kMaster, "theirs");
  ContentWithTail mine;
  mine.content = bytesOf("my progress");
  use(a);
  mine.setLocalTail();
  Bytes stored = mine.contentWithTail();
  // This flips the third byte of the trailer, which belongs to its 8-byte header: BE becomes 41.
  // The header no longer matches, so all 287 bytes (11 of text, 276 of trailer) count as content.
  stored[stored.size() - Tail::tailSize + 2] ^= 0xFF;
  putFile(a.data / kMaster, std::string(stored.begin(), stored.end()));
  initialize(a);
  EXPECT_LOGGED(log(), "Could not find tail");
  ASSERT_EQ(a.dialog.shown, 1);
  EXPECT_EQ(a.dialog.local.content, stored);  // every byte of it
  a.dialog.answer(CallResult::Error);
  step();
  // local() would strip a valid trailer, so getting the complete damaged bytes back shows that the
  // broken trailer was kept as content.
  EXPECT_EQ(local(a), std::string(stored.begin(), stored.end()));
}

TEST_F(CloudHandlerTest, AnUnreadableCloudCopyIsNeverTakenForAnEmptyOne) {
  initialize(b);
  write(b, kMaster, "theirs");
  const std::string before = fileText(cloudDir / kMaster);
  // The replacement looks at the same folder, so B's save is really there. It must also be given
  // to the handler, which keeps its own pointer to the store.
  a.store = std::make_shared<UnreadableStore>(cloudDir);
  a.handler->kilnICloud = a.store;
  // No local copy: nothing is written back over the cloud save.
  ASSERT_EQ(initialize(a), CallResult::Ok);
  EXPECT_LOGGED(log(), "Could not read the cloud copy; synchronisation skipped");
  // The raw bytes are compared, so even a rewrite of the same content with a new trailer would
  // fail here.
  EXPECT_EQ(fileText(cloudDir / kMaster), before);
  EXPECT_FALSE(fs::exists(a.data / kMaster));
  EXPECT_EQ(a.dialog.shown, 0);
}

TEST_F(CloudHandlerTest, WithoutCloudOrMasterFileItWorksLocally) {
  struct Case {
    const char* what;
    bool enable;
    std::string master;
    const char* logLine;
  };
  const Case cases[] = {{"disabled", false, kMaster, "Cloud is disabled for this Platform"},
                        {"no master file", true, "", "Cloud disabled: No master file defined"}};
  for (const Case& c : cases) {
    setUpDevice(a, "Tablet", a.data);
    // Both options are set before initialize(), which decides on them whether to synchronise at
    // all.
    a.handler->enableCloud = c.enable;
    a.handler->masterFile = c.master;
    EXPECT_EQ(initialize(a), CallResult::Ok) << c.what;
    EXPECT_LOGGED(log(), c.logLine);
    // The text differs in each case, so the check below cannot pass on the file left by the case
    // before.
    EXPECT_EQ(write(a, "local.dat", c.what), CallResult::Ok);
    EXPECT_EQ(local(a, "local.dat"), c.what);
    EXPECT_FALSE(fs::exists(cloudDir / "local.dat")) << c.what;
  }
  // No cloud store at all: the platform has none, so the handler is not the one to use.
  setUpDevice(a, "Tablet", a.data);
  a.handler->kilnICloud = nullptr;
  EXPECT_EQ(initialize(a), CallResult::Error);
}

TEST_F(CloudHandlerTest, TheFacadeUsesTheCloudHandlerLikeAnyOther) {
  // Device A must be current first, since makeFacade() already starts the handler.
  use(a);
  makeFacade(a.handler);
  ASSERT_EQ(FileSystem::instance()->systemState(), Vt::Essentials::SystemState::Initialized);
  EXPECT_EQ(FileSystem::writeAllBytesSync(kMaster, bytesOf("via facade")), CallResult::Ok);
  EXPECT_EQ(cloud(), "via facade");
}

}  // namespace
}  // namespace fstest
