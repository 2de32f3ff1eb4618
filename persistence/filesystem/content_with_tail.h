// One stored copy split into its content and its trailer (none when the copy carries none).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "persistence/filesystem/cloud_tail.h"

namespace Vt::FileSystem {

class ContentWithTail {
 public:
  std::vector<std::uint8_t> content;
  std::optional<Tail> tail;

  // Content followed by the encoded trailer; throws std::logic_error without a trailer.
  [[nodiscard]] std::vector<std::uint8_t> contentWithTail() const;
  // Takes the last 276 bytes as the trailer and the rest as content (no trailer when shorter
  // or undecodable).
  void setContentWithTail(const std::vector<std::uint8_t>& bytes);

  // Splits a stored file (none counts as empty); a missing or broken trailer is logged and
  // the whole file becomes the content.
  [[nodiscard]] static ContentWithTail getContentWithTailOrWithout(const std::vector<std::uint8_t>* file);

  // A new trailer: checksum of the content, now, this device.
  void setLocalTail();
  // Keeps the checksum; now and this device.
  void updateTailToLocal();
  // setLocalTail when there is no trailer yet.
  void ensureLocalTail();

  // "device time checksum  length bytes", or "? ? ? length bytes" without a trailer.
  [[nodiscard]] std::string toString() const;
  // The same with the device name replaced by a short hash: device names carry personal data.
  [[nodiscard]] std::string toLogString() const;
};

}  // namespace Vt::FileSystem
