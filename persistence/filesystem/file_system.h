// The one door to files: a singleton system that forwards seven file operations to its
// configured platform handler, each with a callback, as an awaitable and blocking. It starts
// the handler after the platform user context has settled and refuses work until it is ready.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "framework/singletons/singleton_system.h"
#include "persistence/filesystem/file_system_implementation.h"

namespace Vt::FileSystem {

// What the facade needs of the platform user context; the platform layer installs it.
class IUserContextGate {
 public:
  virtual ~IUserContextGate() = default;
  virtual bool exists() const = 0;
  virtual void initialize() = 0;
  virtual Essentials::SystemState state() const = 0;
};

// "Working", "Ok", "Error".
const char* callResultName(CallResult result);

class FileSystem : public Essentials::SingletonSystem<FileSystem> {
  ENGINE_TYPE(FileSystem, "Vt.FileSystem.FileSystem", Essentials::SingletonSystem<FileSystem>)

 public:
  FileSystem() = default;
  FileSystem(const FileSystem& o)
      : Essentials::SingletonSystem<FileSystem>(o),
        implementation(o.implementation),
        alwaysEnsureDirectoriesExists(o.alwaysEnsureDirectoriesExists) {}

  // The handler (configured on the facade's template).
  std::shared_ptr<FileSystemImplementationBase> implementation;
  // Every write first creates the file's parent directory.
  bool alwaysEnsureDirectoriesExists = false;

  // The cooperative lock: awaitable operations wait while it is set, blocking ones ignore it.
  // Only the file-system module sets it.
  static bool locked();
  static void setLocked(bool value);
  // Waits until the lock is free, then takes it.
  static engine::Task<void> awaitLock();

  // The platform user context to wait for before the handler starts (none: no wait).
  static void setUserContextGate(IUserContextGate* gate);

  // --- awaitable forms: start the initialization when needed, answer Error when not ready ---
  static engine::Task<std::shared_ptr<Response_Data>> readAllBytes(std::string filePath);
  static engine::Task<CallResult> writeAllBytes(std::string filePath, std::vector<std::uint8_t> bytes,
                                                bool ensureDirectoryExists = false);
  // Ok: the file exists; Error: it does not (no error line).
  static engine::Task<CallResult> exists(std::string path);
  static engine::Task<CallResult> deleteFile(std::string path);
  static engine::Task<CallResult> directoryCreate(std::string path);
  static engine::Task<CallResult> directoryExists(std::string path);
  static engine::Task<CallResult> directoryDelete(std::string path);

  // --- callback forms (fire and forget; the callback may be empty) ---
  static void readAllBytes(std::string filePath, std::function<void(std::shared_ptr<Response_Data>)> callback);
  static void writeAllBytes(std::string filePath, std::vector<std::uint8_t> bytes,
                            std::function<void(CallResult)> callback, bool ensureDirectoryExists);
  static void exists(std::string path, std::function<void(CallResult)> callback);
  static void deleteFile(std::string path, std::function<void(CallResult)> callback);
  static void directoryCreate(std::string path, std::function<void(CallResult)> callback);
  static void directoryExists(std::string path, std::function<void(CallResult)> callback);
  static void directoryDelete(std::string path, std::function<void(CallResult)> callback);

  // --- blocking forms: only while Initialized, for handlers that answer before returning ---
  // A handler that has not answered within the blocking time-out gives Error (logged).
  static constexpr std::chrono::milliseconds defaultBlockingTimeout{10000};
  static void setBlockingTimeout(std::chrono::milliseconds timeout);
  static std::chrono::milliseconds blockingTimeout();
  // `bytes` gets the response's data (none after most errors).
  static CallResult readAllBytesSync(const std::string& filePath, std::optional<std::vector<std::uint8_t>>& bytes);
  static CallResult writeAllBytesSync(const std::string& filePath, const std::vector<std::uint8_t>& bytes,
                                      bool ensureDirectoryExists = false);
  static CallResult existsSync(const std::string& path);
  static CallResult deleteFileSync(const std::string& path);
  static CallResult directoryCreateSync(const std::string& path);
  static CallResult directoryExistsSync(const std::string& path);
  static CallResult directoryDeleteSync(const std::string& path);

  using Essentials::SingletonSystem<FileSystem>::initialize;
  // Starts the initialization step (fire and forget); userAction is not used.
  void initialize(bool userAction) override;
  // Shuts the handler down (fire and forget); NotInitialized whatever it answers.
  void deInitialize() override;

  static void resetStatics();

 private:
  enum class Op { ReadAllBytes, WriteAllBytes, Exists, DeleteFile, DirectoryCreate, DirectoryExists, DirectoryDelete };
  using Call = std::function<void(IFileSystemImplementation&, const std::shared_ptr<Response>&)>;

  // Completes once the facade is ready (or cannot be); never fails by itself.
  engine::Task<void> initializeAsync();
  static engine::Task<CallResult> awaitOperation(Op op, std::string path, std::shared_ptr<Response> response, Call call,
                                                 bool ensureDirectoryExists);
  static CallResult blockingOperation(Op op, const std::string& path, const std::shared_ptr<Response>& response,
                                      const Call& call, bool ensureDirectoryExists);
  static void logResult(Op op, bool sync, CallResult result, const std::string& path);
  static const char* opName(Op op);
};

}  // namespace Vt::FileSystem
