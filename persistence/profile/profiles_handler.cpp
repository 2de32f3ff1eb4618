/*
 * Loads the profile, gives each registered handler its section, and collects the sections again to
 * save them. profileState_ controls the order: a save is refused until loading has ended and while
 * another one runs. serializedProfile_ also keeps the sections of handlers that are not
 * registered, so a save carries them over. An unreadable file falls back to the backup as a whole,
 * an unreadable section falls back on its own, and a fresh start comes last. savesHeldBack_ then
 * protects a main file that must not be replaced, and lostSections_ protects the backup.
 */
#include "persistence/profile/profiles_handler.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/app/app_restarter.h"
#include "core/app/app_state_handler.h"
#include "engine/base/log.h"
#include "engine/loop/application.h"
#include "engine/loop/time.h"
#include "persistence/filesystem/file_system.h"
#include "persistence/profile/a_profile_data_handler.h"
#include "persistence/profile/profile_storage.h"

namespace Vt::GameSDK::Profiles {

using Serializer::DeSerializationStatus;

namespace {

// A null pointer or an exception of a type outside std::exception gives "unknown error".
std::string errorText(std::exception_ptr e) {
  try {
    if (e) std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
  }
  return "unknown error";
}

// Why the bytes are unusable, as the load's error line shows it.
std::string failureOf(const ProfileFileReadResult& r) {
  // A failed status carries no failure text, and the text is set only on Success, so the status
  // has to be looked at first.
  if (r.status != DeSerializationStatus::Success) return Serializer::toString(r.status);
  return r.failure;
}

// Missing bytes are read as an empty file, so a failed read of the backup takes the same path as
// unusable content.
ProfileFileReadResult readBytes(const std::optional<std::vector<std::uint8_t>>& bytes) {
  static const std::vector<std::uint8_t> none;
  return readProfileFile(bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>(none));
}

}  // namespace

const char* profileStateName(ProfilesHandler::State state) {
  switch (state) {
    case ProfilesHandler::State::Unloaded: return "Unloaded";
    case ProfilesHandler::State::Loading: return "Loading";
    case ProfilesHandler::State::Loaded: return "Loaded";
    case ProfilesHandler::State::Saving: return "Saving";
  }
  return "?";
}

const char* toString(ProfilesHandler::SaveResult result) {
  using R = ProfilesHandler::SaveResult;
  switch (result) {
    case R::Written: return "Written";
    case R::AlreadySaving: return "AlreadySaving";
    case R::NotLoaded: return "NotLoaded";
    case R::HeldBack: return "HeldBack";
    case R::NotBuilt: return "NotBuilt";
    case R::WriteFailed: return "WriteFailed";
    case R::BackupFailed: return "BackupFailed";
    case R::NotDurable: return "NotDurable";
  }
  return "?";
}

void ProfilesHandler::setProfileState(State state) {
  // Setting the same state again sends no change signal. After a restored backup, for example,
  // load sets Loaded although the save has already done so.
  if (state == profileState_) return;
  profileState_ = state;
  setChanged();
}

engine::Routine ProfilesHandler::awakeEx() {
  co_yield Essentials::SingletonInitializationBehaviour<ProfilesHandler>::awakeEx();
  // Loading is set at the start of load, and the wait below depends on that: it ends as soon as
  // the state is anything else.
  engine::detach(load(), this);
  while (profileState_ == State::Loading) co_yield nullptr;
}

void ProfilesHandler::onEnableEx() {
  Essentials::SingletonInitializationBehaviour<ProfilesHandler>::onEnableEx();
  Essentials::AppStateHandler::registerOnStateChange(this);
}

void ProfilesHandler::onDisableEx() {
  Essentials::SingletonInitializationBehaviour<ProfilesHandler>::onDisableEx();
  Essentials::AppStateHandler::unRegisterOnStateChange(this);
}

// Whatever loadSteps throws is caught and logged, and the state still becomes Loaded. Otherwise
// awakeEx would wait in Loading for good.
engine::Task<void> ProfilesHandler::load() {
  engine::Ref<ProfilesHandler> self(this);
  setProfileState(State::Loading);
  std::exception_ptr failure;
  try {
    auto steps = loadSteps(self);
    co_await steps;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) engine::Log::error("[ProfilesHandler] Loading the profile failed:\n" + errorText(failure));
  if (self) self->setProfileState(State::Loaded);
}

// The hold lasts until retryHeldBack lifts it. A second call only replaces the reason shown in the
// log.
void ProfilesHandler::holdSavesBack(std::string reason) {
  savesHeldBack_ = true;
  heldBackReason_ = std::move(reason);
  engine::Log::error("[ProfilesHandler] " + heldBackReason_ + "; saving is held back for this run.", this);
}

// Goes from cleaning up to looking at the main file, reading it and decoding it. A route that
// cannot use the main file tries the backup and then creates an initial profile. The handler can
// be destroyed during a wait, so self is tested before members are used again.
engine::Task<void> ProfilesHandler::loadSteps(engine::Ref<ProfilesHandler> self) {
  // Awaited tasks are built first: temporaries inside a co_await expression are not safe here.
  auto cleaning = ProfileStorage::removeStaleTemporaries();
  co_await cleaning;
  if (!self) co_return;
  auto checkingBackup = ProfileStorage::keepAsideUnusableBackup();
  co_await checkingBackup;
  if (!self) co_return;
  if (ProfileStorage::kindOf(ProfileStorage::serializedProfileFilename) == ProfileStorage::Kind::Other) {
    // A folder or a FIFO in its place would make every save fail.
    engine::Log::error("[ProfilesHandler] Profile.dat is not a regular file; keeping it aside.", this);
    auto keeping = ProfileStorage::keepAside(false);
    const bool kept = co_await keeping;
    if (!self) co_return;
    // Loading goes on even when the move fails, so the game can run on a restored or fresh
    // profile; only the writing stops.
    if (!kept) holdSavesBack("Something that is not a file is at Profile.dat and could not be moved");
    auto restoring = restoreBackup(self);
    if (co_await restoring) co_return;
    // restoreBackup also answers false when the handler is gone, so a false alone does not allow a
    // fresh start.
    if (!self) co_return;
    createInitialProfile();
    co_return;
  }
  auto exists = ProfileStorage::doesProfileExist();
  if (!co_await exists) {
    if (!self) co_return;
    // A missing file with a good backup (a lost rename, a file removed by hand) keeps the progress.
    auto restoring = restoreBackup(self);
    if (co_await restoring) co_return;
    if (!self) co_return;
    engine::Log::info("[ProfilesHandler] No profile-file exists. Creating new.", this);
    createInitialProfile();
    co_return;
  }
  auto reading = ProfileStorage::read();
  std::optional<std::vector<std::uint8_t>> bytes = co_await reading;
  if (!self) co_return;
  if (!bytes) {
    // A file that is there but cannot be read (no permission, an I/O error) is not damaged:
    // it is left alone, and nothing may replace it in this run.
    holdSavesBack("Profile.dat exists but cannot be read; it is left as it is");
    auto restoring = restoreBackup(self);
    if (co_await restoring) co_return;
    if (!self) co_return;
    createInitialProfile();
    co_return;
  }
  ProfileFileReadResult read = readBytes(bytes);
  if (read.ok()) {
    // Must come before the feeding: feed searches these sections, and recoverSection copies the
    // loaded bytes when one is damaged.
    takeLoaded(std::move(*read.profile), std::move(*bytes), false);
    // The loop runs over a copy, because a handler may add or remove handlers while it takes its
    // data, which would invalidate the iteration.
    const std::vector<AProfileDataHandler*> handlers = profileDataHandlers_;
    for (AProfileDataHandler* handler : handlers) feed(handler);
    co_return;
  }
  engine::Log::error("[ProfilesHandler] Profile Deserialization failed: " + failureOf(read), this);
  // The unusable file is kept for recovery; it is never replaced in place.
  auto keeping = ProfileStorage::keepAside(false);
  // If the damaged file is still in place, the save inside createInitialProfile or restoreBackup
  // would overwrite the only copy, so saving is held back first.
  if (!co_await keeping) {
    if (!self) co_return;
    holdSavesBack("The unreadable profile could not be kept aside");
  }
  if (!self) co_return;
  auto restoring = restoreBackup(self);
  if (co_await restoring) co_return;
  if (!self) co_return;
  createInitialProfile();
}

// True means that the handlers have been fed from the backup and a save was tried; false leaves
// the fresh start to the caller.
engine::Task<bool> ProfilesHandler::restoreBackup(engine::Ref<ProfilesHandler> self) {
  auto exists = ProfileStorage::doesBackupExist();
  if (!co_await exists) co_return false;
  auto reading = ProfileStorage::readBackup();
  std::optional<std::vector<std::uint8_t>> bytes = co_await reading;
  if (!self) co_return false;
  ProfileFileReadResult read = readBytes(bytes);
  if (!read.ok()) {
    engine::Log::error("[ProfilesHandler] Profile backup unusable: " + failureOf(read), this);
    // Moved out of the way before the caller starts fresh, since that save writes a new backup
    // under the same name.
    auto keeping = ProfileStorage::keepAside(true);
    co_await keeping;
    co_return false;
  }
  engine::Log::warning(std::string("[ProfilesHandler] Restored the profile from ") + ProfileStorage::backupFilename,
                       this);
  takeLoaded(std::move(*read.profile), std::move(*bytes), true);
  const std::vector<AProfileDataHandler*> handlers = profileDataHandlers_;
  for (AProfileDataHandler* handler : handlers) feed(handler);
  // save refuses to run while the state is Loading, so the state has to change first.
  setProfileState(State::Loaded);
  // Writes the main file anew from the restored sections. The result is not examined, as the
  // progress is already in memory and a later save tries again.
  save();
  co_return true;
}

// Starts the recovery bookkeeping afresh for the file just loaded. For a restored backup,
// backupTried_ is set with no backupProfile_, so backupSection answers null without reading the
// same file again.
void ProfilesHandler::takeLoaded(ProfileContainer profile, std::vector<std::uint8_t> bytes, bool fromBackup) {
  serializedProfile_ = std::move(profile);
  loadedBytes_ = std::move(bytes);
  loadedFromBackup_ = fromBackup;
  damagedCopyKept_ = false;
  backupProfile_.reset();
  // Sections restored from the backup have no older copy to fall back on.
  backupTried_ = fromBackup;
  lostSections_.clear();
}

// The first section with the id decides, even if it is damaged; a duplicate further down is not
// tried.
void ProfilesHandler::feed(AProfileDataHandler* handler) {
  const std::string id = handler->profileDataHandlerId();
  auto& sections = serializedProfile_.ProfileHandlersData;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (sections[i].ProfileHandlerId != id) continue;
    if (!handler->deserialize(sections[i].ProfileHandlerData)) recoverSection(*handler, i);
    return;
  }
  handler->createInitialProfile();
}

