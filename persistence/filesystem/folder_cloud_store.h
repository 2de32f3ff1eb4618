// A cloud store kept in a plain folder (a shared or synced folder, or a second device in
// tests): names resolve inside the folder only; poll() reports changes made by others and
// changes of availability.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "persistence/filesystem/kiln_icloud.h"

namespace Vt::FileSystem {

class FolderCloudStore : public KilnICloud {
 public:
  explicit FolderCloudStore(std::filesystem::path folder);

  const std::filesystem::path& folder() const { return folder_; }

  // Available while the folder exists.
  bool fileSystemIsAvailable() const override;
  bool writeAllBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes) override;
  void readAllBytes(const std::string& fileName, std::shared_ptr<Essentials::Response_Data> response) override;
  void deleteFile(const std::string& fileName) override;
  bool exists(const std::string& fileName) const override;

  // Compares the folder with what it held after the last poll or own write; raises
  // FileSystemAvailabilityChanged and FileSystemChanged as needed.
  void poll();

 private:
  using Snapshot = std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type::rep>>;
  std::optional<std::filesystem::path> place(const std::string& fileName) const;
  Snapshot snapshot() const;

  std::filesystem::path folder_;
  Snapshot seen_;
  bool wasAvailable_ = false;
};

}  // namespace Vt::FileSystem
