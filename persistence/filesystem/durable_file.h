// Whole-file replacement that never leaves a half-written target: the bytes go to
// "<target>.tmp" in the same folder, are flushed and synced, then renamed over the target.
// The system calls are a parameter so that each failing step can be exercised.
#pragma once
#include <cstdint>
#include <filesystem>
#include <span>

#include "engine/assets/atomic_file.h"
#include "engine/base/exceptions.h"

namespace Vt::FileSystem {

using RenameStep = engine::RenameStep;

// The write reached the target but the folder could not be synced: the new bytes are in
// place and may not survive a power loss.
class NotDurableError : public engine::IOError {
 public:
  using IOError::IOError;
  const char* typeName() const noexcept override { return "NotDurableError"; }
};

// Creates missing parent folders. On failure the target is untouched (unless the result says
// `replaced`) and the temp file removed.
engine::AtomicWriteResult replaceFileDurably(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                             RenameStep rename = nullptr);
engine::AtomicWriteResult replaceFileDurably(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                             engine::FileCalls& calls);

}  // namespace Vt::FileSystem
