// Whole-file writes that never leave a half-written file behind: the bytes go to a temp
// file in the same folder, are flushed to disk, and the temp file is renamed over the target.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace engine {

struct AtomicWriteResult {
  bool ok = false;
  std::string error;  // what failed, without the file's contents
  explicit operator bool() const { return ok; }
};

// The step that moves the temp file over the target; replaceable so a failing rename can be
// exercised in tests. Null means the system's rename.
using RenameStep = int (*)(const char* from, const char* to);

// Creates missing parent folders. `mode` is the new file's permission bits (the temp file
// is created with them, so the data is never readable by others, even briefly).
AtomicWriteResult writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                      mode_t mode = 0644, RenameStep rename = nullptr);

// Whole file, or nothing when it cannot be read (missing, a folder, no permission).
std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine
