/*
 * Keeps each file's seen versions as one preference string and searches it as text. Recording and
 * lookup form an entry the same way, number plus terminator, so one finds what the other stored;
 * both read the preferences afresh on each call.
 */
#include "persistence/filesystem/cloud_history.h"

#include <algorithm>
#include <array>

#include "engine/assets/prefs_store.h"
#include "engine/base/log.h"
#include "persistence/serializer/adler32.h"

namespace Vt::FileSystem {

std::uint32_t CloudHistory::entryNumber(const Tail& tail) {
  std::array<std::uint8_t, 8> bytes{};
  const auto binary = static_cast<std::uint64_t>(tail.timestampBinary());
  for (std::size_t k = 0; k < 8; ++k) bytes[k] = static_cast<std::uint8_t>(binary >> (8 * k));
  return Serializer::Adler32::computeChecksum(bytes, tail.contentChecksum);
}

bool CloudHistory::containsEntry(const std::string& value, const std::string& entry) {
  std::size_t from = 0;
  while (from <= value.size()) {
    const std::size_t at = value.find(entry, from);
    if (at == std::string::npos) return false;
    // A hit counts only at the start of an entry: looking for "23|" in "123|" matches at index 1,
    // after a '1', and is passed over.
    if (at == 0 || value[at - 1] == terminator) return true;
    from = at + entry.size();
  }
  return false;
}

void CloudHistory::updateChecksum(const std::string& fileName, const Tail& tail) {
  engine::PrefsStore& prefs = engine::PrefsStore::global();
  std::string value = prefs.getString(key(fileName), "");
  const std::string entry = std::to_string(entryNumber(tail)) + terminator;
  engine::Log::info("[ICloudFileSystemHandler] Old " + value);
  // A known entry keeps its place, so seeing it again does not delay its removal.
  if (containsEntry(value, entry)) return;
  // With 20 entries stored, the oldest is cut together with its terminator before the new one is
  // added.
  if (std::count(value.begin(), value.end(), terminator) >= maximumCount) {
    const std::size_t first = value.find(terminator);
    value.erase(0, first + 1);
  }
  value += entry;
  prefs.setString(key(fileName), value);
  prefs.save();
  engine::Log::info("[ICloudFileSystemHandler] New " + value);
}

bool CloudHistory::containsChecksum(const std::string& fileName, const Tail& tail) {
  const std::string value = engine::PrefsStore::global().getString(key(fileName), "");
  return containsEntry(value, std::to_string(entryNumber(tail)) + terminator);
}

}  // namespace Vt::FileSystem
