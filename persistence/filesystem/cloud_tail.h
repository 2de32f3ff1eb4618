// The trailer every copy written by the cloud file handler ends with: a header, the Adler-32
// of the content, the time of writing and the writing device's name (UTF-32LE).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vt::FileSystem {

class Tail {
 public:
  static constexpr std::size_t headerSize = 8;
  static constexpr std::size_t checksumSize = 4;
  static constexpr std::size_t timestampSize = 8;
  static constexpr std::size_t maximumDeviceNameLength = 64;  // UTF-16 code units
  static constexpr std::size_t deviceNameSize = 256;
  static constexpr std::size_t tailSize = 276;
  static const std::array<std::uint8_t, headerSize> header;

  // Ticks of 100 ns since 0001-01-01 00:00 UTC; the largest valid value is the last tick of 9999.
  static constexpr std::int64_t kMaxTicks = 3155378975999999999LL;
  static constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;

  std::uint32_t contentChecksum = 0;
  std::int64_t timestampTicks = 0;  // UTC

  const std::string& deviceName() const { return deviceName_; }
  // Keeps at most the first 64 UTF-16 code units (never half a character), so it fits 256 bytes.
  void setDeviceName(const std::string& utf8Name);

  // The 64-bit date-time form of the timestamp: the ticks with the UTC kind in bits 62-63.
  [[nodiscard]] std::int64_t timestampBinary() const;

  // At least 276 bytes whose trailer position starts with the header.
  [[nodiscard]] static bool hasTail(std::span<const std::uint8_t> bytes);
  // Writes the 276 trailer bytes at startIndex (the buffer must hold them).
  static void serialize(const Tail& tail, std::span<std::uint8_t> buffer, std::size_t startIndex);
  // None when the bytes are too short or the timestamp is no valid date-time (the header is
  // not looked at).
  [[nodiscard]] static std::optional<Tail> deserialize(std::span<const std::uint8_t> bytes, std::size_t startIndex);
  // The name the device reports.
  [[nodiscard]] static std::string getDeviceName();
  [[nodiscard]] static std::int64_t nowUtcTicks();

  bool operator==(const Tail&) const = default;

 private:
  std::string deviceName_;
};

}  // namespace Vt::FileSystem
