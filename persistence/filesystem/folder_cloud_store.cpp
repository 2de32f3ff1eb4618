/*
 * Keeps cloud files in an ordinary folder and detects changes there by comparing snapshots. Names
 * pass through place(), which refuses them when the folder is missing or the name leads outside;
 * reads, writes and deletes then use the resolved path. A successful write and a delete refresh
 * seen_, the baseline that poll() compares the folder with.
 */
#include "persistence/filesystem/folder_cloud_store.h"

#include <system_error>

#include "engine/assets/atomic_file.h"
#include "persistence/filesystem/durable_file.h"
#include "engine/base/log.h"
#include "persistence/filesystem/handler_paths.h"

namespace Vt::FileSystem {
namespace fs = std::filesystem;

FolderCloudStore::FolderCloudStore(fs::path folder) : folder_(std::move(folder)) {
  // The starting state is the baseline: files already present raise no event at the first poll,
  // and a folder missing now is reported once it appears.
  wasAvailable_ = fileSystemIsAvailable();
  if (wasAvailable_) seen_ = snapshot();
}

bool FolderCloudStore::fileSystemIsAvailable() const {
  std::error_code ec;
  return !folder_.empty() && fs::is_directory(folder_, ec);
}

std::optional<fs::path> FolderCloudStore::place(const std::string& fileName) const {
  if (!fileSystemIsAvailable()) return std::nullopt;
  PathRoots roots;
  roots.root = folder_;
  // Absolute names are never the cloud's: only names relative to the folder.
  if (fs::path(fileName).is_absolute()) {
    engine::Log::error("[FolderCloudStore] Refused absolute name \"" + fileName + "\"");
    return std::nullopt;
  }
  // Write access confines the result to the root, for reads too: "a/../b.dat" becomes b.dat in the
  // folder, while "../b.dat" is refused.
  auto p = resolveHandlerPath(roots, fileName, PathAccess::Write);
  if (!p) engine::Log::error("[FolderCloudStore] Refused name outside the cloud folder: \"" + fileName + "\"");
  return p;
}

bool FolderCloudStore::writeAllBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
  auto p = place(fileName);
  if (!p) return false;
  std::error_code ec;
  fs::create_directories(p->parent_path(), ec);
  engine::AtomicWriteResult written = replaceFileDurably(*p, bytes);
  if (!written) {
    engine::Log::error("[FolderCloudStore] Could not write \"" + fileName + "\": " + written.error);
    return false;
  }
  // Without this the next poll would report the store's own write as a change made by others.
  seen_ = snapshot();
  return true;
}

void FolderCloudStore::readAllBytes(const std::string& fileName, std::shared_ptr<Essentials::Response_Data> response) {
  auto p = place(fileName);
  std::error_code ec;
  if (!p || !fs::is_regular_file(*p, ec)) {
    response->setResult(Essentials::CallResult::Error);
    return;
  }
  std::string error;
  auto content = engine::readWholeFile(*p, &error, 64u * 1024u * 1024u);
  if (!content) {
    engine::Log::error("[FolderCloudStore] Could not read \"" + fileName + "\": " + error);
    response->setResult(Essentials::CallResult::Error);
    return;
  }
  // The data must be in place before the result, since the result tells a waiter that the response
  // is complete.
  response->setData(std::vector<std::uint8_t>(content->begin(), content->end()));
  response->setResult(Essentials::CallResult::Ok);
}

void FolderCloudStore::deleteFile(const std::string& fileName) {
  auto p = place(fileName);
  if (!p) return;
  std::error_code ec;
  // A file that is already gone is no error for fs::remove, so deleting it again logs nothing.
  fs::remove(*p, ec);
  if (ec) engine::Log::error("[FolderCloudStore] Could not delete \"" + fileName + "\": " + ec.message());
  seen_ = snapshot();
}

bool FolderCloudStore::exists(const std::string& fileName) const {
  auto p = place(fileName);
  std::error_code ec;
  return p && fs::is_regular_file(*p, ec);
}

// Contents are not read: a change shows only through a path, a size or a modification time. An
// error ends the walk without throwing.
FolderCloudStore::Snapshot FolderCloudStore::snapshot() const {
  Snapshot s;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    if (!it->is_regular_file(e2)) continue;
    const auto size = it->file_size(e2);
    const auto time = it->last_write_time(e2).time_since_epoch().count();
    s[fs::relative(it->path(), folder_, e2).generic_string()] = {size, time};
  }
  return s;
}

void FolderCloudStore::poll() {
  const bool available = fileSystemIsAvailable();
  if (available != wasAvailable_) {
    wasAvailable_ = available;
    // Files found when the folder comes back become the new baseline, so only the availability
    // event is raised for them.
    if (available) seen_ = snapshot();
    FileSystemAvailabilityChanged.invoke(available);
    return;
  }
  if (!available) return;
  Snapshot now = snapshot();
  if (now == seen_) return;
  // Stored before the event, because a listener that writes through this store refreshes seen_,
  // and assigning the older snapshot afterwards would undo that.
  seen_ = std::move(now);
  FileSystemChanged.invoke();
}

}  // namespace Vt::FileSystem
