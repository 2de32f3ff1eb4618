// Per file, the cloud versions this device has already seen (kept in the player preferences
// under "CHK_" + file name as up to 20 '|'-terminated decimal entries, oldest first).
#pragma once
#include <cstdint>
#include <string>

#include "persistence/filesystem/cloud_tail.h"

namespace Vt::FileSystem {

class CloudHistory {
 public:
  static constexpr char terminator = '|';
  static constexpr int maximumCount = 20;

  // Records the trailer's entry (saved at once); an entry already present changes nothing.
  static void updateChecksum(const std::string& fileName, const Tail& tail);
  [[nodiscard]] static bool containsChecksum(const std::string& fileName, const Tail& tail);

  // The Adler-32 continued from the content checksum over the timestamp's 8 little-endian bytes:
  // one content written at one moment.
  [[nodiscard]] static std::uint32_t entryNumber(const Tail& tail);
  [[nodiscard]] static std::string key(const std::string& fileName) { return "CHK_" + fileName; }

 private:
  static bool containsEntry(const std::string& value, const std::string& entry);
};

}  // namespace Vt::FileSystem
