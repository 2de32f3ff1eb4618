#include "persistence/profile/profile_storage.h"

#include <exception>

#include "engine/base/log.h"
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

// The blocking write; a thrown platform error counts as an answered Error.
bool writeFile(const char* name, const std::vector<std::uint8_t>& bytes, std::string& error) {
  try {
    if (FsFacade::writeAllBytesSync(name, bytes, false) == CallResult::Ok) return true;
    error = "the file system answered Error";
  } catch (const std::exception& e) {
    error = e.what();
  }
  return false;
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

bool ProfileStorage::write(const std::vector<std::uint8_t>& bytes, const std::function<void()>& onDone) {
  std::string error;
  const bool ok = writeFile(serializedProfileFilename, bytes, error);
  if (!ok) {
    engine::Log::error("[ProfileStorage] Error writing profile!\n" + error);
  } else {
    engine::Log::info("[ProfileStorage] Writing profile complete");
    std::string backupError;
    if (!writeFile(backupFilename, bytes, backupError))
      engine::Log::warning("[ProfileStorage] Error writing profile backup!\n" + backupError);
  }
  if (onDone) onDone();
  return ok;
}

engine::Task<bool> ProfileStorage::keepAside(bool backup) {
  const char* from = backup ? backupFilename : serializedProfileFilename;
  const char* to = backup ? corruptBackupFilename : corruptFilename;
  auto moving = FileSystem::FileSystemExtensions::moveFileAsync(from, to);
  const CallResult moved = co_await moving;
  if (moved == CallResult::Ok) {
    engine::Log::warning(std::string("[ProfileStorage] Kept the unreadable file aside as ") + to);
    co_return true;
  }
  engine::Log::error(std::string("[ProfileStorage] Could not keep the unreadable file aside as ") + to);
  co_return false;
}

}  // namespace Vt::GameSDK::Profiles
