// Whole-file replacement that never leaves a half-written target: the bytes go to
// "<target>.tmp" in the same folder, are flushed and synced, then renamed over the target.
// The rename step is a parameter so that a failing rename can be exercised.
#pragma once
#include <cstdint>
#include <filesystem>
#include <span>

#include "engine/assets/atomic_file.h"

namespace Vt::FileSystem {

using RenameStep = engine::RenameStep;

// Creates missing parent folders. On failure the target is untouched and the temp file removed.
engine::AtomicWriteResult replaceFileDurably(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                             RenameStep rename = nullptr);

}  // namespace Vt::FileSystem