// Works in a fixed order: keep a copy of the whole file, try the backup's section, then start over
// and mark the section as lost.
void ProfilesHandler::recoverSection(AProfileDataHandler& handler, std::size_t index) {
  const std::string id = handler.profileDataHandlerId();
  engine::Log::error("[ProfilesHandler] The section \"" + id + "\" of the profile cannot be read.", this);
  // The whole file as it was read, so the damaged section can still be looked at.
  if (!damagedCopyKept_ && loadedBytes_) damagedCopyKept_ = ProfileStorage::keepCopyAside(*loadedBytes_).has_value();
  if (const ProfileHandlerDataContainer* good = backupSection(id)) {
    if (handler.deserialize(good->ProfileHandlerData)) {
      engine::Log::warning(std::string("[ProfilesHandler] Restored the section \"") + id + "\" from " +
                               ProfileStorage::backupFilename,
                           this);
      // The good bytes replace the damaged ones in memory too, so they are stored even if the
      // handler fails to serialize in the next save.
      serializedProfile_.ProfileHandlersData[index].ProfileHandlerData = good->ProfileHandlerData;
      lostSections_.erase(id);
      return;
    }
  }
  handler.createInitialProfile();
  Serializer::HostBytes fresh;
  try {
    fresh = handler.serialize();
  } catch (...) {
    fresh.reset();
  }
  // Remembers what an untouched fresh start looks like. If that is the bytes 0, 0 and a save again
  // gets 0, 0, the stored section stays; if it gets 0, 5, there is new progress and the section is
  // replaced.
  lostSections_[id] = std::move(fresh);
  engine::Log::error("[ProfilesHandler] The section \"" + id +
                         "\" is lost and starts over; the backup is not replaced in this run.",
                     this);
}

