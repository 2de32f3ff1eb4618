// Placeholders for the console back ends: they keep their root paths and constants but answer
// every operation with Error (or a not-implemented error), so a console-configured facade
// never reaches Initialized.
#pragma once
#include "persistence/filesystem/file_system_implementation.h"

namespace Vt::FileSystem {

// Answers Error everywhere; the root path and the directory-delete behaviour vary.
class ConsoleFileSystemHandlerBase : public FileSystemImplementationBase {
 public:
  using FileSystemImplementationBase::FileSystemImplementationBase;
  // The facade waits until the response stops saying Working, so an override has to set a result
  // on each path. The Error given here sends the facade back to NotInitialized, which means the
  // next awaitable operation tries the start again.
  void initialize(std::shared_ptr<Response> response) override;
  // The facade waits for this answer but ignores its value, so Error still ends in NotInitialized.
  void deInitialize(std::shared_ptr<Response> response) override;
  // The bytes are passed by reference; the facade's awaitable form keeps them alive until the
  // response is answered.
  void writeAllBytes(const std::string& filePath, const std::vector<std::uint8_t>& bytes,
                     std::shared_ptr<Response> response) override;
  // The response is also the carrier of the data, so an Error without data leaves a blocking
  // caller with an empty optional.
  void readAllBytes(const std::string& filePath, std::shared_ptr<Response_Data> response) override;
  void deleteFile(const std::string& filePath, std::shared_ptr<Response> response) override;
  // For the file test Error also means "not there", so a caller sees a missing file.
  void fileExists(const std::string& filePath, std::shared_ptr<Response> response) override;
  // Also runs ahead of a write that must ensure its folder; Error here stops that write before
  // writeAllBytes is called.
  void directoryCreate(const std::string& path, std::shared_ptr<Response> response) override;
  void directoryExists(const std::string& path, std::shared_ptr<Response> response) override;
  void directoryDelete(const std::string& path, std::shared_ptr<Response> response) override;
};

class GDKFileSystemHandler : public ConsoleFileSystemHandlerBase {
 public:
  GDKFileSystemHandler() : ConsoleFileSystemHandlerBase("GDKFileSystemHandler") {}
  const char* className() const override { return "GDKFileSystemHandler"; }
  // A fixed relative name, not derived from a user or a device.
  std::string userSpecificPath() const override { return "Root"; }
  // Throws engine::NotImplementedError.
  void directoryDelete(const std::string& path, std::shared_ptr<Response> response) override;
};

class PS4FileSystemHandler : public ConsoleFileSystemHandlerBase {
 public:
  PS4FileSystemHandler() : ConsoleFileSystemHandlerBase("PS4FileSystemHandler") {}
  const char* className() const override { return "PS4FileSystemHandler"; }
  std::string userSpecificPath() const override { return {}; }
};

class PS5FileSystemHandler : public ConsoleFileSystemHandlerBase {
 public:
  PS5FileSystemHandler() : ConsoleFileSystemHandlerBase("PS5FileSystemHandler") {}
  const char* className() const override { return "PS5FileSystemHandler"; }
  std::string userSpecificPath() const override { return {}; }
};

// Differs from its siblings in having a mount name and a root built on it; the operations are
// inherited unchanged.
class SwitchFileSystemHandler : public ConsoleFileSystemHandlerBase {
 public:
  // Has to agree with saveDataPath, which is this name followed by ":/".
  static constexpr const char* mountName = "saveData";
  // Defined out of class, so code running during static initialization elsewhere must not count on
  // it being constructed.
  static const std::string saveDataPath;  // "saveData:/"

  SwitchFileSystemHandler() : ConsoleFileSystemHandlerBase("SwitchFileSystemHandler") {}
  const char* className() const override { return "SwitchFileSystemHandler"; }
  std::string userSpecificPath() const override { return saveDataPath; }

 private:
  // Looks nothing up: every path counts as absent.
  static bool _Exists(const std::string&) { return false; }
  static bool _DirectoryExists(const std::string&) { return false; }
};

// Not a configurable asset: the facade cannot be given it.
class XBoxLiveFileSystemHandlerUWP : public IFileSystemImplementation {
 public:
  // Returns an empty id, where locked() throws.
  std::string userID() const { return {}; }
  // Throws engine::NotImplementedError.
  bool locked() const;

  // Deriving straight from the interface means no answers are inherited, so each operation is
  // declared here. It also keeps the type out of the facade's handler field, which holds a
  // FileSystemImplementationBase.
  void initialize(std::shared_ptr<Response> response) override;
  void deInitialize(std::shared_ptr<Response> response) override;
  void writeAllBytes(const std::string& filePath, const std::vector<std::uint8_t>& bytes,
                     std::shared_ptr<Response> response) override;
  void readAllBytes(const std::string& filePath, std::shared_ptr<Response_Data> response) override;
  void deleteFile(const std::string& filePath, std::shared_ptr<Response> response) override;
  void fileExists(const std::string& filePath, std::shared_ptr<Response> response) override;
  // These three throw engine::NotImplementedError.
  void directoryCreate(const std::string& path, std::shared_ptr<Response> response) override;
  void directoryExists(const std::string& path, std::shared_ptr<Response> response) override;
  void directoryDelete(const std::string& path, std::shared_ptr<Response> response) override;
  std::string userSpecificPath() const override { return {}; }
};

}  // namespace Vt::FileSystem
