// The cloud store the cloud file handler mirrors to. This base is the inert store of a
// platform without cloud storage: never available, every read fails, events never raised.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/event.h"
#include "framework/routines/response.h"

namespace Vt::FileSystem {

class KilnICloud {
 public:
  virtual ~KilnICloud() = default;

  // The cloud content changed (not by this device's own writes).
  engine::Event<> FileSystemChanged;
  engine::Event<bool> FileSystemAvailabilityChanged;

  [[nodiscard]] virtual bool fileSystemIsAvailable() const { return false; }
  // False when the cloud refused the write (logged).
  virtual bool writeAllBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes);
  // Completes the response (Ok with the data, or Error).
  virtual void readAllBytes(const std::string& fileName, std::shared_ptr<Essentials::Response_Data> response);
  virtual void deleteFile(const std::string& fileName);
  [[nodiscard]] virtual bool exists(const std::string& fileName) const;
};

}  // namespace Vt::FileSystem
