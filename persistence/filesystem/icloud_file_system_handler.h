// The cloud file handler: keeps files in the local data folder (through the local handler),
// mirrors every write with a trailer to a cloud store, and keeps one master file in step with
// its cloud copy, asking the player through the conflict dialog when it cannot tell.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/task.h"
#include "persistence/filesystem/content_with_tail.h"
#include "persistence/filesystem/file_system_implementation.h"
#include "persistence/filesystem/icloud_dialog_event_handler.h"
#include "persistence/filesystem/kiln_icloud.h"
#include "persistence/filesystem/quern_file_system_handler.h"

namespace Vt::FileSystem {

class iCloudFileSystemHandler : public FileSystemImplementationBase {
 public:
  iCloudFileSystemHandler();
  ~iCloudFileSystemHandler() override;
  const char* className() const override { return "iCloudFileSystemHandler"; }

  // Name (relative to the root folder) of the file kept in step with the cloud.
  std::string masterFile;
  bool enableCloud = true;
  // The cloud store; none is a platform without cloud storage (initialize answers Error).
  std::shared_ptr<KilnICloud> kilnICloud;
  // The conflict dialog; none: the first AiCloudDialogEventHandler of the loaded scenes.
  IiCloudDialogEventHandler* dialogEventHandler = nullptr;
  // Run after the player took the cloud copy; the default restarts the game at once.
  std::function<void()> restartApplication;

  [[nodiscard]] bool syncingCloud() const { return syncingCloud_; }
  // Compares the master file with its cloud copy again (also run on the store's events).
  engine::Task<void> fileSystemBecameAvailableOrContentChanged();

  std::string userSpecificPath() const override;
  void initialize(std::shared_ptr<Response> response) override;
  void deInitialize(std::shared_ptr<Response> response) override;
  void writeAllBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes,
                     std::shared_ptr<Response> response) override;
  // The whole local file, trailer included (readers of the save container stop at its end).
  void readAllBytes(const std::string& fileName, std::shared_ptr<Response_Data> response) override;
  void deleteFile(const std::string& fileName, std::shared_ptr<Response> response) override;
  void fileExists(const std::string& fileName, std::shared_ptr<Response> response) override;
  void directoryCreate(const std::string& path, std::shared_ptr<Response> response) override;
  void directoryExists(const std::string& path, std::shared_ptr<Response> response) override;
  void directoryDelete(const std::string& path, std::shared_ptr<Response> response) override;
  std::optional<std::filesystem::path> resolvePath(const std::string& path) const override;

 private:
  engine::Task<void> initializeAsync(std::shared_ptr<Response> response);
  engine::Task<void> startUpSynchronization();
  engine::Task<void> showDialog(ContentWithTail localFile, ContentWithTail cloudFile);
  void localWins(ContentWithTail localFile, const ContentWithTail* rejectedCloud);

  bool localExists(const std::string& fileName) const;
  std::optional<std::vector<std::uint8_t>> readLocal(const std::string& fileName) const;
  void writeToLocal(const std::string& fileName, const std::vector<std::uint8_t>& bytes);
  void writeToCloudAndLocal(const std::string& fileName, const std::vector<std::uint8_t>& bytes);
  // The name below the root folder, or none for a path outside it.
  std::optional<std::string> getRelativePath(const std::string& path) const;
  void onFileSystemAvailabilityChanged(bool isAvailable);
  void listen();
  void stopListening();

  void log(const std::string& s) const;
  void logError(const std::string& s) const;
  void logFile(const std::string& context, const ContentWithTail& copy) const;
  // While a resync runs, file work is refused: logs the command and answers Error.
  [[nodiscard]] bool refusedWhileSyncing(const std::string& command, Response& response) const;

  std::shared_ptr<QuernFileSystemHandler> local_;
  // The store mirrored to (set while the cloud is in use at all).
  std::shared_ptr<KilnICloud> cloud_;
  // Checksum of the content last written per file by this handler in this run.
  std::map<std::string, std::uint32_t> previousContentChecksums_;
  bool syncingCloud_ = false;
  engine::EventToken changedToken_{};
  engine::EventToken availabilityToken_{};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Vt::FileSystem
