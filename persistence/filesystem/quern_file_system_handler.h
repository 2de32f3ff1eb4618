// The local file handler: files in the engine's persistent data folder, whole-file writes
// replaced durably. The handler that works on the target platform.
#pragma once
#include <cstddef>

#include "persistence/filesystem/durable_file.h"
#include "persistence/filesystem/file_system_implementation.h"
#include "persistence/filesystem/handler_paths.h"

namespace Vt::FileSystem {

class QuernFileSystemHandler : public FileSystemImplementationBase {
 public:
  QuernFileSystemHandler() : FileSystemImplementationBase("QuernFileSystemHandler") {}
  const char* className() const override { return "QuernFileSystemHandler"; }
  // No file of the game's (a profile, a level scene) comes near this; a bigger one is refused
  // as unreadable instead of taking the memory.
  static constexpr std::size_t kMaxReadBytes = 64u * 1024u * 1024u;

  // The persistent data folder followed by "/", read on every use.
  std::string userSpecificPath() const override;

  void initialize(std::shared_ptr<Response> response) override;
  void deInitialize(std::shared_ptr<Response> response) override;
  // Throws engine::IOError when the platform write fails, NotDurableError when the bytes are
  // in place but the folder could not be synced (the facade passes both on).
  void writeAllBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes,
                     std::shared_ptr<Response> response) override;
  void readAllBytes(const std::string& fileName, std::shared_ptr<Response_Data> response) override;
  // A missing file is no error; a platform error is thrown.
  void deleteFile(const std::string& fileName, std::shared_ptr<Response> response) override;
  void fileExists(const std::string& path, std::shared_ptr<Response> response) override;
  void directoryCreate(const std::string& path, std::shared_ptr<Response> response) override;
  void directoryExists(const std::string& path, std::shared_ptr<Response> response) override;
  // Throws when the directory is missing or cannot be removed.
  void directoryDelete(const std::string& path, std::shared_ptr<Response> response) override;

  std::optional<std::filesystem::path> resolvePath(const std::string& path) const override;

 protected:
  // The durable replace of one file; overridable so a failing rename can be exercised.
  virtual engine::AtomicWriteResult replaceFile(const std::filesystem::path& target,
                                                const std::vector<std::uint8_t>& bytes);

 private:
  // Relative paths go below the root; absolute ones only inside the data folders. A refused
  // path is logged once here.
  std::optional<std::filesystem::path> root(const std::string& path, PathAccess access) const;
};

}  // namespace Vt::FileSystem
