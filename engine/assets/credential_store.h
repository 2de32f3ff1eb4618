// Secrets the game keeps between runs (the debug-upload password). A stand-in for a
// platform keystore: values are NOT encrypted, only protected by file permissions —
// one file per key in "<root>/.credentials/" (folder 0700, files 0600).
// Values are never logged.
#pragma once
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class CredentialStore {
 public:
  CredentialStore() = default;
  explicit CredentialStore(std::filesystem::path root) : root_(std::move(root)) {}

  // The process-wide store; the engine sets its root to the persistent-data folder.
  static CredentialStore& global();

  void setRoot(std::filesystem::path root);
  std::filesystem::path root() const;
  // Where the value of a key lives: "<root>/.credentials/<hex of the key's bytes>".
  std::filesystem::path fileFor(std::string_view key) const;

  std::optional<std::string> get(std::string_view key) const;
  // False (logged without the value) when there is no root or the write failed.
  bool set(std::string_view key, std::string_view value);
  // True when a value was there and is gone.
  bool remove(std::string_view key);

 private:
  std::filesystem::path folderLocked() const { return root_ / ".credentials"; }
  mutable std::mutex mutex_;
  std::filesystem::path root_;
};

}  // namespace engine
