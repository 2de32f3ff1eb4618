/*
 * Carries out file operations on the local disk, synchronously, so a response is answered before
 * the call returns unless it throws. Paths given to file and folder operations first pass through
 * root(), which maps them into the permitted folders or refuses them. Refused paths and failed
 * reads are answered with Error, whereas failed writes and deletions on the disk throw, so callers
 * must handle both.
 */
#include "persistence/filesystem/quern_file_system_handler.h"

#include <system_error>

#include "engine/assets/atomic_file.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/loop/application.h"

namespace Vt::FileSystem {
namespace fs = std::filesystem;

std::string QuernFileSystemHandler::userSpecificPath() const { return engine::Application::persistentDataDir() + "/"; }

// An empty data folder is refused first, because userSpecificPath() would then be just "/" and the
// root would become the whole file system.
std::optional<fs::path> QuernFileSystemHandler::root(const std::string& path, PathAccess access) const {
  if (engine::Application::persistentDataDir().empty()) {
    engine::Log::error("[QuernFileSystemHandler]: No data folder; refused \"" + path + "\"");
    return std::nullopt;
  }
  PathRoots roots;
  roots.root = fs::path(userSpecificPath());
  // Level scene files are read from the shipped content folder.
  if (!engine::Application::streamingAssetsDir().empty())
    roots.readOnly.push_back(fs::path(engine::Application::streamingAssetsDir()));
  auto resolved = resolveHandlerPath(roots, path, access);
  if (!resolved)
    engine::Log::error("[QuernFileSystemHandler]: Refused path outside the data folders: \"" + path + "\"");
  return resolved;
}

// Resolves with write access, so the stricter rules apply even if the caller only wants to look at
// the path.
std::optional<fs::path> QuernFileSystemHandler::resolvePath(const std::string& path) const {
  return root(path, PathAccess::Write);
}

void QuernFileSystemHandler::initialize(std::shared_ptr<Response> response) { response->setResult(CallResult::Ok); }

void QuernFileSystemHandler::deInitialize(std::shared_ptr<Response> response) {
  response->setResult(CallResult::Ok);
}

// The one step in which writeAllBytes touches the disk; path checks and error reporting stay with
// the caller.
engine::AtomicWriteResult QuernFileSystemHandler::replaceFile(const fs::path& target,
                                                              const std::vector<std::uint8_t>& bytes) {
  return replaceFileDurably(target, bytes);
}

void QuernFileSystemHandler::writeAllBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes,
                                           std::shared_ptr<Response> response) {
  auto path = root(fileName, PathAccess::Write);
  if (!path) {
    response->setResult(CallResult::Error);
    return;
  }
  engine::AtomicWriteResult written = replaceFile(*path, bytes);
  // A failed result covers two states. If `replaced` is set, the new content is already in place
  // but not certain to survive a crash, which gets its own exception type; otherwise the target
  // was not replaced.
  if (!written) {
    const std::string what = "Could not write \"" + path->string() + "\": " + written.error;
    if (written.replaced) throw NotDurableError(what);
    throw engine::IOError(what);
  }
  response->setResult(CallResult::Ok);
}

void QuernFileSystemHandler::readAllBytes(const std::string& fileName, std::shared_ptr<Response_Data> response) {
  auto path = root(fileName, PathAccess::Read);
  if (!path) {
    response->setResult(CallResult::Error);
    return;
  }
  std::string error;
  // The read is capped at kMaxReadBytes, and a failure is logged and answered rather than thrown.
  std::optional<std::string> content = engine::readWholeFile(*path, &error, kMaxReadBytes);
  if (!content) {
    engine::Log::error("[QuernFileSystemHandler]: Could not read file \"" + path->string() + "\": " + error);
    response->setResult(CallResult::Error);
    return;
  }
  // The data goes in before the result, so whoever sees Ok also finds the bytes.
  response->setData(std::vector<std::uint8_t>(content->begin(), content->end()));
  response->setResult(CallResult::Ok);
}

void QuernFileSystemHandler::deleteFile(const std::string& fileName, std::shared_ptr<Response> response) {
  auto path = root(fileName, PathAccess::Write);
  if (!path) {
    response->setResult(CallResult::Error);
    return;
  }
  std::error_code ec;
  // Checked first because fs::remove would also delete an empty folder.
  if (fs::is_directory(*path, ec)) throw engine::IOError("Could not delete \"" + path->string() + "\": it is a directory");
  fs::remove(*path);  // throws on a platform error; a missing file is fine
  response->setResult(CallResult::Ok);
}

void QuernFileSystemHandler::fileExists(const std::string& path, std::shared_ptr<Response> response) {
  auto p = root(path, PathAccess::Read);
  std::error_code ec;
  // A folder of that name, a refused path and a failed query all count as "no such file".
  response->setResult(p && fs::is_regular_file(*p, ec) ? CallResult::Ok : CallResult::Error);
}

void QuernFileSystemHandler::directoryCreate(const std::string& path, std::shared_ptr<Response> response) {
  auto p = root(path, PathAccess::Write);
  if (!p) {
    response->setResult(CallResult::Error);
    return;
  }
  std::error_code ec;
  fs::create_directories(*p, ec);
  // Judged by the folder's presence, since create_directories returns false when the folder
  // already exists. Creating an existing folder is therefore Ok, while a file of that name gives
  // Error.
  response->setResult(!ec && fs::is_directory(*p, ec) ? CallResult::Ok : CallResult::Error);
}

void QuernFileSystemHandler::directoryExists(const std::string& path, std::shared_ptr<Response> response) {
  auto p = root(path, PathAccess::Read);
  std::error_code ec;
  response->setResult(p && fs::is_directory(*p, ec) ? CallResult::Ok : CallResult::Error);
}

void QuernFileSystemHandler::directoryDelete(const std::string& path, std::shared_ptr<Response> response) {
  auto p = root(path, PathAccess::Write);
  if (!p) {
    response->setResult(CallResult::Error);
    return;
  }
  // Unlike deleteFile, a missing target is an error here, so callers that accept absence must
  // check first.
  if (!fs::is_directory(*p)) throw engine::IOError("Could not find a part of the path \"" + p->string() + "\".");
  // The root folder itself is never removed.
  if (fs::equivalent(*p, fs::path(userSpecificPath())))
    throw engine::IOError("Refusing to delete the data folder \"" + p->string() + "\".");
  // Removes the folder with everything in it and throws on a platform error, in which case some
  // entries may already be gone.
  fs::remove_all(*p);
  response->setResult(CallResult::Ok);
}

}  // namespace Vt::FileSystem
