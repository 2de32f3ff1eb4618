/*
 * Joins content and trailer into one byte block and splits such a block again, with the trailer at
 * the very end. Reading goes through getContentWithTailOrWithout, which falls back to plain
 * content; writing needs a trailer first, made by setLocalTail or ensureLocalTail. The checksum is
 * computed only when a trailer is created, so content has to be final by then.
 */
#include "persistence/filesystem/content_with_tail.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "engine/base/log.h"
#include "persistence/serializer/adler32.h"
#include "utils/date_time_helper.h"

namespace Vt::FileSystem {
namespace {

std::string describe(const ContentWithTail& c, const std::string& device) {
  if (!c.tail) return "? ? ? " + std::to_string(c.content.size()) + " bytes";
  using namespace std::chrono;
  // Ticks are 100 ns, so ten million make a second; 25,000,000 ticks past the Unix epoch give 2
  // seconds, the rest being cut off.
  const std::int64_t seconds = (c.tail->timestampTicks - Tail::kUnixEpochTicks) / 10'000'000;
  const std::string when = Essentials::DateTimeHelper::toSortableUtcStringFast(sys_seconds(std::chrono::seconds(seconds)));
  // Counts the trailer too: 100 content bytes are shown as 376.
  return device + " " + when + " " + std::to_string(c.tail->contentChecksum) + "  " +
         std::to_string(c.content.size() + Tail::tailSize) + " bytes";
}

}  // namespace

std::vector<std::uint8_t> ContentWithTail::contentWithTail() const {
  if (!tail) throw std::logic_error("ContentWithTail: the copy has no trailer");
  std::vector<std::uint8_t> out(content.size() + Tail::tailSize);
  std::copy(content.begin(), content.end(), out.begin());
  Tail::serialize(*tail, out, content.size());
  return out;
}

void ContentWithTail::setContentWithTail(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < Tail::tailSize) {
    content = bytes;
    tail.reset();
    return;
  }
  // A 300-byte block splits at 24: 24 bytes of content, then the 276-byte trailer.
  const std::size_t at = bytes.size() - Tail::tailSize;
  tail = Tail::deserialize(bytes, at);
  if (tail)
    content.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  else
    content = bytes;
}

ContentWithTail ContentWithTail::getContentWithTailOrWithout(const std::vector<std::uint8_t>* file) {
  static const std::vector<std::uint8_t> empty;
  const std::vector<std::uint8_t>& bytes = file ? *file : empty;
  ContentWithTail c;
  if (Tail::hasTail(bytes)) {
    c.setContentWithTail(bytes);
    if (c.tail) return c;
    engine::Log::info("[ICloudFileSystemHandler] Could not parse tail");
  } else {
    engine::Log::info("[ICloudFileSystemHandler] Could not find tail");
  }
  // Also reached when a trailer was found but did not decode, so no bytes are lost.
  c.content = bytes;
  c.tail.reset();
  return c;
}

void ContentWithTail::setLocalTail() {
  Tail t;
  // 1 is the standard Adler-32 start value.
  t.contentChecksum = Serializer::Adler32::computeChecksum(content, 1);
  t.timestampTicks = Tail::nowUtcTicks();
  t.setDeviceName(Tail::getDeviceName());
  tail = t;
}

void ContentWithTail::updateTailToLocal() {
  if (!tail) {
    setLocalTail();
    return;
  }
  tail->timestampTicks = Tail::nowUtcTicks();
  tail->setDeviceName(Tail::getDeviceName());
}

void ContentWithTail::ensureLocalTail() {
  if (!tail) setLocalTail();
}

std::string ContentWithTail::toString() const { return describe(*this, tail ? tail->deviceName() : std::string()); }

std::string ContentWithTail::toLogString() const {
  if (!tail) return describe(*this, {});
  char hashed[24];
  // Seven characters, eight hex digits and the terminator take 16 of the 24 bytes.
  std::snprintf(hashed, sizeof hashed, "device-%08x", Serializer::Adler32::computeChecksum(tail->deviceName(), 1));
  return describe(*this, hashed);
}

}  // namespace Vt::FileSystem
