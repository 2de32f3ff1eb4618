/*
 * Keeps each value in a file of its own below the root, named by the hex form of its key. Reading,
 * storing and removing hold the mutex through the file access, so calls on one store object do not
 * interleave and the root cannot change midway. The folder helper takes no lock itself and relies
 * on its caller holding it.
 */
#include "engine/assets/credential_store.h"

#include <sys/stat.h>

#include "engine/assets/atomic_file.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

const StaticResetEntry kReset{"engine::CredentialStore", [] { CredentialStore::global().setRoot({}); }};

// Two digits per byte keep different keys in different files and path characters out of the name:
// "a/b" becomes "612f62".
std::string hex(std::string_view key) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(key.size() * 2);
  // Must be unsigned: where char is signed, a byte above 127 would be negative and index outside
  // the digits.
  for (unsigned char c : key) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Creates the folder and tightens it to owner-only, also when it existed with a looser mode.
bool ensurePrivateFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    Log::error("[CredentialStore] Could not create the credentials folder: " + ec.message());
    return false;
  }
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (ec) {
    Log::error("[CredentialStore] Could not restrict the credentials folder: " + ec.message());
    return false;
  }
  return true;
}

}  // namespace

CredentialStore& CredentialStore::global() {
  static CredentialStore store;
  return store;
}

void CredentialStore::setRoot(fs::path root) {
  std::lock_guard lock(mutex_);
  root_ = std::move(root);
}

fs::path CredentialStore::root() const {
  std::lock_guard lock(mutex_);
  return root_;
}

fs::path CredentialStore::fileFor(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return folderLocked() / hex(key);
}

std::optional<std::string> CredentialStore::get(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (root_.empty() || key.empty()) return std::nullopt;
  // Builds the path itself because fileFor() would lock the same non-recursive mutex again.
  return readWholeFile(folderLocked() / hex(key));
}

bool CredentialStore::set(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  if (root_.empty()) {
    Log::error("[CredentialStore] No storage folder set; credential not stored");
    return false;
  }
  // An empty key has an empty hex name, so the path would mean the folder itself.
  if (key.empty()) {
    Log::error("[CredentialStore] Empty key; credential not stored");
    return false;
  }
  const fs::path folder = folderLocked();
  if (!ensurePrivateFolder(folder)) return false;
  const auto result = writeFileAtomically(folder / hex(key), value, S_IRUSR | S_IWUSR);
  // False does not prove that the old value is still there: the rename may have worked and only
  // the folder sync failed.
  if (!result) {
    Log::error("[CredentialStore] Could not store a credential: " + result.error);
    return false;
  }
  return true;
}

bool CredentialStore::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (root_.empty() || key.empty()) return false;
  std::error_code ec;
  // A missing file gives false without setting ec, so removing an unknown key logs nothing.
  const bool removed = fs::remove(folderLocked() / hex(key), ec);
  if (ec) Log::error("[CredentialStore] Could not remove a credential: " + ec.message());
  return removed;
}

}  // namespace engine
