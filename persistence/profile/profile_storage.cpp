#include "persistence/profile/profile_storage.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "engine/base/log.h"
#include "persistence/filesystem/durable_file.h"
#include "persistence/filesystem/file_system.h"
#include "persistence/filesystem/file_system_extensions.h"

namespace Vt::GameSDK::Profiles {

using FileSystem::CallResult;
using FsFacade = FileSystem::FileSystem;

namespace {

engine::Task<std::optional<std::vector<std::uint8_t>>> readFile(std::string name) {
  // Awaited tasks are built first: temporaries inside a co_await expression are not safe here.
  auto reading = FsFacade::readAllBytes(name);
  std::shared_ptr<Essentials::Response_Data> response = co_await reading;
  if (response->result() == CallResult::Error) {
    engine::Log::error("[ProfileStorage] Error reading profile: " + name);
    co_return std::nullopt;
  }
  if (!response->data()) co_return std::nullopt;
  co_return *response->data();
}

enum class FileWrite { Ok, NotDurable, Failed };

// The blocking write; a thrown platform error counts as an answered Error.
FileWrite writeFile(const char* name, const std::vector<std::uint8_t>& bytes, std::string& error) {
  try {
    if (FsFacade::writeAllBytesSync(name, bytes, false) == CallResult::Ok) return FileWrite::Ok;
    error = "the file system answered Error";
  } catch (const FileSystem::NotDurableError& e) {
    error = e.what();
    return FileWrite::NotDurable;
  } catch (const std::exception& e) {
    error = e.what();
  }
  return FileWrite::Failed;
}

}  // namespace

engine::Task<bool> ProfileStorage::doesProfileExist() {
  auto test = FsFacade::exists(serializedProfileFilename);
  co_return co_await test == CallResult::Ok;
}

engine::Task<bool> ProfileStorage::doesBackupExist() {
  auto test = FsFacade::exists(backupFilename);
  co_return co_await test == CallResult::Ok;
}

engine::Task<std::optional<std::vector<std::uint8_t>>> ProfileStorage::read() {
  engine::Log::info("[ProfileStorage] Reading profile");
  return readFile(serializedProfileFilename);
}

engine::Task<std::optional<std::vector<std::uint8_t>>> ProfileStorage::readBackup() {
  engine::Log::info("[ProfileStorage] Reading profile backup");
  return readFile(backupFilename);
}

ProfileStorage::WriteOutcome ProfileStorage::write(const std::vector<std::uint8_t>& bytes,
                                                  const std::function<void()>& onDone) {
  std::string error;
  const FileWrite main = writeFile(serializedProfileFilename, bytes, error);
  WriteOutcome outcome = WriteOutcome::Written;
  if (main == FileWrite::Failed) {
    engine::Log::error("[ProfileStorage] Error writing profile!\n" + error);
    outcome = WriteOutcome::Failed;
  } else {
    if (main == FileWrite::NotDurable) {
      engine::Log::error("[ProfileStorage] The profile was written but may not survive a power loss!\n" + error);
      outcome = WriteOutcome::NotDurable;
    } else {
      engine::Log::info("[ProfileStorage] Writing profile complete");
    }
    // The backup only ever follows a main file that holds the same bytes. A failed one is
    // written again by the next save.
    std::string backupError;
    if (writeFile(backupFilename, bytes, backupError) != FileWrite::Ok) {
      engine::Log::error("[ProfileStorage] Error writing profile backup!\n" + backupError);
      if (outcome == WriteOutcome::Written) outcome = WriteOutcome::BackupFailed;
    }
  }
  if (onDone) onDone();
  return outcome;
}

engine::Task<bool> ProfileStorage::keepAside(bool backup) {
  const char* from = backup ? backupFilename : serializedProfileFilename;
  const char* to = backup ? corruptBackupFilename : corruptFilename;
  auto moving = FileSystem::FileSystemExtensions::moveAsideAsync(from, to);
  const std::optional<std::string> kept = co_await moving;
  if (kept) {
    engine::Log::warning("[ProfileStorage] Kept the unreadable file aside as " + *kept);
    co_return true;
  }
  engine::Log::error(std::string("[ProfileStorage] Could not keep the unreadable file aside as ") + to);
  co_return false;
}

ProfileStorage::Kind ProfileStorage::kindOf(const char* name) {
  namespace fs = std::filesystem;
  FsFacade* facade = FsFacade::doesSingletonInstanceExist(true) ? FsFacade::instance() : nullptr;
  auto handler = facade ? facade->implementation : nullptr;
  if (!handler) return Kind::Unknown;
  // The name itself in the data folder: a link there is "something else", whatever it leads to
  // (a link out of the folder would make every save fail).
  const std::optional<fs::path> folder = handler->resolvePath(".");
  if (!folder) return Kind::Unknown;
  const fs::path path = *folder / name;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (status.type() == fs::file_type::not_found) return Kind::Missing;
  if (ec) return Kind::Unknown;
  if (status.type() != fs::file_type::regular) return Kind::Other;
  // Far beyond any save: reading it would only take the memory (a sparse file costs no disk).
  const std::uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > kMaxProfileBytes) return Kind::Other;
  return Kind::File;
}

engine::Task<void> ProfileStorage::removeStaleTemporaries() {
  for (const char* name : {temporaryFilename, backupTemporaryFilename}) {
    auto test = FsFacade::exists(name);
    if (co_await test != CallResult::Ok) continue;
    engine::Log::warning(std::string("[ProfileStorage] Removing ") + name + " left by an interrupted save");
    try {
      auto deleting = FsFacade::deleteFile(name);
      co_await deleting;
    } catch (const std::exception& e) {
      engine::Log::error(std::string("[ProfileStorage] Could not remove ") + name + ": " + e.what());
    }
  }
}

engine::Task<void> ProfileStorage::keepAsideUnusableBackup() {
  if (kindOf(backupFilename) != Kind::Other) co_return;
  engine::Log::error(std::string("[ProfileStorage] ") + backupFilename + " is not a profile file; keeping it aside.");
  auto keeping = keepAside(true);
  co_await keeping;
}

}  // namespace Vt::GameSDK::Profiles
