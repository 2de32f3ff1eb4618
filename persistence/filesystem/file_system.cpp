/*
 * Runs each file operation through one of two paths that share handler, response type and logging.
 * The awaitable path starts the facade if needed, waits for the lock once initialized, calls the
 * handler and suspends until the response is answered; the callback forms are thin wrappers around
 * it. The blocking path demands an initialized facade, ignores the lock and spins until an answer
 * or a time-out. Both can create the parent folder before a write, reusing the same response for
 * the two steps.
 */
#include "persistence/filesystem/file_system.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "utils/string_helper.h"

namespace Vt::FileSystem {

using Essentials::SystemState;

namespace {

// State shared by all facade instances. The gate is a plain pointer and not owned, so its
// installer must keep it alive or install null before destroying it.
struct Statics {
  bool locked = false;
  IUserContextGate* userContext = nullptr;
  std::chrono::milliseconds blockingTimeout = FileSystem::defaultBlockingTimeout;
};
// The first call also registers a reset hook, exactly once, that puts back the defaults: unlocked,
// no gate, 10000 ms.
Statics& statics() {
  static Statics s;
  static const bool registered = [] {
    engine::StaticReset::add("Vt::FileSystem::FileSystem", [] { s = Statics{}; });
    return true;
  }();
  (void)registered;
  return s;
}

// Task and callback are taken by value so that they live in the coroutine frame after the caller
// has returned.
engine::Task<void> callWhenDone(engine::Task<CallResult> task, std::function<void(CallResult)> callback) {
  CallResult result = co_await task;
  if (callback) callback(result);
}

// The callback gets the response even after an error, so it has to check the result before using
// the data.
engine::Task<void> callWhenRead(engine::Task<std::shared_ptr<Response_Data>> task,
                                std::function<void(std::shared_ptr<Response_Data>)> callback) {
  std::shared_ptr<Response_Data> result = co_await task;
  if (callback) callback(result);
}

// "saves/a.dat" gives "saves"; a bare "a.dat" gives an empty string, which then goes to the
// handler's directoryCreate.
std::string parentOf(const std::string& filePath) { return std::filesystem::path(filePath).parent_path().string(); }

// False when the handler has not answered in time (one that answers on a later frame never
// can while the main thread waits here).
bool waitWhileWorking(const Response& response) {
  // A steady clock keeps wall-clock changes from stretching or cutting the wait. The result is
  // tested before the deadline, so a handler that answered before returning succeeds even with a
  // time-out of 0.
  const auto deadline = std::chrono::steady_clock::now() + statics().blockingTimeout;
  while (response.result() == CallResult::Working) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// "Sync" is appended to the operation name, so a slow read is logged as "ReadAllBytesSync timed
// out after 10000 ms" under the default.
std::string timedOutText(const char* op, const std::string& path) {
  return std::string("[FileSystem] ") + op + "Sync timed out after " +
         std::to_string(statics().blockingTimeout.count()) + " ms: the handler did not answer. filePath: " + path;
}

}  // namespace

const char* callResultName(CallResult result) {
  switch (result) {
    case CallResult::Working: return "Working";
    case CallResult::Ok: return "Ok";
    case CallResult::Error: return "Error";
  }
  // Reached only by a value outside the enumerators.
  return "Unknown";
}

bool FileSystem::locked() { return statics().locked; }
void FileSystem::setLocked(bool value) { statics().locked = value; }
void FileSystem::setUserContextGate(IUserContextGate* gate) { statics().userContext = gate; }
// Applies to waits that begin afterwards; a running wait keeps the deadline it computed at its
// start.
void FileSystem::setBlockingTimeout(std::chrono::milliseconds timeout) { statics().blockingTimeout = timeout; }
std::chrono::milliseconds FileSystem::blockingTimeout() { return statics().blockingTimeout; }
// Also frees the lock and forgets the gate.
void FileSystem::resetStatics() { statics() = Statics{}; }

// Nothing suspends between the last test and the assignment, so among waiters resumed on one
// thread just one gets the lock and the others keep polling. There is no queue, hence no promised
// order. The holder releases it with setLocked(false).
engine::Task<void> FileSystem::awaitLock() {
  while (statics().locked) co_await engine::nextFrame();
  statics().locked = true;
}

const char* FileSystem::opName(Op op) {
  switch (op) {
    case Op::ReadAllBytes: return "ReadAllBytes";
    case Op::WriteAllBytes: return "WriteAllBytes";
    case Op::Exists: return "Exists";
    case Op::DeleteFile: return "DeleteFile";
    case Op::DirectoryCreate: return "DirectoryCreate";
    case Op::DirectoryExists: return "DirectoryExists";
    case Op::DirectoryDelete: return "DirectoryDelete";
  }
  return "?";
}

// Errors are logged regardless of the debug setting, except for the file test; other results need
// debug logging. DirectoryExists has no such exception, so a missing directory does produce an
// error line.
void FileSystem::logResult(Op op, bool sync, CallResult result, const std::string& path) {
  const std::string name = std::string(opName(op)) + (sync ? "Sync" : "");
  const std::string tail = std::string(". Result: ") + callResultName(result) + " filePath: " + path;
  if (result == CallResult::Error) {
    // A missing file is the ordinary answer of the file test.
    if (op != Op::Exists) engine::Log::error("[FileSystem] Error in " + name + tail);
  } else if (debugLogEnabled()) {
    engine::Log::info("[FileSystem] " + name + " done" + tail);
  }
}

void FileSystem::initialize(bool userAction) {
  (void)userAction;
  engine::detach(initializeAsync(), this);
}

void FileSystem::deInitialize() {
  auto handle = systemHandle();
  auto impl = implementation;
  // Set before the handler is called, so operations arriving during the shutdown are refused.
  handle->setSystemState(SystemState::Deinitializing);
  // Handle and handler are parameters, not captures: parameters are kept in the coroutine frame,
  // while captures would die with the temporary lambda at the first suspension. Neither needs the
  // facade itself to stay alive.
  engine::detach([](std::shared_ptr<Essentials::SingletonSystemHandle> h,
                    std::shared_ptr<FileSystemImplementationBase> handler) -> engine::Task<void> {
    if (handler) {
      auto response = std::make_shared<Response>();
      handler->deInitialize(response);
      co_await *response;
    }
    h->setSystemState(SystemState::NotInitialized);
  }(handle, impl));
}

// Reports no outcome, so callers must look at the system state afterwards.
engine::Task<void> FileSystem::initializeAsync() {
  // The facade can be destroyed during a wait, so this reference is tested after suspensions
  // before members are touched.
  engine::Ref<FileSystem> self(this);
  switch (systemState()) {
    case SystemState::NotInitialized: {
      // Set before the first suspension, so that a second caller waits in the Initializing case
      // and does not start the handler again.
      setSystemState(SystemState::Initializing);
      if (IUserContextGate* user = statics().userContext; user && user->exists()) {
        user->initialize();
        // The pointer comparison comes first, so a gate that was replaced or removed during the
        // wait is not called again. The state it ends in is not judged: the handler starts even if
        // the user context failed.
        while (statics().userContext == user && user->state() == SystemState::Initializing)
          co_await engine::nextFrame();
      }
      if (!self) co_return;
      if (!implementation) {
        engine::Log::error("[FileSystem] No FileSystemImplementation selected!", this);
        // Disabled is left alone by later calls, unlike a failed handler start, which returns to
        // NotInitialized and can be retried.
        setSystemState(SystemState::Disabled);
        co_return;
      }
      // A copy of the shared pointer keeps the handler alive across the wait even if the field is
      // reassigned.
      auto handler = implementation;
      auto response = std::make_shared<Response>();
      handler->initialize(response);
      co_await *response;
      if (!self) co_return;
      const std::string shown = Essentials::StringHelper::quoted(std::string_view(handler->toString()));
      if (response->result() == CallResult::Ok) {
        if (debugLog) engine::Log::info("[FileSystem] Initialized FileSystemImplementation " + shown + " successfully.", this);
        setSystemState(SystemState::Initialized);
      } else {
        engine::Log::error("[FileSystem] Error Initializing FileSystemImplementation " + shown + ".", this);
        setSystemState(SystemState::NotInitialized);
      }
      co_return;
    }
    case SystemState::Disabled:
      co_return;
    case SystemState::Initializing:
      while (self && self->systemState() == SystemState::Initializing) co_await engine::nextFrame();
      co_return;
    // Waits for the lock without taking it, so several operations may go ahead together once it is
    // free.
    case SystemState::Initialized:
      while (statics().locked) co_await engine::nextFrame();
      co_return;
    // Covers Deinitializing, among others; the operation that came here is then answered with
    // Error.
    default:
      engine::Log::error(std::string("[FileSystem] Tried to acces FileSystem while in State ") +
                             Essentials::systemStateName(systemState()) + ".",
                         this);
      co_return;
  }
}

// Parameters are taken by value because the coroutine outlives the calling expression. Every early
// exit leaves a final result in the response, which matters to readAllBytes, whose caller sees
// only that object.
engine::Task<CallResult> FileSystem::awaitOperation(Op op, std::string path, std::shared_ptr<Response> response,
                                                    Call call, bool ensureDirectoryExists) {
  engine::Ref<FileSystem> fs(instance());
  if (!fs) {
    response->setResult(CallResult::Error);
    co_return CallResult::Error;
  }
  engine::Task<void> ready = fs->initializeAsync();
  co_await ready;
  // Checked again because the wait may have ended in failure, or with the facade gone or its
  // handler removed.
  if (!fs || fs->systemState() != SystemState::Initialized || !fs->implementation) {
    response->setResult(CallResult::Error);
    co_return CallResult::Error;
  }
  auto handler = fs->implementation;
  if (op == Op::WriteAllBytes && (ensureDirectoryExists || fs->alwaysEnsureDirectoriesExists)) {
    handler->directoryCreate(parentOf(path), response);
    co_await *response;
    if (response->result() != CallResult::Ok) {
      engine::Log::error(std::string("[FileSystem] Error in WriteAllBytes -> DirectoryCreate. Result: ") +
                         callResultName(response->result()) + " filePath: " + path);
      co_return CallResult::Error;
    }
    // The directory step left Ok behind; without going back to Working, the wait after the write
    // would take that old Ok for the write's answer.
    response->setResult(CallResult::Working);
  }
  call(*handler, response);
  co_await *response;
  logResult(op, false, response->result(), path);
  co_return response->result();
}

// Never starts the initialization: a facade that is not ready gives Error at once. Each handler
// call has its own deadline, so a write that also creates its folder can block for up to 20000 ms
// by default.
CallResult FileSystem::blockingOperation(Op op, const std::string& path, const std::shared_ptr<Response>& response,
                                         const Call& call, bool ensureDirectoryExists) {
  FileSystem* fs = doesSingletonInstanceExist(true) ? instance() : nullptr;
  if (!fs || fs->systemState() != SystemState::Initialized || !fs->implementation) {
    engine::Log::error("[FileSystem] Filesystem not initialized");
    response->setResult(CallResult::Error);
    return CallResult::Error;
  }
  auto handler = fs->implementation;
  if (op == Op::WriteAllBytes && (ensureDirectoryExists || fs->alwaysEnsureDirectoriesExists)) {
    handler->directoryCreate(parentOf(path), response);
    // On a time-out the write is not attempted.
    if (!waitWhileWorking(*response)) {
      engine::Log::error(timedOutText("WriteAllBytes -> DirectoryCreate", path));
      return CallResult::Error;
    }
    if (response->result() != CallResult::Ok) {
      engine::Log::error(std::string("[FileSystem] Error in WriteAllBytesSync -> DirectoryCreate. Result: ") +
                         callResultName(response->result()) + " filePath: " + path);
      return CallResult::Error;
    }
    // Needed for the same reason as in the awaitable path: waitWhileWorking would return at once
    // on the directory's Ok.
    response->setResult(CallResult::Working);
  }
  call(*handler, response);
  if (!waitWhileWorking(*response)) {
    engine::Log::error(timedOutText(opName(op), path));
    return CallResult::Error;
  }
  logResult(op, true, response->result(), path);
  return response->result();
}

// --- awaitable ---

engine::Task<std::shared_ptr<Response_Data>> FileSystem::readAllBytes(std::string filePath) {
  // The handler call captures this typed response because Call passes only the base type, which
  // has no data. Both pointers refer to the same object, so the result and the bytes arrive
  // together.
  auto response = std::make_shared<Response_Data>();
  // Built before the co_await: temporaries inside a co_await expression are not safe here.
  engine::Task<CallResult> operation = awaitOperation(
      Op::ReadAllBytes, filePath, response,
      [path = filePath, response](IFileSystemImplementation& h, const std::shared_ptr<Response>&) {
        h.readAllBytes(path, response);
      },
      false);
  co_await operation;
  co_return response;
}

engine::Task<CallResult> FileSystem::writeAllBytes(std::string filePath, std::vector<std::uint8_t> bytes,
                                                   bool ensureDirectoryExists) {
  // Shared because std::function copies its captures: copies of the call then share one buffer,
  // which stays alive while the handler reads it by reference.
  auto data = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
  return awaitOperation(
      Op::WriteAllBytes, filePath, std::make_shared<Response>(),
      [path = filePath, data](IFileSystemImplementation& h, const std::shared_ptr<Response>& r) {
        h.writeAllBytes(path, *data, r);
      },
      ensureDirectoryExists);
}

// The path is captured by value since the generated method returns before the operation has
// finished.
#define VT_FS_SIMPLE_AWAITABLE(Method, OpName, HandlerMethod)                                                   \
  engine::Task<CallResult> FileSystem::Method(std::string path) {                                              \
    return awaitOperation(                                                                                     \
        Op::OpName, path, std::make_shared<Response>(),                                                        \
        [p = path](IFileSystemImplementation& h, const std::shared_ptr<Response>& r) { h.HandlerMethod(p, r); }, \
        false);                                                                                                \
  }

// Error from exists can also mean that the facade was not ready, so it does not prove that the
// file is missing.
VT_FS_SIMPLE_AWAITABLE(exists, Exists, fileExists)
VT_FS_SIMPLE_AWAITABLE(deleteFile, DeleteFile, deleteFile)
VT_FS_SIMPLE_AWAITABLE(directoryCreate, DirectoryCreate, directoryCreate)
VT_FS_SIMPLE_AWAITABLE(directoryExists, DirectoryExists, directoryExists)
VT_FS_SIMPLE_AWAITABLE(directoryDelete, DirectoryDelete, directoryDelete)
#undef VT_FS_SIMPLE_AWAITABLE

// --- callback ---

void FileSystem::readAllBytes(std::string filePath, std::function<void(std::shared_ptr<Response_Data>)> callback) {
  // With one argument the inner call can only pick the awaitable overload, as the callback one has
  // no default for its second parameter.
  engine::detach(callWhenRead(readAllBytes(std::move(filePath)), std::move(callback)));
}
void FileSystem::writeAllBytes(std::string filePath, std::vector<std::uint8_t> bytes,
                               std::function<void(CallResult)> callback, bool ensureDirectoryExists) {
  // Three arguments select the awaitable overload; the callback form needs all four.
  engine::detach(callWhenDone(writeAllBytes(std::move(filePath), std::move(bytes), ensureDirectoryExists),
                              std::move(callback)));
}
void FileSystem::exists(std::string path, std::function<void(CallResult)> callback) {
  engine::detach(callWhenDone(exists(std::move(path)), std::move(callback)));
}
void FileSystem::deleteFile(std::string path, std::function<void(CallResult)> callback) {
  engine::detach(callWhenDone(deleteFile(std::move(path)), std::move(callback)));
}
void FileSystem::directoryCreate(std::string path, std::function<void(CallResult)> callback) {
  engine::detach(callWhenDone(directoryCreate(std::move(path)), std::move(callback)));
}
void FileSystem::directoryExists(std::string path, std::function<void(CallResult)> callback) {
  engine::detach(callWhenDone(directoryExists(std::move(path)), std::move(callback)));
}
// An empty callback merely drops the answer; the deletion still runs.
void FileSystem::directoryDelete(std::string path, std::function<void(CallResult)> callback) {
  engine::detach(callWhenDone(directoryDelete(std::move(path)), std::move(callback)));
}

// --- blocking ---

CallResult FileSystem::readAllBytesSync(const std::string& filePath, std::optional<std::vector<std::uint8_t>>& bytes) {
  auto response = std::make_shared<Response_Data>();
  CallResult result = blockingOperation(
      Op::ReadAllBytes, filePath, response,
      [&](IFileSystemImplementation& h, const std::shared_ptr<Response>&) { h.readAllBytes(filePath, response); },
      false);
  // Follows the data, not the result: whatever the response holds is copied out, and without data
  // the caller's earlier content is cleared so that it can't pass for a fresh read.
  if (const auto* data = response->data())
    bytes = *data;
  else
    bytes.reset();
  return result;
}

CallResult FileSystem::writeAllBytesSync(const std::string& filePath, const std::vector<std::uint8_t>& bytes,
                                         bool ensureDirectoryExists) {
  // The caller's bytes go to the handler by reference, without a copy.
  return blockingOperation(
      Op::WriteAllBytes, filePath, std::make_shared<Response>(),
      [&](IFileSystemImplementation& h, const std::shared_ptr<Response>& r) { h.writeAllBytes(filePath, bytes, r); },
      ensureDirectoryExists);
}

// Captures by reference, unlike the awaitable macro, because the handler is called before the
// generated method returns.
#define VT_FS_SIMPLE_BLOCKING(Method, OpName, HandlerMethod)                                                       \
  CallResult FileSystem::Method(const std::string& path) {                                                          \
    return blockingOperation(                                                                                       \
        Op::OpName, path, std::make_shared<Response>(),                                                             \
        [&](IFileSystemImplementation& h, const std::shared_ptr<Response>& r) { h.HandlerMethod(path, r); }, false); \
  }

// As with exists, Error covers both a missing file and a facade that is not initialized; only the
// second leaves an error line.
VT_FS_SIMPLE_BLOCKING(existsSync, Exists, fileExists)
VT_FS_SIMPLE_BLOCKING(deleteFileSync, DeleteFile, deleteFile)
VT_FS_SIMPLE_BLOCKING(directoryCreateSync, DirectoryCreate, directoryCreate)
VT_FS_SIMPLE_BLOCKING(directoryExistsSync, DirectoryExists, directoryExists)
VT_FS_SIMPLE_BLOCKING(directoryDeleteSync, DirectoryDelete, directoryDelete)
#undef VT_FS_SIMPLE_BLOCKING

}  // namespace Vt::FileSystem