// Reads the backup when a section first needs it and at most once per load, even if that read
// fails. The returned pointer leads into backupProfile_, so it is valid only until takeLoaded
// resets that.
const ProfileHandlerDataContainer* ProfilesHandler::backupSection(const std::string& id) {
  if (!backupTried_) {
    backupTried_ = true;
    if (std::optional<std::vector<std::uint8_t>> bytes = ProfileStorage::readBackupNow()) {
      ProfileFileReadResult read = readBytes(bytes);
      if (read.ok())
        backupProfile_ = std::move(*read.profile);
      else
        engine::Log::error("[ProfilesHandler] Profile backup unusable: " + failureOf(read), this);
    }
  }
  return backupProfile_ ? backupProfile_->find(id) : nullptr;
}

std::vector<std::string> ProfilesHandler::lostSections() const {
  std::vector<std::string> out;
  for (const auto& [id, fresh] : lostSections_) out.push_back(id);
  return out;
}

// Answers true once, so the player can be told a single time. Lifting the hold does not reset
// heldBackTold_.
bool ProfilesHandler::takeHeldBackNotice() {
  if (!savesHeldBack_ || heldBackTold_) return false;
  heldBackTold_ = true;
  return true;
}

// Decides whether the main file may be replaced now. It may if nothing is there, or if its content
// can be read and a copy of it has been kept; otherwise the hold stays.
bool ProfilesHandler::retryHeldBack() {
  using Kind = ProfileStorage::Kind;
  const Kind kind = ProfileStorage::kindOf(ProfileStorage::serializedProfileFilename);
  if (kind == Kind::Other) return false;  // still not a file; only a start moves it aside
  bool gone = kind == Kind::Missing;
  // The handler gives no view of the disk here, so the facade is asked whether the file exists.
  if (kind == Kind::Unknown)
    gone = FileSystem::FileSystem::existsSync(ProfileStorage::serializedProfileFilename) != FileSystem::CallResult::Ok;
  if (!gone) {
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
      if (FileSystem::FileSystem::readAllBytesSync(ProfileStorage::serializedProfileFilename, bytes) !=
          FileSystem::CallResult::Ok)
        bytes.reset();
    } catch (const std::exception&) {
      bytes.reset();
    }
    // Still unreadable, so no copy can be made and replacing the file would lose its content.
    if (!bytes) return false;
    // Whatever the file holds now was not loaded in this run: it is kept before the save replaces it.
    if (!ProfileStorage::keepCopyAside(*bytes)) return false;
  }
  engine::Log::warning("[ProfilesHandler] Profile.dat can be replaced again; saving resumes.", this);
  savesHeldBack_ = false;
  heldBackReason_.clear();
  return true;
}

