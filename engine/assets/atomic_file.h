// Whole-file writes that never leave a half-written file behind: the bytes go to a temp
// file in the same folder, are flushed to disk, and the temp file is renamed over the target.
#pragma once
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace engine {

struct AtomicWriteResult {
  bool ok = false;
  // The target holds the new bytes (the rename happened), even when a later step failed.
  bool replaced = false;
  std::string error;  // what failed, without the file's contents
  explicit operator bool() const { return ok; }
};

// The system calls of one atomic write, replaceable so tests can fail any one of them.
// Each answers like the POSIX call of the same name (-1 and errno on failure).
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual int open(const char* path, int flags, mode_t mode);
  virtual int fchmod(int fd, mode_t mode);
  virtual ssize_t write(int fd, const void* data, size_t size);
  virtual int fsync(int fd);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  virtual int unlink(const char* path);

  // The real calls.
  static FileCalls& system();
};

// The step that moves the temp file over the target; replaceable so a failing rename can be
// exercised in tests. Null means the system's rename.
using RenameStep = int (*)(const char* from, const char* to);

struct AtomicWriteOptions {
  // The new file's permission bits; the temp file is created with them, so the data is never
  // readable by others, even briefly.
  mode_t mode = 0644;
  FileCalls* calls = nullptr;  // null: the system's calls
};

// Creates missing parent folders. The temp file "<target>.tmp" is created exclusively and a
// link planted there is removed, never followed. Ok only when the bytes and the rename are
// on disk (the folder synced); `replaced` tells whether the target changed.
AtomicWriteResult writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                      const AtomicWriteOptions& options);
AtomicWriteResult writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                      mode_t mode = 0644, RenameStep rename = nullptr);

// Whole file, or nothing when it cannot be read (missing, a folder, a FIFO or device, no
// permission, more than `maxBytes`); `error` gets the reason with the system's text.
// The bound for text files a person writes or passes on the command line (scripts, bridge
// files, configurations): far above any real one, far below what would exhaust memory.
inline constexpr std::size_t kMaxTextFileBytes = 8u * 1024u * 1024u;

std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::string* error = nullptr,
                                         std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

}  // namespace engine
