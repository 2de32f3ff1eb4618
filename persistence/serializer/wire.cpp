/*
 * Writes and reads protobuf wire format field by field, without generated message classes. The
 * writer appends a key and then a value to one growing byte string. The reader expects a loop:
 * test atEnd, take a key with readTag, then pass that key to exactly one read, skip or
 * enterMessage call, which consumes the value. Nested messages narrow the stream's limit until
 * leaveMessage restores it, so atEnd and the length checks apply to the innermost open message.
 * Malformed input throws WireError.
 */
#include "persistence/serializer/wire.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <bit>
#include <cmath>
#include <limits>

namespace Vt::Serializer {

using google::protobuf::io::CodedInputStream;
using google::protobuf::io::CodedOutputStream;
using google::protobuf::internal::WireFormatLite;

// The low three bits hold the wire type and the rest the field number: field 3 with type 2 gives
// 26 (0x1A).
void WireWriter::writeTag(int field, WireType type) {
  writeVarint((static_cast<uint64_t>(field) << 3) | static_cast<uint32_t>(type));
}

void WireWriter::writeVarint(uint64_t value) {
  // Each varint byte carries 7 bits, so 64 bits need at most 10 bytes; 300 takes two, AC 02.
  uint8_t buffer[10];
  uint8_t* end = CodedOutputStream::WriteVarint64ToArray(value, buffer);
  bytes_.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(end - buffer));
}

void WireWriter::writeInt64Field(int field, int64_t value) {
  writeTag(field, WireType::Varint);
  writeVarint(static_cast<uint64_t>(value));
}

void WireWriter::writeInt32Field(int field, int32_t value) {
  writeTag(field, WireType::Varint);
  // Sign extension to 64 bits is how protobuf encodes a negative int32, so -1 takes ten bytes;
  // readInt32 gets it back from the low 32 bits.
  writeVarint(static_cast<uint64_t>(static_cast<int64_t>(value)));
}

void WireWriter::writeUInt32Field(int field, uint32_t value) {
  writeTag(field, WireType::Varint);
  writeVarint(value);
}

void WireWriter::writeBoolField(int field, bool value) {
  writeTag(field, WireType::Varint);
  writeVarint(value ? 1 : 0);
}

void WireWriter::writeFloatField(int field, float value) {
  writeTag(field, WireType::Fixed32);
  uint8_t buffer[4];
  CodedOutputStream::WriteLittleEndian32ToArray(std::bit_cast<uint32_t>(value), buffer);
  bytes_.append(reinterpret_cast<const char*>(buffer), 4);
}

void WireWriter::writeStringField(int field, const std::string& value) {
  writeTag(field, WireType::LengthDelimited);
  writeVarint(value.size());
  bytes_.append(value);
}

void WireWriter::writeBytesField(int field, std::span<const uint8_t> value) {
  writeTag(field, WireType::LengthDelimited);
  writeVarint(value.size());
  appendRaw(value);
}

// Adds neither key nor length, so the caller must supply bytes that are already encoded or, as
// writeBytesField does, write the prefix first.
void WireWriter::appendRaw(std::span<const uint8_t> raw) {
  bytes_.append(reinterpret_cast<const char*>(raw.data()), raw.size());
}

// The stream reads the caller's bytes in place, so they must outlive the reader. The size check
// comes first because the stream counts in int.
WireReader::WireReader(std::span<const uint8_t> data) {
  if (data.size() > static_cast<size_t>(std::numeric_limits<int>::max() / 2)) throw WireError("message too large");
  in_ = new CodedInputStream(data.data(), static_cast<int>(data.size()));
  // A limit at the end makes BytesUntilLimit() always meaningful.
  in_->PushLimit(static_cast<int>(data.size()));
}

WireReader::~WireReader() { delete in_; }

bool WireReader::atEnd() const { return in_->BytesUntilLimit() <= 0; }
int WireReader::bytesLeft() const { return in_->BytesUntilLimit(); }

uint32_t WireReader::readTag() {
  // ReadTag returns 0 at the end of the data as well as for a bad key, so callers must check atEnd
  // before calling.
  uint32_t tag = in_->ReadTag();
  if (tag == 0) throw WireError("invalid field key (field number 0 or cut short)");
  if (fieldOf(tag) == 0) throw WireError("field number 0");
  uint32_t type = tag & 7u;
  if (type > 5) throw WireError("invalid wire type " + std::to_string(type));
  return tag;
}

int32_t WireReader::readInt32(uint32_t tag) {
  switch (typeOf(tag)) {
    case WireType::Varint: {
      uint64_t v;
      if (!in_->ReadVarint64(&v)) throw WireError("varint cut short");
      // Keeps the low 32 bits, so a varint of 2^32 + 5 reads as 5; the fixed64 case below throws
      // on values outside the range instead.
      return static_cast<int32_t>(static_cast<uint32_t>(v));
    }
    case WireType::Fixed32: {
      uint32_t v;
      if (!in_->ReadLittleEndian32(&v)) throw WireError("fixed32 cut short");
      return static_cast<int32_t>(v);
    }
    case WireType::Fixed64: {
      uint64_t v;
      if (!in_->ReadLittleEndian64(&v)) throw WireError("fixed64 cut short");
      auto s = static_cast<int64_t>(v);
      if (s < std::numeric_limits<int32_t>::min() || s > std::numeric_limits<int32_t>::max())
        throw WireError("fixed64 value out of the int32 range");
      return static_cast<int32_t>(s);
    }
    default:
      throw WireError("wrong wire type for an integer field " + std::to_string(fieldOf(tag)));
  }
}