// AlreadySaving does not pass through here, so lastSaveResult_ keeps the result of the last save
// that got further.
ProfilesHandler::SaveResult ProfilesHandler::finishSave(SaveResult result) {
  lastSaveResult_ = result;
  return result;
}

void ProfilesHandler::registerHandler(AProfileDataHandler* handler) {
  if (ProfilesHandler* p = instance()) p->add(handler);
}

void ProfilesHandler::unRegisterHandler(AProfileDataHandler* handler) {
  if (doesSingletonInstanceExist()) instance()->remove(handler);
}

void ProfilesHandler::add(AProfileDataHandler* handler) {
  // A handler that is already listed is not fed again, which would overwrite its live data with
  // the stored section.
  if (!handler || std::find(profileDataHandlers_.begin(), profileDataHandlers_.end(), handler) != profileDataHandlers_.end())
    return;
  profileDataHandlers_.push_back(handler);
  // While the stored sections are not loaded yet, this finds none and the handler starts fresh;
  // the load feeds it again once they are there.
  feed(handler);
}

void ProfilesHandler::remove(AProfileDataHandler* handler) { std::erase(profileDataHandlers_, handler); }

// Updates the sections in memory from the registered handlers, builds the file and writes it, all
// before returning. A failure before the write leaves both files as they were.
ProfilesHandler::SaveResult ProfilesHandler::save() {
  if (profileState_ == State::Saving) return SaveResult::AlreadySaving;
  if (profileState_ == State::Unloaded || profileState_ == State::Loading) {
    engine::Log::error(std::string("[ProfilesHandler] Status is ") + profileStateName(profileState_) +
                           ". Saving profile is not allwed and will be skipped",
                       this);
    return finishSave(SaveResult::NotLoaded);
  }
  // Each save tries again to lift the hold, so saving resumes without a restart once the cause is
  // gone.
  if (savesHeldBack_ && !retryHeldBack()) {
    engine::Log::error("[ProfilesHandler] Saving is held back: " + heldBackReason_ + ".", this);
    return finishSave(SaveResult::HeldBack);
  }
  // Set before the handlers are asked, so a save started from inside serialize gets AlreadySaving
  // and does not nest.
  setProfileState(State::Saving);
  const std::vector<AProfileDataHandler*> handlers = profileDataHandlers_;
  for (AProfileDataHandler* handler : handlers) {
    try {
      Serializer::HostBytes data = handler->serialize();
      const std::string id = handler->profileDataHandlerId();
      // A lost section with nothing new in it keeps its stored bytes, never an empty start.
      if (auto lost = lostSections_.find(id); lost != lostSections_.end() && lost->second == data) continue;
      // Only this handler's section changes. If serialize or the id throws, this line is not
      // reached, and the section stored earlier is written again.
      serializedProfile_.replace(id, std::move(data));
    } catch (...) {
      engine::Log::error("[ProfilesHandler] Error serializing ProfileDataHandler " + handler->typeName() +
                             " occured!\n" + errorText(std::current_exception()),
                         this);
    }
  }
  std::vector<std::uint8_t> bytes;
  const DeSerializationStatus status = writeProfileFile(serializedProfile_, bytes);
  if (status != DeSerializationStatus::Success) {
    engine::Log::error(std::string("[ProfilesHandler] Error saving profile. Result: ") + Serializer::toString(status),
                       this);
    // Without this the state would stay Saving, and later saves would return AlreadySaving.
    setProfileState(State::Loaded);
    return finishSave(SaveResult::NotBuilt);
  }
  // The callback reaches the handler through a Ref, so it does nothing if the handler no longer
  // exists.
  engine::Ref<ProfilesHandler> self(this);
  // A profile that lost a section never replaces the backup, which may still hold it.
  const ProfileStorage::WriteOutcome written = ProfileStorage::write(
      bytes,
      [self] {
        if (self) self->setProfileState(State::Loaded);
      },
      {.backup = lostSections_.empty()});
  // In the first three outcomes the main file holds the new bytes; only Failed leaves the previous
  // one in place. No outcome clears lostSections_, so the backup stays untouched in later saves as
  // well.
  switch (written) {
    case ProfileStorage::WriteOutcome::Written: return finishSave(SaveResult::Written);
    case ProfileStorage::WriteOutcome::BackupFailed: return finishSave(SaveResult::BackupFailed);
    case ProfileStorage::WriteOutcome::NotDurable: return finishSave(SaveResult::NotDurable);
    case ProfileStorage::WriteOutcome::Failed: break;
  }
  return finishSave(SaveResult::WriteFailed);
}

