/*
 * Serves file operations from a local handler, copies written files with their trailer to a cloud
 * store, and compares one master file with its cloud copy at start-up and on the store's events. A
 * comparison leaves both copies alone, writes one of them to both sides, or lets the conflict
 * dialog decide. Trailer checksum and time tell versions apart, and CloudHistory holds cloud
 * versions the local side has already passed. Writes are mirrored only once initialize has set
 * cloud_. While an event-driven comparison runs, syncingCloud_ turns file operations away.
 * Coroutines test alive_ after a wait, before touching the handler again.
 */
#include "persistence/filesystem/icloud_file_system_handler.h"

#include <ctime>
#include <system_error>

#include "core/app/app_restarter.h"
#include "engine/base/log.h"
#include "engine/scene/instantiate.h"
#include "persistence/filesystem/cloud_history.h"
#include "persistence/serializer/adler32.h"

namespace Vt::FileSystem {
namespace fs = std::filesystem;
namespace {

constexpr const char* kPrefix = "[ICloudFileSystemHandler] ";

// Both trailers must exist and agree in checksum and time. Equal content saved at two different
// times therefore counts as two versions, and a copy without a trailer matches nothing.
bool sameVersion(const ContentWithTail& a, const ContentWithTail& b) {
  return a.tail && b.tail && a.tail->contentChecksum == b.tail->contentChecksum &&
         a.tail->timestampTicks == b.tail->timestampTicks;
}

// localtime_r fills a caller-owned struct, so no static buffer is shared between threads. The text
// takes 19 characters plus the terminator, as in "2001-02-03 04:05:06", and so fits the 32 bytes.
std::string localNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

iCloudFileSystemHandler::iCloudFileSystemHandler()
    : FileSystemImplementationBase("iCloudFileSystemHandler"), local_(std::make_shared<QuernFileSystemHandler>()) {}

// The store is shared and can outlive this handler, so its events must let go of the callbacks
// that hold `this`.
iCloudFileSystemHandler::~iCloudFileSystemHandler() { stopListening(); }

void iCloudFileSystemHandler::log(const std::string& s) const { engine::Log::info(kPrefix + s); }
void iCloudFileSystemHandler::logError(const std::string& s) const { engine::Log::error(kPrefix + s); }
void iCloudFileSystemHandler::logFile(const std::string& context, const ContentWithTail& copy) const {
  log(context + ": " + copy.toLogString());
}
// True means the response has already been answered with Error, so the caller must return without
// touching the file or answering again.
bool iCloudFileSystemHandler::refusedWhileSyncing(const std::string& command, Response& response) const {
  if (!syncingCloud_) return false;
  log("ignoring " + command);
  response.setResult(CallResult::Error);
  return true;
}

std::string iCloudFileSystemHandler::userSpecificPath() const { return local_->userSpecificPath(); }

std::optional<fs::path> iCloudFileSystemHandler::resolvePath(const std::string& path) const {
  return local_->resolvePath(path);
}

// --- local half -------------------------------------------------------------------------

bool iCloudFileSystemHandler::localExists(const std::string& fileName) const {
  // The local handler answers before it returns, so the result can be read on the next line
  // without waiting.
  auto r = std::make_shared<Response>();
  local_->fileExists(fileName, r);
  return r->result() == CallResult::Ok;
}

// Returns none for a missing file, a refused path and a failed read alike; a caller that must tell
// a missing file apart asks localExists first.
std::optional<std::vector<std::uint8_t>> iCloudFileSystemHandler::readLocal(const std::string& fileName) const {
  auto r = std::make_shared<Response_Data>();
  local_->readAllBytes(fileName, r);
  if (r->result() != CallResult::Ok || !r->data()) return std::nullopt;
  return *r->data();
}

// Turns an Error answer, such as a path outside the data folder, into an exception. Callers can
// then treat a normal return as a completed local write.
void iCloudFileSystemHandler::writeToLocal(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
  auto r = std::make_shared<Response>();
  local_->writeAllBytes(fileName, bytes, r);  // platform errors are thrown
  if (r->result() != CallResult::Ok) throw engine::IOError("Could not write \"" + fileName + "\"");
}

// The two halves fail differently: a refused cloud write is only logged and the local write still
// follows, while a failed local write throws. A path outside the root folder has no cloud name and
// is written locally only.
void iCloudFileSystemHandler::writeToCloudAndLocal(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
  if (cloud_) {
    if (auto name = getRelativePath(fileName)) {
      if (!cloud_->writeAllBytes(*name, bytes)) logError("Could not write \"" + *name + "\" to the cloud");
    }
  }
  writeToLocal(fileName, bytes);
}

// With the root "/data/", "/data/saves/a.dat" gives "saves/a.dat", while "/other/a.dat" gives
// "../other/a.dat" and so none. A relative path is taken as already below the root and only
// normalised, so "saves/./a.dat" gives "saves/a.dat". The cloud thus sees one name for both
// spellings of a file.
std::optional<std::string> iCloudFileSystemHandler::getRelativePath(const std::string& path) const {
  const fs::path p(path);
  if (!p.is_absolute()) return p.lexically_normal().generic_string();
  const fs::path rel = p.lexically_normal().lexically_relative(fs::path(userSpecificPath()).lexically_normal());
  if (rel.empty() || rel.native().starts_with("..")) return std::nullopt;
  return rel.generic_string();
}

// --- file operations ----------------------------------------------------------------------

void iCloudFileSystemHandler::writeAllBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes,
                                            std::shared_ptr<Response> response) {
  if (refusedWhileSyncing("WriteAllBytes", *response)) return;
  // Taken over the bare content, before a trailer is added; a trailer with a new time would
  // otherwise make equal content look changed.
  const std::uint32_t checksum = Serializer::Adler32::computeChecksum(bytes, 1);
  // Skipped only when this file was last written with these bytes and still holds them.
  if (auto it = previousContentChecksums_.find(fileName); it != previousContentChecksums_.end() && it->second == checksum) {
    // The remembered checksum alone is not enough, because the file may have been deleted or
    // replaced since. The trailer's checksum and the bytes themselves must agree too, so a
    // checksum collision cannot suppress a real change.
    if (auto onDisk = readLocal(fileName); onDisk && Tail::hasTail(*onDisk)) {
      ContentWithTail current;
      current.setContentWithTail(*onDisk);
      if (current.tail && current.tail->contentChecksum == checksum && current.content == bytes) {
        log("File has not changed.");
        response->setResult(CallResult::Ok);
        return;
      }
    }
  }
  ContentWithTail copy;
  copy.content = bytes;
  copy.setLocalTail();
  logFile("Local", copy);
  // For "saves/a.dat" this creates "saves"; a bare "a.dat" has no parent and skips the step. The
  // answer is not checked, since a folder that is still missing makes the write below fail.
  if (const fs::path parent = fs::path(fileName).parent_path(); !parent.empty()) {
    auto r = std::make_shared<Response>();
    local_->directoryCreate(parent.string(), r);
  }
  writeToCloudAndLocal(fileName, copy.contentWithTail());
  // Remembered only after the write has returned. If it throws, the old entry stays and the
  // response is not answered here.
  previousContentChecksums_[fileName] = checksum;
  response->setResult(CallResult::Ok);
}

void iCloudFileSystemHandler::readAllBytes(const std::string& fileName, std::shared_ptr<Response_Data> response) {
  if (refusedWhileSyncing("ReadAllBytes", *response)) return;
  local_->readAllBytes(fileName, response);
}

void iCloudFileSystemHandler::deleteFile(const std::string& fileName, std::shared_ptr<Response> response) {
  if (refusedWhileSyncing("DeleteFile", *response)) return;
  // Deleting a missing file counts as success, and the cloud is not asked in that case.
  if (!localExists(fileName)) {
    response->setResult(CallResult::Ok);
    return;
  }
  // The local file goes first. If its deletion throws or is refused, the cloud copy stays.
  local_->deleteFile(fileName, response);
  previousContentChecksums_.erase(fileName);
  if (cloud_ && response->result() == CallResult::Ok)
    if (auto name = getRelativePath(fileName)) cloud_->deleteFile(*name);
}

void iCloudFileSystemHandler::fileExists(const std::string& fileName, std::shared_ptr<Response> response) {
  if (refusedWhileSyncing("FileExists", *response)) return;
  local_->fileExists(fileName, response);
}

void iCloudFileSystemHandler::directoryCreate(const std::string& path, std::shared_ptr<Response> response) {
  if (refusedWhileSyncing("DirectoryCreate", *response)) return;
  local_->directoryCreate(path, response);
}

void iCloudFileSystemHandler::directoryExists(const std::string& path, std::shared_ptr<Response> response) {
  if (refusedWhileSyncing("DirectoryExists", *response)) return;
  local_->directoryExists(path, response);
}

void iCloudFileSystemHandler::directoryDelete(const std::string& path, std::shared_ptr<Response> response) {
  if (refusedWhileSyncing("DirectoryDelete", *response)) return;
  // The local handler throws for a missing folder, so absence is checked here and answered with
  // Ok.
  auto exists = std::make_shared<Response>();
  local_->directoryExists(path, exists);
  if (exists->result() != CallResult::Ok) {
    response->setResult(CallResult::Ok);
    return;
  }
  if (auto where = local_->resolvePath(path)) {
    std::error_code ec;
    const fs::path root = fs::path(userSpecificPath());
    // Runs before the removal because the names are gone afterwards. It only logs: an iteration
    // error ends the loop through `ec`, and the deletion below still goes ahead.
    for (fs::recursive_directory_iterator it(*where, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code e2;
      if (!it->is_regular_file(e2)) continue;
      log("Deleting \"" + fs::relative(it->path(), root, e2).generic_string() + "\" " + localNow());
    }
  }
  local_->directoryDelete(path, response);
}

// --- start-up and synchronisation ---------------------------------------------------------

void iCloudFileSystemHandler::initialize(std::shared_ptr<Response> response) {
  engine::detach(initializeAsync(std::move(response)));
}

void iCloudFileSystemHandler::deInitialize(std::shared_ptr<Response> response) {
  stopListening();
  response->setResult(CallResult::Ok);
}

// Dropping earlier subscriptions first keeps a repeated call from handling one event twice.
// Without a store in use there is nothing to subscribe to.
void iCloudFileSystemHandler::listen() {
  stopListening();
  if (!cloud_) return;
  // The callbacks hold a weak reference to alive_ beside the raw `this`, and test it before using
  // the handler.
  std::weak_ptr<bool> alive = alive_;
  changedToken_ = cloud_->FileSystemChanged.add([this, alive] {
    if (!alive.expired()) engine::detach(fileSystemBecameAvailableOrContentChanged());
  });
  availabilityToken_ = cloud_->FileSystemAvailabilityChanged.add([this, alive](bool available) {
    if (!alive.expired()) onFileSystemAvailabilityChanged(available);
  });
}

// Clearing the tokens makes a second call harmless, as when the destructor follows deInitialize.
// It needs cloud_ to be still set, because the tokens belong to that store.
void iCloudFileSystemHandler::stopListening() {
  if (!cloud_) return;
  if (changedToken_) cloud_->FileSystemChanged.remove(changedToken_);
  if (availabilityToken_) cloud_->FileSystemAvailabilityChanged.remove(availabilityToken_);
  changedToken_ = {};
  availabilityToken_ = {};
}

// Losing the cloud is only logged. cloud_ and the subscriptions stay, so the event that reports
// its return can start a new comparison.
void iCloudFileSystemHandler::onFileSystemAvailabilityChanged(bool isAvailable) {
  if (!isAvailable) {
    log("Cloud became unavailable");
    return;
  }
  log("Cloud became available");
  engine::detach(fileSystemBecameAvailableOrContentChanged());
}

// Only a platform without a store is answered with Error. A disabled, unavailable or failing cloud
// still ends in Ok, because the local files remain usable.
engine::Task<void> iCloudFileSystemHandler::initializeAsync(std::shared_ptr<Response> response) {
  std::weak_ptr<bool> alive = alive_;
  log("Initializing iCloud Filesystem");
  if (!kilnICloud) {
    // No cloud storage on this platform: the local handler is the one to configure.
    response->setResult(CallResult::Error);
    co_return;
  }
  cloud_.reset();
  if (!enableCloud) {
    log("Cloud is disabled for this Platform");
  } else if (masterFile.empty()) {
    logError("Cloud disabled: No master file defined");
  } else {
    // Set before the availability test, so that listen() also subscribes to a store that is
    // unavailable now and may appear later.
    cloud_ = kilnICloud;
    if (!cloud_->fileSystemIsAvailable()) {
      log("Cloud disabled: unavailable");
    } else {
      try {
        co_await startUpSynchronization();
      } catch (const std::exception& e) {
        if (alive.expired()) co_return;
        logError(std::string("Start-up synchronisation failed: ") + e.what());
      }
      if (alive.expired()) co_return;
    }
  }
  listen();
  // Answers only a response that is still open, so a result set during the wait is not
  // overwritten.
  if (response->result() == CallResult::Working) response->setResult(CallResult::Ok);
}

// Needs cloud_ and masterFile to be set. The cases run from a missing or unreadable copy on one
// side to two differing copies, and the dialog is reached only when neither trailers, content nor
// history settle the matter.
engine::Task<void> iCloudFileSystemHandler::startUpSynchronization() {
  std::weak_ptr<bool> alive = alive_;
  auto read = std::make_shared<Response_Data>();
  cloud_->readAllBytes(masterFile, read);
  co_await *read;
  if (alive.expired()) co_return;
  const bool haveLocal = localExists(masterFile);
  if (read->result() != CallResult::Ok) {
    // A failed read has two meanings: if the store lists the file, it exists but cannot be read
    // and nothing may be overwritten; if not, the cloud is empty and the local copy can be
    // uploaded.
    if (cloud_->exists(masterFile)) {
      // A copy we cannot read is never taken for an empty one.
      logError("Could not read the cloud copy; synchronisation skipped");
      co_return;
    }
    if (!haveLocal) co_return;
    auto bytes = readLocal(masterFile);
    if (!bytes) {
      logError("Could not read the local master file; synchronisation skipped");
      co_return;
    }
    ContentWithTail local = ContentWithTail::getContentWithTailOrWithout(&*bytes);
    logFile("Local", local);
    // Guarantees the trailer that is dereferenced below for the history; a local file may have
    // been stored without one.
    local.ensureLocalTail();
    log("Local → Cloud");
    writeToCloudAndLocal(masterFile, local.contentWithTail());
    CloudHistory::updateChecksum(masterFile, *local.tail);
    co_return;
  }
  ContentWithTail cloud = ContentWithTail::getContentWithTailOrWithout(read->data());
  logFile("Cloud", cloud);
  if (!haveLocal) {
    log("Cloud → Local");
    // The new trailer is written to both sides, so the next comparison can find them to be the
    // same version.
    cloud.updateTailToLocal();
    writeToCloudAndLocal(masterFile, cloud.contentWithTail());
    co_return;
  }
  auto bytes = readLocal(masterFile);
  if (!bytes) {
    logError("Could not read the local master file; synchronisation skipped");
    co_return;
  }
  ContentWithTail local = ContentWithTail::getContentWithTailOrWithout(&*bytes);
  logFile("Local", local);
  // Without trailers only the content can be compared. If just one copy has a trailer, neither
  // branch applies and the dialog decides.
  if (!local.tail && !cloud.tail) {
    if (local.content == cloud.content) {
      log("Local == Cloud");
      co_return;
    }
  } else if (local.tail && cloud.tail) {
    if (sameVersion(local, cloud)) {
      log("Local == Cloud");
      co_return;
    }
    // A cloud version found in the history is one the local side has already passed. Say version A
    // was uploaded and recorded, then B was saved locally but its upload failed: the cloud still
    // shows A, so B is uploaded without asking.
    if (CloudHistory::containsChecksum(masterFile, *cloud.tail)) {
      log("Local → Cloud");
      writeToCloudAndLocal(masterFile, local.contentWithTail());
      CloudHistory::updateChecksum(masterFile, *local.tail);
      co_return;
    }
  }
  co_await showDialog(std::move(local), std::move(cloud));
}

engine::Task<void> iCloudFileSystemHandler::fileSystemBecameAvailableOrContentChanged() {
  if (syncingCloud_ || !cloud_) co_return;
  // Set before the first wait, so a second event arriving during the read or the open dialog
  // returns at once. Writes made by the comparison itself use the private helpers and are not
  // refused.
  syncingCloud_ = true;
  std::weak_ptr<bool> alive = alive_;
  try {
    // The steps sit in an inner coroutine so that its early exits and its exceptions all come back
    // here, where the flag is cleared. The handler is passed as a parameter and lives on only as a
    // reference, hence the inner alive check.
    co_await [](iCloudFileSystemHandler& self) -> engine::Task<void> {
      std::weak_ptr<bool> alive = self.alive_;
      auto bytes = self.readLocal(self.masterFile);
      if (!bytes) {
        self.logError("Could not read the local master file \"" + self.masterFile + "\"; resynchronisation ended");
        co_return;
      }
      ContentWithTail local = ContentWithTail::getContentWithTailOrWithout(&*bytes);
      self.logFile("Local", local);
      if (!self.cloud_->exists(self.masterFile)) {
        // There is no cloud version to record as rejected, so null is passed; the local copy is
        // simply uploaded.
        self.localWins(std::move(local), nullptr);
        co_return;
      }
      auto read = std::make_shared<Response_Data>();
      self.cloud_->readAllBytes(self.masterFile, read);
      co_await *read;
      if (alive.expired()) co_return;
      if (read->result() != CallResult::Ok) {
        self.logError("Could not read the cloud copy; resynchronisation ended");
        co_return;
      }
      ContentWithTail cloud = ContentWithTail::getContentWithTailOrWithout(read->data());
      self.logFile("Cloud", cloud);
      if (sameVersion(local, cloud)) {
        self.log("Local == Cloud");
        co_return;
      }
      if (cloud.tail && CloudHistory::containsChecksum(self.masterFile, *cloud.tail)) {
        self.localWins(std::move(local), nullptr);
        co_return;
      }
      co_await self.showDialog(std::move(local), std::move(cloud));
    }(*this);
  } catch (const std::exception& e) {
    if (!alive.expired()) logError(std::string("Resynchronisation failed: ") + e.what());
  }
  // The flag is a member, so it may be cleared only if the handler still exists after the wait.
  if (!alive.expired()) syncingCloud_ = false;
}

// Recording the rejected cloud version lets a later comparison recognise it and keep the local
// copy without asking again. The local version is recorded after its write, once ensureLocalTail
// has made sure there is a trailer to record.
void iCloudFileSystemHandler::localWins(ContentWithTail localFile, const ContentWithTail* rejectedCloud) {
  log("Local → Cloud");
  if (rejectedCloud && rejectedCloud->tail) CloudHistory::updateChecksum(masterFile, *rejectedCloud->tail);
  localFile.ensureLocalTail();
  writeToCloudAndLocal(masterFile, localFile.contentWithTail());
  CloudHistory::updateChecksum(masterFile, *localFile.tail);
}

// Takes both copies by value: they live in the coroutine until the player answers, while the
// dialog is handed references to them.
engine::Task<void> iCloudFileSystemHandler::showDialog(ContentWithTail localFile, ContentWithTail cloudFile) {
  std::weak_ptr<bool> alive = alive_;
  log("Showing dialog");
  IiCloudDialogEventHandler* dialog = dialogEventHandler;
  if (!dialog) dialog = engine::findObjectOfType<AiCloudDialogEventHandler>();
  if (!dialog) {
    // Either answer would overwrite one of the copies: leave both as they are.
    logError("No conflict dialog found; both copies are left unchanged");
    co_return;
  }
  auto response = std::make_shared<Response>();
  dialog->showDialog(localFile, cloudFile, response);
  co_await *response;
  if (alive.expired()) co_return;
  // Only Ok takes the cloud copy; any other result keeps the local one.
  const bool useCloud = response->result() == CallResult::Ok;
  log(std::string("Decision: ") + (useCloud ? "use cloud-file" : "use local-file"));
  if (!useCloud) {
    localWins(std::move(localFile), &cloudFile);
    co_return;
  }
  log("Cloud → Local");
  cloudFile.updateTailToLocal();
  writeToCloudAndLocal(masterFile, cloudFile.contentWithTail());
  // Comes last because a restart may end the run at once, and both copies must be written by then.
  if (restartApplication)
    restartApplication();
  else
    Essentials::AppRestarter::restart(0);
}

}  // namespace Vt::FileSystem