int64_t WireReader::readInt64(uint32_t tag) {
  switch (typeOf(tag)) {
    case WireType::Varint: {
      uint64_t v;
      if (!in_->ReadVarint64(&v)) throw WireError("varint cut short");
      return static_cast<int64_t>(v);
    }
    case WireType::Fixed64: {
      uint64_t v;
      if (!in_->ReadLittleEndian64(&v)) throw WireError("fixed64 cut short");
      return static_cast<int64_t>(v);
    }
    default:
      throw WireError("wrong wire type for an integer field " + std::to_string(fieldOf(tag)));
  }
}

// The casts keep the bit pattern: varint 4294967295 passes through readInt32 as -1 and comes back
// as 4294967295.
uint32_t WireReader::readUInt32(uint32_t tag) { return static_cast<uint32_t>(readInt32(tag)); }

float WireReader::readFloat(uint32_t tag) {
  switch (typeOf(tag)) {
    case WireType::Fixed32: {
      uint32_t v;
      if (!in_->ReadLittleEndian32(&v)) throw WireError("fixed32 cut short");
      return std::bit_cast<float>(v);
    }
    case WireType::Fixed64: {
      uint64_t v;
      if (!in_->ReadLittleEndian64(&v)) throw WireError("fixed64 cut short");
      // A field stored as a double is accepted and narrowed, which can lose precision.
      return static_cast<float>(std::bit_cast<double>(v));
    }
    default:
      throw WireError("wrong wire type for a float field " + std::to_string(fieldOf(tag)));
  }
}

bool WireReader::readBool(uint32_t tag) {
  uint64_t v = 0;
  switch (typeOf(tag)) {
    case WireType::Varint:
      if (!in_->ReadVarint64(&v)) throw WireError("varint cut short");
      break;
    case WireType::Fixed32: {
      uint32_t w;
      if (!in_->ReadLittleEndian32(&w)) throw WireError("fixed32 cut short");
      v = w;
      break;
    }
    case WireType::Fixed64:
      if (!in_->ReadLittleEndian64(&v)) throw WireError("fixed64 cut short");
      break;
    default:
      throw WireError("wrong wire type for a bool field " + std::to_string(fieldOf(tag)));
  }
  if (v > 1) throw WireError("bool value other than 0 or 1");
  return v == 1;
}

// Reads the length prefix and leaves the stream at the first content byte. The comparison is done
// in 64 bits before narrowing, so a huge length cannot wrap to a small one, and the result fits
// the int casts in the callers.
uint32_t WireReader::readLength(uint32_t tag) {
  if (typeOf(tag) != WireType::LengthDelimited)
    throw WireError("wrong wire type for a length-delimited field " + std::to_string(fieldOf(tag)));
  uint64_t length;
  if (!in_->ReadVarint64(&length)) throw WireError("length cut short");
  if (length > static_cast<uint64_t>(bytesLeft())) throw WireError("length exceeds the remaining data");
  return static_cast<uint32_t>(length);
}

std::string WireReader::readString(uint32_t tag) {
  uint32_t length = readLength(tag);
  std::string value;
  if (!in_->ReadString(&value, static_cast<int>(length))) throw WireError("string cut short");
  return value;
}

// Adds to what the vector already holds, so repeated calls concatenate. readLength has checked the
// length against the data left before the vector grows.
void WireReader::appendBytes(uint32_t tag, std::vector<uint8_t>& into) {
  uint32_t length = readLength(tag);
  size_t old = into.size();
  into.resize(old + length);
  if (length > 0 && !in_->ReadRaw(into.data() + old, static_cast<int>(length))) throw WireError("bytes cut short");
}

// Length-delimited fields go through readLength to get the same bounds check as the reads.
// SkipField handles the rest, including a group up to its matching end key; an end key with no
// open group fails.
void WireReader::skip(uint32_t tag) {
  if (typeOf(tag) == WireType::LengthDelimited) {
    uint32_t length = readLength(tag);
    if (!in_->Skip(static_cast<int>(length))) throw WireError("skipped field cut short");
    return;
  }
  if (!WireFormatLite::SkipField(in_, tag)) throw WireError("unknown field " + std::to_string(fieldOf(tag)) + " cannot be skipped");
}

// Returns the outer limit, which the caller must keep and hand to leaveMessage. Until then reads
// stop at this message's last byte. The depth cap bounds how far nested data can drive a recursive
// caller.
int WireReader::enterMessage(uint32_t tag) {
  uint32_t length = readLength(tag);
  if (++depth_ > kMaxDepth) throw WireError("messages nested too deeply");
  return in_->PushLimit(static_cast<int>(length));
}

void WireReader::leaveMessage(int previousLimit) {
  // Unread bytes would otherwise be parsed as fields of the outer message once its limit is back,
  // so fields not wanted must be skipped first.
  if (in_->BytesUntilLimit() != 0) throw WireError("nested message not consumed to its byte count");
  in_->PopLimit(previousLimit);
  --depth_;
}

}  // namespace Vt::Serializer
