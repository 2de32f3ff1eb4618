/*
 * Exercises the static FileSystem calls on real files and compares each CallResult with what is
 * then on disk and in the log. The LocalHandlerTest fixture starts a facade with the local
 * handler, and its tests plant files with putFile and check them with fileText, so a fault in the
 * handler's own reading cannot hide one in its writing. Path resolution and the durable replace
 * are also called directly, where roots or a failing rename have to be chosen by the test. The
 * console handlers use the plain FileSystemTest fixture because they need a facade with a
 * different handler.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/exceptions.h"
#include "engine/loop/application.h"
#include "persistence/filesystem/console_file_system_handlers.h"
#include "persistence/filesystem/durable_file.h"
#include "persistence/filesystem/handler_paths.h"
#include "tests/persistence/filesystem/fs_test_support.h"

namespace fstest {
namespace {

namespace fs = std::filesystem;

// The reference returned by makeLocalFacade is dropped because the static calls find the facade
// through FileSystem::instance().
class LocalHandlerTest : public FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    makeLocalFacade();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // facade that did not start.
    ASSERT_EQ(FileSystem::instance()->systemState(), Vt::Essentials::SystemState::Initialized);
  }
  fs::path data() const { return fs::path(engine::Application::persistentDataDir()); }
};

TEST_F(LocalHandlerTest, WritesABareNameIntoTheDataFolderAndCreatesMissingFolders) {
  EXPECT_EQ(FileSystem::writeAllBytesSync("Profile.dat", bytesOf("abc")), CallResult::Ok);
  EXPECT_EQ(fileText(data() / "Profile.dat"), "abc");
  // Neither a nor a/b exists yet, so Ok here means the write created both levels.
  EXPECT_EQ(FileSystem::writeAllBytesSync("a/b/c.bin", bytesOf("xyz")), CallResult::Ok);
  EXPECT_EQ(fileText(data() / "a/b/c.bin"), "xyz");
  // A rewrite replaces the whole content and leaves no temp file.
  EXPECT_EQ(FileSystem::writeAllBytesSync("Profile.dat", bytesOf("z")), CallResult::Ok);
  EXPECT_EQ(fileText(data() / "Profile.dat"), "z");
  EXPECT_FALSE(fs::exists(data() / "Profile.dat.tmp"));
}

TEST_F(LocalHandlerTest, ReadingAMissingFileAnswersErrorWithOneHandlerAndOneFacadeLine) {
  // The optional starts with a value so that the has_value() check below proves a failed read
  // empties it, not merely that it leaves it alone.
  std::optional<std::vector<std::uint8_t>> bytes = std::vector<std::uint8_t>{1};
  EXPECT_EQ(FileSystem::readAllBytesSync("missing.dat", bytes), CallResult::Error);
  EXPECT_FALSE(bytes.has_value());
  EXPECT_EQ(log().count("[QuernFileSystemHandler]: ", engine::LogType::Error), 1) << log().dump();
  // The facade's line repeats the path as the caller passed it, not the resolved absolute path.
  EXPECT_LOGGED(log(), "[FileSystem] Error in ReadAllBytesSync. Result: Error filePath: missing.dat");
}

TEST_F(LocalHandlerTest, ReadsBackWhatWasWritten) {
  // The length 3 is required: built from the literal alone, the string would end at its leading
  // zero byte and be empty. The 0xff byte must come back as 255.
  putFile(data() / "level.bin", std::string("\x00\x01\xff", 3));
  std::optional<std::vector<std::uint8_t>> bytes;
  EXPECT_EQ(FileSystem::readAllBytesSync("level.bin", bytes), CallResult::Ok);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{0, 1, 255}));
}

TEST_F(LocalHandlerTest, TestsTellFilesAndDirectoriesApart) {
  putFile(data() / "dir/file.txt", "x");
  EXPECT_EQ(FileSystem::existsSync("dir/file.txt"), CallResult::Ok);
  // Error here is the answer "no", not a fault: a folder exists at that path, but existsSync
  // accepts only files, just as directoryExistsSync accepts only folders.
  EXPECT_EQ(FileSystem::existsSync("dir"), CallResult::Error);
  EXPECT_EQ(FileSystem::directoryExistsSync("dir"), CallResult::Ok);
  EXPECT_EQ(FileSystem::directoryExistsSync("dir/file.txt"), CallResult::Error);
  // The empty path is the root folder itself.
  EXPECT_EQ(FileSystem::directoryExistsSync(""), CallResult::Ok);
}

TEST_F(LocalHandlerTest, DeletingAMissingFileIsOkButAMissingDirectoryThrows) {
  // The parent folder is created first so that the file is the only thing missing in the delete
  // below.
  fs::create_directories(data() / "dir");
  EXPECT_EQ(FileSystem::deleteFileSync("dir/none.txt"), CallResult::Ok);
  // This failure reaches the caller as an exception and not as a CallResult, so code that calls
  // directoryDeleteSync has to handle both.
  EXPECT_THROW(FileSystem::directoryDeleteSync("nodir"), std::exception);
  // The nested file makes the folder non-empty, so the delete has to be recursive to succeed.
  putFile(data() / "dir/sub/f.txt", "x");
  EXPECT_EQ(FileSystem::directoryDeleteSync("dir"), CallResult::Ok);
  EXPECT_FALSE(fs::exists(data() / "dir"));
}

TEST_F(LocalHandlerTest, AbsolutePathsAreUsedOnlyInsideTheDataFolders) {
  const fs::path inside = data() / "abs.bin";
  EXPECT_EQ(FileSystem::writeAllBytesSync(inside.string(), bytesOf("in")), CallResult::Ok);
  EXPECT_EQ(fileText(inside), "in");

  // The content folder sits beside the data folder and extends its name: /t/run would give
  // /t/run-content. A plain text prefix check would wrongly count it as part of the data folder.
  const fs::path content = data().parent_path() / (data().filename().string() + "-content");
  putFile(content / "scene.bytes", "scene");
  // The facade is already running at this point, so the read below relies on the handler honouring
  // a content folder set after start-up.
  engine::Application::setStreamingAssetsDir(content.string());
  std::optional<std::vector<std::uint8_t>> bytes;
  EXPECT_EQ(FileSystem::readAllBytesSync((content / "scene.bytes").string(), bytes), CallResult::Ok);
  // The content folder is read-only.
  EXPECT_EQ(FileSystem::writeAllBytesSync((content / "scene.bytes").string(), bytesOf("x")), CallResult::Error);
  EXPECT_EQ(fileText(content / "scene.bytes"), "scene");

  struct Case {
    std::string path;
  };
  // In the third path the first ".." only cancels "a" and the second one leaves the root. The last
  // path starts in the content folder and climbs out of it.
  const Case refused[] = {{"/etc/hostname"}, {"../outside.bin"}, {"a/../../outside.bin"}, {(content / "../x").string()}};
  for (const Case& c : refused) {
    // Without the clear, a refusal logged for an earlier path would satisfy the check for this
    // one.
    log().clear();
    EXPECT_EQ(FileSystem::writeAllBytesSync(c.path, bytesOf("x")), CallResult::Error) << c.path;
    EXPECT_LOGGED(log(), "Refused path outside the data folders");
  }
  EXPECT_FALSE(fs::exists(data().parent_path() / "outside.bin"));
  fs::remove_all(content);
}

TEST(HandlerPaths, NormalisesAndKeepsPathsInsideTheirRoots) {
  // Relative paths are joined to the first root, which is also the writable one. The roots in the
  // list can only be read.
  Vt::FileSystem::PathRoots roots{"/data/game/", {"/content"}};
  using Vt::FileSystem::PathAccess;
  using Vt::FileSystem::resolveHandlerPath;
  EXPECT_EQ(resolveHandlerPath(roots, "Profile.dat", PathAccess::Write), fs::path("/data/game/Profile.dat"));
  // The "." drops out and "b/.." cancels, which leaves a/c under the root.
  EXPECT_EQ(resolveHandlerPath(roots, "a/./b/../c", PathAccess::Write), fs::path("/data/game/a/c"));
  // The root was given with a trailing slash, and fs::path treats "/data/game/" and "/data/game"
  // as different, so this also checks that the slash is removed.
  EXPECT_EQ(resolveHandlerPath(roots, "", PathAccess::Read), fs::path("/data/game"));
  EXPECT_FALSE(resolveHandlerPath(roots, "..", PathAccess::Read));
  // A sibling folder whose name starts like the root is outside it.
  EXPECT_FALSE(resolveHandlerPath(roots, "/data/gamex/f", PathAccess::Read));
  EXPECT_EQ(resolveHandlerPath(roots, "/content/s.bytes", PathAccess::Read), fs::path("/content/s.bytes"));
  EXPECT_FALSE(resolveHandlerPath(roots, "/content/s.bytes", PathAccess::Write));
}

// Fails the way rename() does, with errno set and -1 returned, so the error path can be reached
// without a disk fault.
int failingRename(const char*, const char*) {
  errno = EIO;
  return -1;
}

TEST_F(LocalHandlerTest, AWriteWhoseRenameFailsLeavesThePreviousFileIntact) {
  const fs::path target = data() / "Profile.dat";
  putFile(target, "previous");
  // The rename is the step that puts the new content in place. When it fails, the target must
  // still hold the old bytes and the temp file must be gone.
  auto result = Vt::FileSystem::replaceFileDurably(target, bytesOf("new content"), &failingRename);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("rename"), std::string::npos) << result.error;
  EXPECT_EQ(fileText(target), "previous");
  EXPECT_FALSE(fs::exists(data() / "Profile.dat.tmp"));
}

TEST_F(FileSystemTest, ConsoleHandlersAnswerErrorSoTheFacadeNeverInitializes) {
  using namespace Vt::FileSystem;
  makeFacade(std::make_shared<SwitchFileSystemHandler>());
  FileSystem* facade = FileSystem::instance();
  EXPECT_EQ(facade->systemState(), Vt::Essentials::SystemState::NotInitialized);
  EXPECT_LOGGED(log(), "[FileSystem] Error Initializing FileSystemImplementation \"SwitchFileSystemHandler (SwitchFileSystemHandler)\".");
  // A write on a facade that did not initialize must still end, and with Error. finish() steps
  // frames until it does, so a task that hangs fails the test.
  EXPECT_EQ(finish(FileSystem::writeAllBytes("Profile.dat", bytesOf("x"))), CallResult::Error);
  EXPECT_EQ(facade->systemState(), Vt::Essentials::SystemState::NotInitialized);
  EXPECT_FALSE(fs::exists(fs::path(engine::Application::persistentDataDir()) / "Profile.dat"));

  EXPECT_EQ(SwitchFileSystemHandler().userSpecificPath(), "saveData:/");
  EXPECT_EQ(GDKFileSystemHandler().userSpecificPath(), "Root");
  // Handlers differ in how they turn down an operation: this one throws, while the PS5 one below
  // returns normally and puts Error in the response. Callers cannot rely on one form.
  EXPECT_THROW(GDKFileSystemHandler().directoryDelete("x", std::make_shared<Response>()), engine::NotImplementedError);
  auto r = std::make_shared<Response>();
  PS5FileSystemHandler().directoryDelete("x", r);
  EXPECT_EQ(r->result(), CallResult::Error);
  XBoxLiveFileSystemHandlerUWP xbox;
  EXPECT_THROW(xbox.directoryExists("x", std::make_shared<Response>()), engine::NotImplementedError);
  EXPECT_THROW((void)xbox.locked(), engine::NotImplementedError);
  auto read = std::make_shared<Response_Data>();
  xbox.readAllBytes("x", read);
  EXPECT_EQ(read->result(), CallResult::Error);
  EXPECT_EQ(read->data(), nullptr);
}

}  // namespace
}  // namespace fstest

namespace fstest {
namespace {

// Links planted inside the data folder never lead the handler outside it.
TEST_F(LocalHandlerTest, LinksInsideTheDataFolderThatLeadOutsideAreRefused) {
  // The folder is named after the data folder, which keeps runs with different data folders apart.
  // The remove_all that follows clears what an aborted run may have left.
  const fs::path outside = data().parent_path() / ("outside-of-" + data().filename().string());
  fs::remove_all(outside);
  fs::create_directories(outside);
  putFile(outside / "victim.txt", "not yours");
  fs::create_directory_symlink(outside, data() / "linked-folder");
  fs::create_symlink(outside / "victim.txt", data() / "linked-file.txt");
  // The target new.txt is not created, so this link dangles.
  fs::create_symlink(outside / "new.txt", data() / "dangling-to-outside.txt");

  // These cover an existing file behind a folder link, a file that does not exist yet behind the
  // same link, and a link that is itself the last part of the path.
  const char* writes[] = {"linked-folder/victim.txt", "linked-folder/new.txt", "linked-file.txt"};
  for (const char* name : writes) {
    SCOPED_TRACE(name);
    log().clear();
    EXPECT_EQ(FileSystem::writeAllBytesSync(name, bytesOf("overwritten")), CallResult::Error);
    EXPECT_LOGGED(log(), std::string("[QuernFileSystemHandler]: Refused path outside the data folders: \"") + name);
    std::optional<std::vector<std::uint8_t>> bytes;
    EXPECT_EQ(FileSystem::readAllBytesSync(name, bytes), CallResult::Error);
    // Deleting a file that is merely missing answers Ok, so Error for linked-folder/new.txt shows
    // that the path was refused and not just absent.
    EXPECT_EQ(FileSystem::deleteFileSync(name), CallResult::Error);
  }
  // The link itself is the target here, and it is refused too, although it lies in the data
  // folder.
  EXPECT_EQ(FileSystem::directoryDeleteSync("linked-folder"), CallResult::Error);
  EXPECT_EQ(FileSystem::directoryCreateSync("linked-folder/sub"), CallResult::Error);
  // A dangling link is replaced by the write (the rename does not follow it), never written through.
  EXPECT_EQ(FileSystem::writeAllBytesSync("dangling-to-outside.txt", bytesOf("mine")), CallResult::Ok);
  EXPECT_EQ(fileText(data() / "dangling-to-outside.txt"), "mine");
  EXPECT_FALSE(fs::is_symlink(data() / "dangling-to-outside.txt"));
  // An absolute path through the link is refused as well.
  EXPECT_EQ(FileSystem::writeAllBytesSync((data() / "linked-folder" / "abs.txt").string(), bytesOf("x")),
            CallResult::Error);

  // Results and log lines alone would not reveal a write that happened before the refusal, so the
  // outside folder is inspected as well.
  EXPECT_EQ(fileText(outside / "victim.txt"), "not yours");
  EXPECT_FALSE(fs::exists(outside / "new.txt"));
  EXPECT_FALSE(fs::exists(outside / "abs.txt"));
  EXPECT_FALSE(fs::exists(outside / "sub"));
  // A link that stays inside is fine.
  fs::create_directories(data() / "real");
  // The rule is about where a link leads, not about links as such: alias resolves to data()/real,
  // so the write lands there.
  fs::create_directory_symlink(data() / "real", data() / "alias");
  EXPECT_EQ(FileSystem::writeAllBytesSync("alias/ok.txt", bytesOf("ok")), CallResult::Ok);
  EXPECT_EQ(fileText(data() / "real" / "ok.txt"), "ok");
  fs::remove_all(outside);
}

TEST(HandlerPaths, AFolderReachedThroughALinkIsComparedByItsRealPath) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path base = fs::temp_directory_path() / ("handler-paths-" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base / "real-data");
  fs::create_directory_symlink(base / "real-data", base / "data");
  Vt::FileSystem::PathRoots roots{base / "data", {}};
  using Vt::FileSystem::PathAccess;
  // The result keeps the caller's spelling through the link, base/data. Real paths serve for the
  // comparison and are not returned.
  EXPECT_EQ(Vt::FileSystem::resolveHandlerPath(roots, "Profile.dat", PathAccess::Write), base / "data" / "Profile.dat");
  EXPECT_EQ(Vt::FileSystem::resolveHandlerPath(roots, (base / "data" / "f").string(), PathAccess::Read),
            base / "data" / "f");
  // The link is made in real-data but is visible through data. As text, etc/passwd stays under the
  // root; only its real path shows that it leaves. The path is resolved and the file is not
  // opened.
  fs::create_symlink("/etc", base / "real-data" / "etc");
  EXPECT_FALSE(Vt::FileSystem::resolveHandlerPath(roots, "etc/passwd", PathAccess::Read));
  fs::remove_all(base);
}

}  // namespace
}  // namespace fstest
