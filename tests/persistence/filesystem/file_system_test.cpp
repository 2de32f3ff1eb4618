/*
 * Exercises the static file facade over a handler in the test's data folder. Awaitable operations
 * start the facade when needed, wait for the user context and the lock, and finish over later
 * steps; blocking forms do none of this and return Error unless the facade is already initialised.
 * Scripted handlers count calls, choose the start-up result or withhold answers, so that retry,
 * directory creation and timeouts can be observed. The remaining tests cover log lines, callbacks,
 * exceptions, moving, copying and shutdown.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/loop/application.h"
#include "persistence/filesystem/file_system_extensions.h"
#include "tests/persistence/filesystem/fs_test_support.h"

namespace fstest {
namespace {

namespace fs = std::filesystem;
using Vt::Essentials::SystemState;
using Vt::FileSystem::FileSystemExtensions;
using Vt::FileSystem::QuernFileSystemHandler;

// The local handler with a scripted answer to Initialize and counters.
class ScriptedHandler : public QuernFileSystemHandler {
 public:
  CallResult initAnswer = CallResult::Ok;
  int initializeCalls = 0;
  int directoryCreateCalls = 0;
  // The base class's start-up is not run; only the scripted answer is given. File operations are
  // still the real ones, so tests can check the disk afterwards.
  void initialize(std::shared_ptr<Vt::FileSystem::Response> r) override {
    ++initializeCalls;
    r->setResult(initAnswer);
  }
  void directoryCreate(const std::string& path, std::shared_ptr<Vt::FileSystem::Response> r) override {
    // Counts the request and passes it on, so the directories are really made.
    ++directoryCreateCalls;
    QuernFileSystemHandler::directoryCreate(path, r);
  }
};

// A user context that never finishes by itself: initialize() takes it as far as Initializing, and
// the test moves it on by setting s.
class UserContextStandIn : public Vt::FileSystem::IUserContextGate {
 public:
  bool exists() const override { return true; }
  void initialize() override {
    ++initializeCalls;
    s = SystemState::Initializing;
  }
  SystemState state() const override { return s; }
  SystemState s = SystemState::NotInitialized;
  int initializeCalls = 0;
};

TEST_F(FileSystemTest, BlockingFormsRefuseUntilInitializedAndNeverStartIt) {
  auto handler = std::make_shared<ScriptedHandler>();
  // With false as second argument the facade is set up but not started, which leaves the first
  // step to the operation under test.
  FileSystem& facade = makeFacade(handler, false);
  EXPECT_EQ(facade.systemState(), SystemState::NotInitialized);
  EXPECT_EQ(FileSystem::writeAllBytesSync("a.bin", bytesOf("x")), CallResult::Error);
  EXPECT_LOGGED(log(), "[FileSystem] Filesystem not initialized");
  EXPECT_EQ(handler->initializeCalls, 0);
  EXPECT_FALSE(fs::exists(dataDir() / "a.bin"));
}

TEST_F(FileSystemTest, TheFirstAwaitableOperationInitializesAfterTheUserContextHasSettled) {
  UserContextStandIn user;
  // The gate is a plain pointer to the local object and is set before the facade exists, so the
  // first operation already finds it.
  FileSystem::setUserContextGate(&user);
  auto handler = std::make_shared<ScriptedHandler>();
  FileSystem& facade = makeFacade(handler, false);
  auto write = FileSystem::writeAllBytes("a.bin", bytesOf("x"));
  // The user context is started within the call itself, before any step has run.
  EXPECT_EQ(user.initializeCalls, 1);
  EXPECT_EQ(facade.systemState(), SystemState::Initializing);
  // While Initializing, the blocking forms refuse.
  EXPECT_EQ(FileSystem::existsSync("a.bin"), CallResult::Error);
  EXPECT_LOGGED(log(), "[FileSystem] Filesystem not initialized");
  step(3);
  EXPECT_FALSE(write.isCompleted());
  // Three frames have passed and the handler is still untouched: it is started only once the user
  // context has left Initializing.
  EXPECT_EQ(handler->initializeCalls, 0);
  user.s = SystemState::Disabled;  // its outcome does not matter
  EXPECT_EQ(finish(write), CallResult::Ok);
  EXPECT_EQ(handler->initializeCalls, 1);
  EXPECT_EQ(facade.systemState(), SystemState::Initialized);
  EXPECT_EQ(fileText(dataDir() / "a.bin"), "x");
}

TEST_F(FileSystemTest, AFailedHandlerStartIsRetriedByTheNextAwaitableOperation) {
  auto handler = std::make_shared<ScriptedHandler>();
  handler->initAnswer = CallResult::Error;
  FileSystem& facade = makeFacade(handler);
  // A failed start goes back to NotInitialized and not to Disabled. That is what allows the next
  // awaitable operation to try again; the call count rises by one each time, from 1 to 3.
  EXPECT_EQ(facade.systemState(), SystemState::NotInitialized);
  EXPECT_EQ(handler->initializeCalls, 1);
  EXPECT_EQ(finish(FileSystem::exists("a.bin")), CallResult::Error);
  EXPECT_EQ(handler->initializeCalls, 2);
  handler->initAnswer = CallResult::Ok;
  EXPECT_EQ(finish(FileSystem::writeAllBytes("a.bin", bytesOf("ok"))), CallResult::Ok);
  EXPECT_EQ(handler->initializeCalls, 3);
  EXPECT_EQ(facade.systemState(), SystemState::Initialized);
}

TEST_F(FileSystemTest, WithoutAHandlerTheFacadeIsDisabled) {
  FileSystem& facade = makeFacade(nullptr);
  EXPECT_EQ(facade.systemState(), SystemState::Disabled);
  EXPECT_EQ(log().count("[FileSystem] No FileSystemImplementation selected!", engine::LogType::Error), 1);
  // The missing handler has been reported once. Clearing the log lets the check below show that a
  // later awaitable read adds no error line of its own.
  log().clear();
  auto read = finish(FileSystem::readAllBytes("a.bin"));
  // The response object exists even when the facade is disabled, so callers can read the result
  // without a null check; only its data is null.
  EXPECT_EQ(read->result(), CallResult::Error);
  EXPECT_EQ(read->data(), nullptr);
  EXPECT_EQ(log().countOfType(engine::LogType::Error), 0) << log().dump();
  EXPECT_EQ(FileSystem::deleteFileSync("a.bin"), CallResult::Error);
  EXPECT_LOGGED(log(), "[FileSystem] Filesystem not initialized");
}

TEST_F(FileSystemTest, ErrorLinesNameTheOperationExceptForTheFileTest) {
  makeLocalFacade();
  EXPECT_EQ(finish(FileSystem::exists("none.bin")), CallResult::Error);
  EXPECT_EQ(FileSystem::existsSync("none.bin"), CallResult::Error);
  // A missing file is a normal answer to an existence test, so neither form logs it as an error.
  // The directory test and the read below do log theirs.
  EXPECT_EQ(log().countOfType(engine::LogType::Error), 0) << log().dump();
  EXPECT_EQ(finish(FileSystem::directoryExists("nodir")), CallResult::Error);
  EXPECT_LOGGED(log(), "[FileSystem] Error in DirectoryExists. Result: Error filePath: nodir");
  auto read = finish(FileSystem::readAllBytes("none.bin"));
  EXPECT_EQ(read->result(), CallResult::Error);
  EXPECT_LOGGED(log(), "[FileSystem] Error in ReadAllBytes. Result: Error filePath: none.bin");
  // Done lines only with debugLog.
  EXPECT_NOT_LOGGED(log(), "done. Result");
  FileSystem::instance()->debugLog = true;
  EXPECT_EQ(FileSystem::directoryCreateSync("made"), CallResult::Ok);
  EXPECT_LOGGED(log(), "[FileSystem] DirectoryCreateSync done. Result: Ok filePath: made");
}

TEST_F(FileSystemTest, ABareFileNameWithDirectoryCreationAsksForTheEmptyParent) {
  auto handler = std::make_shared<ScriptedHandler>();
  makeFacade(handler);
  EXPECT_EQ(FileSystem::writeAllBytesSync("bare.bin", bytesOf("b"), true), CallResult::Ok);
  // "bare.bin" has no folder part, yet the directory request is still made, once. The handler must
  // accept an empty path for the write to go through.
  EXPECT_EQ(handler->directoryCreateCalls, 1);
  EXPECT_EQ(finish(FileSystem::writeAllBytes("sub/dir/f.bin", bytesOf("f"), true)), CallResult::Ok);
  // "sub/dir" takes one request for the whole path, not one for each level.
  EXPECT_EQ(handler->directoryCreateCalls, 2);
  EXPECT_EQ(fileText(dataDir() / "bare.bin"), "b");
  EXPECT_EQ(fileText(dataDir() / "sub/dir/f.bin"), "f");
  // The facade-wide switch does the same without the argument.
  FileSystem::instance()->alwaysEnsureDirectoriesExists = true;
  EXPECT_EQ(FileSystem::writeAllBytesSync("g.bin", bytesOf("g")), CallResult::Ok);
  EXPECT_EQ(handler->directoryCreateCalls, 3);
}

TEST_F(FileSystemTest, TheLockHoldsAwaitableOperationsButNotBlockingOnes) {
  makeLocalFacade();
  // The lock is set on the facade and not tied to an operation: anything awaitable that begins now
  // waits until it is released.
  FileSystem::setLocked(true);
  auto write = FileSystem::writeAllBytes("locked.bin", bytesOf("a"));
  step(3);
  EXPECT_FALSE(write.isCompleted());
  EXPECT_FALSE(fs::exists(dataDir() / "locked.bin"));
  // A blocking call cannot wait for a lock that is released on a later frame of the same thread,
  // so it goes ahead.
  EXPECT_EQ(FileSystem::writeAllBytesSync("direct.bin", bytesOf("d")), CallResult::Ok);
  FileSystem::setLocked(false);
  EXPECT_EQ(finish(write), CallResult::Ok);
  EXPECT_EQ(fileText(dataDir() / "locked.bin"), "a");
  // awaitLock waits for a holder, then takes the lock.
  FileSystem::setLocked(true);
  auto take = FileSystem::awaitLock();
  step(2);
  EXPECT_FALSE(take.isCompleted());
  FileSystem::setLocked(false);
  finish(take);
  // awaitLock() leaves the lock held, so its caller is the one who has to release it.
  EXPECT_TRUE(FileSystem::locked());
}

TEST_F(FileSystemTest, CallbackFormsReportTheirResult) {
  makeLocalFacade();
  std::optional<CallResult> written;
  FileSystem::writeAllBytes("cb.bin", bytesOf("cb"), [&](CallResult r) { written = r; }, false);
  std::shared_ptr<Vt::FileSystem::Response_Data> read;
  // The loop is limited to ten steps, so a callback that never comes fails the next assertion and
  // does not hang the run.
  for (int i = 0; i < 10 && !written; ++i) step();
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(*written, CallResult::Ok);
  FileSystem::readAllBytes("cb.bin", [&](std::shared_ptr<Vt::FileSystem::Response_Data> r) { read = r; });
  for (int i = 0; i < 10 && !read; ++i) step();
  ASSERT_TRUE(read && read->data());
  EXPECT_EQ(*read->data(), bytesOf("cb"));
}

TEST_F(FileSystemTest, AHandlerErrorThrownDuringAWriteReachesTheBlockingCaller) {
  makeLocalFacade();
  fs::create_directories(dataDir() / "taken" / "inner");
  // A non-empty directory cannot be replaced by a file.
  EXPECT_THROW(FileSystem::writeAllBytesSync("taken", bytesOf("x")), std::exception);
  auto write = FileSystem::writeAllBytes("taken", bytesOf("x"));
  for (int i = 0; i < 10 && !write.isCompleted(); ++i) step();
  EXPECT_TRUE(write.isFaulted());
}

// Keeps every write and read pending, as a handler that answers on a later frame does.
class SilentHandler : public QuernFileSystemHandler {
 public:
  // Holding the responses keeps them alive but unanswered. Read responses fit in the same list
  // because Response_Data is a Response.
  std::vector<std::shared_ptr<Vt::FileSystem::Response>> pending;
  void writeAllBytes(const std::string&, const std::vector<std::uint8_t>&,
                     std::shared_ptr<Vt::FileSystem::Response> r) override {
    pending.push_back(std::move(r));
  }
  void readAllBytes(const std::string&, std::shared_ptr<Vt::FileSystem::Response_Data> r) override {
    pending.push_back(std::move(r));
  }
};

TEST_F(FileSystemTest, ABlockingCallWhoseHandlerNeverAnswersTimesOutWithAnError) {
  auto handler = std::make_shared<SilentHandler>();
  makeFacade(handler);
  EXPECT_EQ(FileSystem::blockingTimeout(), FileSystem::defaultBlockingTimeout);
  FileSystem::setBlockingTimeout(std::chrono::milliseconds(30));
  EXPECT_EQ(FileSystem::writeAllBytesSync("Profile.dat", bytesOf("x")), CallResult::Error);
  EXPECT_LOGGED(log(), "[FileSystem] WriteAllBytesSync timed out after 30 ms: the handler did not answer. "
                       "filePath: Profile.dat");
  std::optional<std::vector<std::uint8_t>> bytes;
  EXPECT_EQ(FileSystem::readAllBytesSync("Profile.dat", bytes), CallResult::Error);
  // After a timeout the output stays without a value, which differs from a file that was read and
  // found empty.
  EXPECT_FALSE(bytes.has_value());
  EXPECT_LOGGED(log(), "[FileSystem] ReadAllBytesSync timed out after 30 ms");
  // Both requests did reach the handler, so the errors come from waiting in vain and not from a
  // refusal beforehand.
  EXPECT_EQ(handler->pending.size(), 2u);
}

TEST_F(FileSystemTest, MoveReplacesTheDestinationAndNeverTouchesItForAMissingSource) {
  makeLocalFacade();
  putFile(dataDir() / "dest.bin", "keep me");
  // The missing source is found before the destination is touched; removing the destination first
  // would lose "keep me".
  EXPECT_EQ(finish(FileSystemExtensions::moveFileAsync("none.bin", "dest.bin")), CallResult::Error);
  EXPECT_EQ(fileText(dataDir() / "dest.bin"), "keep me");

  putFile(dataDir() / "src.bin", "moved");
  EXPECT_EQ(finish(FileSystemExtensions::moveFileAsync("src.bin", "dest.bin")), CallResult::Ok);
  EXPECT_EQ(fileText(dataDir() / "dest.bin"), "moved");
  EXPECT_FALSE(fs::exists(dataDir() / "src.bin"));
  // Both paths are placed in the handler's folder, and neither may leave it.
  putFile(dataDir() / "src2.bin", "two");
  EXPECT_EQ(finish(FileSystemExtensions::moveFileAsync("src2.bin", "../escaped.bin")), CallResult::Error);
  // The refused destination leaves the source in place, so the file is not lost between the two
  // paths.
  EXPECT_TRUE(fs::exists(dataDir() / "src2.bin"));

  EXPECT_EQ(finish(FileSystemExtensions::copyFileAsync("src2.bin", "copy.bin")), CallResult::Ok);
  EXPECT_EQ(fileText(dataDir() / "copy.bin"), "two");
  EXPECT_EQ(finish(FileSystemExtensions::copyFileAsync("none.bin", "copy.bin")), CallResult::Error);
  EXPECT_EQ(fileText(dataDir() / "copy.bin"), "two");
}

TEST_F(FileSystemTest, ShutdownReturnsToNotInitialized) {
  FileSystem& facade = makeLocalFacade();
  ASSERT_EQ(facade.systemState(), SystemState::Initialized);
  facade.deInitialize();
  // Shutdown is given one step to complete before the state is read.
  step();
  EXPECT_EQ(facade.systemState(), SystemState::NotInitialized);
  // As before the first start, a blocking call is refused and does not bring the facade up again.
  EXPECT_EQ(FileSystem::existsSync("x"), CallResult::Error);
}

}  // namespace
}  // namespace fstest