ProfilesHandler::SaveResult ProfilesHandler::createInitialProfile() {
  // While the state is Loading, a save started from inside clearData is refused, so a half-cleared
  // profile is not written.
  setProfileState(State::Loading);
  serializedProfile_.ProfileHandlersData.clear();
  // Nothing of the old file is wanted any more.
  lostSections_.clear();
  // With the lost sections forgotten, the save below replaces the backup too, so the old progress
  // does not return from there. A hold on saving is not lifted here; save still has to do that.
  loadedBytes_.reset();
  const std::vector<AProfileDataHandler*> handlers = profileDataHandlers_;
  for (AProfileDataHandler* handler : handlers) {
    try {
      handler->clearData();
    } catch (...) {
      // A handler that throws is logged and skipped, so the others are still cleared and the save
      // still runs.
      engine::Log::error("[ProfilesHandler] Error clearing ProfileDataHandler " + handler->typeName() + "\n" +
                             errorText(std::current_exception()),
                         this);
    }
  }
  setProfileState(State::Loaded);
  return save();
}

engine::Task<void> ProfilesHandler::createNewProfile() {
  // Outside debug builds this does nothing, so the profile is neither replaced nor the application
  // restarted.
  if (!engine::Application::isDebugBuild()) co_return;
  engine::Ref<ProfilesHandler> self(this);
  createInitialProfile();
  while (self && self->profileState_ == State::Saving) co_await engine::nextFrame();
  Essentials::AppRestarter::restart(0);
}

bool ProfilesHandler::applicationStateChange(ApplicationState state) {
  const std::int64_t frame = engine::Time::frameCount();
  // Ignore the first frames of the run and of every resume.
  if (frame < static_cast<std::int64_t>(lastResumeTime_) + 5) return true;
  switch (state) {
    case ApplicationState::Pause:
      return saveProfile();
    case ApplicationState::Quit:
      // A pause in this or the previous frame has just saved.
      if (Essentials::AppStateHandler::justPaused()) return true;
      return saveProfile();
    case ApplicationState::UnPause:
      // Starts the five-frame span again from this resume.
      lastResumeTime_ = static_cast<std::int32_t>(frame);
      return true;
  }
  return true;
}

}  // namespace Vt::GameSDK::Profiles
