/*
 * Moves whole profile files between memory and the file-system facade, and sets damaged ones aside
 * instead of losing them. While loading, awaitable calls remove leftovers, look for a file, read
 * it or move it aside. A save uses the blocking write, which does the main file first and the
 * backup second. readBackupNow and keepCopyAside block too, since their callers are plain
 * functions that need the answer at once. kindOf looks at the disk itself, to tell a regular file
 * from something else with its name.
 */
#include "persistence/profile/profile_storage.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "engine/base/log.h"
#include "persistence/filesystem/durable_file.h"
#include "persistence/filesystem/file_system.h"
#include "persistence/filesystem/file_system_extensions.h"

namespace Vt::GameSDK::Profiles {

using FileSystem::CallResult;
using FsFacade = FileSystem::FileSystem;

namespace {

// The name is taken by value, so the coroutine owns it for as long as it is suspended.
engine::Task<std::optional<std::vector<std::uint8_t>>> readFile(std::string name) {
  // Awaited tasks are built first: temporaries inside a co_await expression are not safe here.
  auto reading = FsFacade::readAllBytes(name);
  std::shared_ptr<Essentials::Response_Data> response = co_await reading;
  if (response->result() == CallResult::Error) {
    engine::Log::error("[ProfileStorage] Error reading profile: " + name);
    co_return std::nullopt;
  }
  // An answer without data looks the same to the caller as an error, except that nothing is
  // logged.
  if (!response->data()) co_return std::nullopt;
  co_return *response->data();
}

enum class FileWrite { Ok, NotDurable, Failed };

// The blocking write; a thrown platform error counts as an answered Error.
FileWrite writeFile(const char* name, const std::vector<std::uint8_t>& bytes, std::string& error) {
  try {
    if (FsFacade::writeAllBytesSync(name, bytes, false) == CallResult::Ok) return FileWrite::Ok;
    // Reached only when the answer was not Ok; control then falls through to the Failed at the
    // end.
    error = "the file system answered Error";
  } catch (const FileSystem::NotDurableError& e) {
    error = e.what();
    // Kept apart from Failed because the new bytes are already in place, so the caller may go on
    // to the backup.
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

// A failed main file skips the backup, so the backup still holds an older good save. A main file
// that is merely not durable does not skip it.
ProfileStorage::WriteOutcome ProfileStorage::write(const std::vector<std::uint8_t>& bytes,
                                                  const std::function<void()>& onDone, ProfileWriteOptions options) {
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
    if (!options.backup) {
      engine::Log::warning("[ProfileStorage] The profile lost a section; its backup is kept as it was.");
    } else if (writeFile(backupFilename, bytes, backupError) != FileWrite::Ok) {
      engine::Log::error("[ProfileStorage] Error writing profile backup!\n" + backupError);
      // The outcome of the main file comes first: when it is NotDurable and the backup fails too,
      // NotDurable is returned and the backup's failure shows only in the log.
      if (outcome == WriteOutcome::Written) outcome = WriteOutcome::BackupFailed;
    }
  }
  // Runs after both files have been dealt with, and also after a failure. The ProfilesHandler
  // leaves its Saving state here.
  if (onDone) onDone();
  return outcome;
}

engine::Task<bool> ProfileStorage::keepAside(bool backup) {
  const char* from = backup ? backupFilename : serializedProfileFilename;
  const char* to = backup ? corruptBackupFilename : corruptFilename;
  auto moving = FileSystem::FileSystemExtensions::moveAsideAsync(from, to);
  // The name that comes back can differ from the one asked for, as a taken name gets a number;
  // that is why the log shows it.
  const std::optional<std::string> kept = co_await moving;
  if (kept) {
    engine::Log::warning("[ProfileStorage] Kept the unreadable file aside as " + *kept);
    co_return true;
  }
  engine::Log::error(std::string("[ProfileStorage] Could not keep the unreadable file aside as ") + to);
  co_return false;
}

std::optional<std::vector<std::uint8_t>> ProfileStorage::readBackupNow() {
  // Testing first keeps a missing backup, which is normal before the first save, from being logged
  // as a read error.
  if (FsFacade::existsSync(backupFilename) != CallResult::Ok) return std::nullopt;
  engine::Log::info("[ProfileStorage] Reading profile backup");
  std::optional<std::vector<std::uint8_t>> bytes;
  try {
    if (FsFacade::readAllBytesSync(backupFilename, bytes) == CallResult::Ok) return bytes;
  } catch (const std::exception& e) {
    engine::Log::error(std::string("[ProfileStorage] Error reading profile: ") + backupFilename + ": " + e.what());
    return std::nullopt;
  }
  engine::Log::error(std::string("[ProfileStorage] Error reading profile: ") + backupFilename);
  return std::nullopt;
}

namespace {

constexpr int kMaxCopies = 1000;

// copyName(1) is "Profile.dat.corrupt" and copyName(2) is "Profile.dat.corrupt.2"; no name ends in
// ".1".
std::string copyName(int i) {
  return i == 1 ? std::string(ProfileStorage::corruptFilename)
                : std::string(ProfileStorage::corruptFilename) + "." + std::to_string(i);
}

// Creates the file exclusively (no link followed, nothing replaced) and syncs it.
enum class Created { Ok, Taken, Failed };
Created createExclusive(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
  // O_EXCL makes the test for a free name and the creation one step, so a file that appears in
  // between is reported as Taken and not overwritten.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return Created::Taken;
    error = std::strerror(errno);
    return Created::Failed;
  }
  std::size_t done = 0;
  // One write may take fewer bytes than asked. With 10 bytes and a first write of 6, the next
  // round starts at offset 6 and asks for 4.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted call wrote nothing, so it is simply repeated; any other error or a zero ends
    // the loop with done too small.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool synced = done == bytes.size() && ::fsync(fd) == 0;
  // The text is built before the close below, which could change errno.
  if (!synced) error = done == bytes.size() ? std::strerror(errno) : "short write";
  ::close(fd);
  if (synced) return Created::Ok;
  std::error_code ec;
  // A partial copy is removed, so it neither takes up a name nor passes for a complete one.
  std::filesystem::remove(path, ec);
  return Created::Failed;
}

// A regular file (never followed through a link) with exactly these bytes.
bool holdsExactly(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path, ec);
  if (ec || status.type() != std::filesystem::file_type::regular) return false;
  // Comparing sizes first avoids loading a file that cannot match.
  if (std::filesystem::file_size(path, ec) != bytes.size() || ec) return false;
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> held(bytes.size());
  in.read(reinterpret_cast<char*>(held.data()), static_cast<std::streamsize>(held.size()));
  // gcount catches a file that could not be opened or read to its full size; without it, the zeros
  // left in held could match bytes that are zero too.
  return in.gcount() == static_cast<std::streamsize>(held.size()) && held == bytes;
}

}  // namespace

std::optional<std::string> ProfileStorage::keepCopyAside(const std::vector<std::uint8_t>& bytes) {
  FsFacade* facade = FsFacade::doesSingletonInstanceExist(true) ? FsFacade::instance() : nullptr;
  auto handler = facade ? facade->implementation : nullptr;
  // Only a taken name leads on to the next number. A failed creation or write ends the search,
  // because the break leaves just the switch and control reaches the error return below the
  // branches.
  for (int i = 1; i <= kMaxCopies; ++i) {
    const std::string name = copyName(i);
    std::string error;
    const std::optional<std::filesystem::path> path = handler ? handler->resolvePath(name) : std::nullopt;
    if (path) {
      switch (createExclusive(*path, bytes, error)) {
        case Created::Ok:
          engine::Log::warning("[ProfileStorage] Kept a copy of the profile as " + name);
          return name;
        case Created::Taken:
          // The same damaged file met at every start is kept once.
          if (holdsExactly(*path, bytes)) return name;
          continue;
        case Created::Failed: break;
      }
    } else {
      // A handler without plain files: test, then write through the facade.
      if (FsFacade::existsSync(name) == CallResult::Ok) continue;
      // NotDurable counts as kept, since the copy holds the bytes.
      if (writeFile(name.c_str(), bytes, error) != FileWrite::Failed) {
        engine::Log::warning("[ProfileStorage] Kept a copy of the profile as " + name);
        return name;
      }
    }
    engine::Log::error("[ProfileStorage] Could not keep a copy of the profile as " + name + ": " + error);
    return std::nullopt;
  }
  engine::Log::error("[ProfileStorage] Could not keep a copy of the profile: every name is taken");
  return std::nullopt;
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
  // The missing case is tested before ec, because a name that is not there may set ec as well.
  if (status.type() == fs::file_type::not_found) return Kind::Missing;
  if (ec) return Kind::Unknown;
  if (status.type() != fs::file_type::regular) return Kind::Other;
  // Far beyond any save: reading it would only take the memory (a sparse file costs no disk).
  const std::uintmax_t size = fs::file_size(path, ec);
  // The limit is 16 * 1024 * 1024 = 16777216 bytes. A file of exactly that size is still a File,
  // and so is one whose size cannot be read.
  if (!ec && size > kMaxProfileBytes) return Kind::Other;
  return Kind::File;
}

engine::Task<void> ProfileStorage::removeStaleTemporaries() {
  for (const char* name : {temporaryFilename, backupTemporaryFilename}) {
    auto test = FsFacade::exists(name);
    if (co_await test != CallResult::Ok) continue;
    engine::Log::warning(std::string("[ProfileStorage] Removing ") + name + " left by an interrupted save");
    // An error thrown by one deletion is logged, and the loop goes on to the other name.
    try {
      auto deleting = FsFacade::deleteFile(name);
      co_await deleting;
    } catch (const std::exception& e) {
      engine::Log::error(std::string("[ProfileStorage] Could not remove ") + name + ": " + e.what());
    }
  }
}

engine::Task<void> ProfileStorage::keepAsideUnusableBackup() {
  // Unknown is left alone here: without a view of the disk there is no ground for moving anything.
  if (kindOf(backupFilename) != Kind::Other) co_return;
  engine::Log::error(std::string("[ProfileStorage] ") + backupFilename + " is not a profile file; keeping it aside.");
  auto keeping = keepAside(true);
  // The answer is not needed, as a failed move is already logged and loading goes on either way.
  co_await keeping;
}

}  // namespace Vt::GameSDK::Profiles
