// Protocol Buffers wire reading and writing for the hand-written model codecs, on the
// protobuf library's coded streams, with every length checked against the bytes left.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"

namespace google::protobuf::io {
class CodedInputStream;
}

namespace Vt::Serializer {

// Malformed or truncated wire data; the container turns it into its Exception status.
class WireError : public engine::FormatError {
 public:
  explicit WireError(const std::string& message) : engine::FormatError(message) {}
  const char* typeName() const noexcept override { return "WireError"; }
};

enum class WireType : uint32_t { Varint = 0, Fixed64 = 1, LengthDelimited = 2, StartGroup = 3, EndGroup = 4, Fixed32 = 5 };

class WireWriter {
 public:
  void writeTag(int field, WireType type);
  void writeVarint(uint64_t value);
  // int32 as proto2 does: negatives sign-extended to 64 bits (ten bytes).
  void writeInt32Field(int field, int32_t value);
  void writeInt64Field(int field, int64_t value);
  void writeUInt32Field(int field, uint32_t value);
  void writeBoolField(int field, bool value);
  void writeFloatField(int field, float value);
  void writeStringField(int field, const std::string& value);
  void writeBytesField(int field, std::span<const uint8_t> value);
  // A nested message: its encoding goes behind a varint byte count.
  template <class Body>
  void writeMessageField(int field, Body&& body) {
    WireWriter nested;
    body(nested);
    writeTag(field, WireType::LengthDelimited);
    writeVarint(nested.bytes_.size());
    bytes_.append(nested.bytes_);
  }
  void appendRaw(std::span<const uint8_t> raw);

  const std::string& bytes() const { return bytes_; }
  std::vector<uint8_t> toVector() const { return {bytes_.begin(), bytes_.end()}; }

 private:
  std::string bytes_;
};

class WireReader {
 public:
  // Nested messages deeper than this fail the read (scene trees nest by their children).
  static constexpr int kMaxDepth = 100;

  // Reads `data` in place: the bytes must outlive the reader.
  explicit WireReader(std::span<const uint8_t> data);
  WireReader(std::vector<uint8_t>&&) = delete;
  ~WireReader();
  WireReader(const WireReader&) = delete;
  WireReader& operator=(const WireReader&) = delete;

  // True when the current message (or the whole input) has no bytes left.
  bool atEnd() const;
  int bytesLeft() const;
  // Next field key; field number 0 or an unknown wire type is an error.
  uint32_t readTag();
  static int fieldOf(uint32_t tag) { return static_cast<int>(tag >> 3); }
  static WireType typeOf(uint32_t tag) { return static_cast<WireType>(tag & 7u); }

  // Scalar readers accept the wire types proto2 allows for the field type.
  int32_t readInt32(uint32_t tag);
  int64_t readInt64(uint32_t tag);
  uint32_t readUInt32(uint32_t tag);
  float readFloat(uint32_t tag);
  bool readBool(uint32_t tag);
  std::string readString(uint32_t tag);
  // Appends a bytes field to `into` (repeated occurrences concatenate).
  void appendBytes(uint32_t tag, std::vector<uint8_t>& into);
  // Skips a field the message does not define.
  void skip(uint32_t tag);

  // Reads a nested message: `body` runs with the reader limited to the message's bytes
  // and must consume them exactly.
  template <class Body>
  void readMessage(uint32_t tag, Body&& body) {
    int previous = enterMessage(tag);
    body();
    leaveMessage(previous);
  }

 private:
  uint32_t readLength(uint32_t tag);
  int enterMessage(uint32_t tag);
  void leaveMessage(int previousLimit);

  google::protobuf::io::CodedInputStream* in_;
  int depth_ = 0;
};

}  // namespace Vt::Serializer
