// The contract of a platform file handler behind the FileSystem facade, and the base of the
// handler assets the facade is configured with.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "framework/routines/response.h"

namespace Vt::FileSystem {

using Essentials::CallResult;
using Essentials::Response;
using Essentials::Response_Data;

// A handler completes each response (Ok or Error), before it returns or later on the main thread.
class IFileSystemImplementation {
 public:
  virtual ~IFileSystemImplementation() = default;
  virtual void initialize(std::shared_ptr<Response> response) = 0;
  virtual void deInitialize(std::shared_ptr<Response> response) = 0;
  // Ok only when the file then holds exactly `bytes`.
  virtual void writeAllBytes(const std::string& filePath, const std::vector<std::uint8_t>& bytes,
                             std::shared_ptr<Response> response) = 0;
  virtual void readAllBytes(const std::string& filePath, std::shared_ptr<Response_Data> response) = 0;
  virtual void deleteFile(const std::string& filePath, std::shared_ptr<Response> response) = 0;
  // Ok: the file exists; Error: it does not.
  virtual void fileExists(const std::string& filePath, std::shared_ptr<Response> response) = 0;
  virtual void directoryCreate(const std::string& path, std::shared_ptr<Response> response) = 0;
  virtual void directoryExists(const std::string& path, std::shared_ptr<Response> response) = 0;
  virtual void directoryDelete(const std::string& path, std::shared_ptr<Response> response) = 0;
  // The folder relative paths are placed in.
  virtual std::string userSpecificPath() const = 0;
};

// A handler as a configuration asset (a data object, not a scene component).
class FileSystemImplementationBase : public engine::Object, public IFileSystemImplementation {
 public:
  explicit FileSystemImplementationBase(std::string name) : engine::Object(std::move(name)) {}

  virtual const char* className() const = 0;
  // "name (Class)", as the facade's log lines show it.
  std::string toString() const { return name() + " (" + className() + ")"; }

  // Where a path lands on the platform's file system, or none when the handler keeps no
  // plain files there or refuses the path. The facade's direct move uses it.
  virtual std::optional<std::filesystem::path> resolvePath(const std::string& path) const {
    (void)path;
    return std::nullopt;
  }
};

}  // namespace Vt::FileSystem
