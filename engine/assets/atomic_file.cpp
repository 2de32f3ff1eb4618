/*
 * Replaces files through a temp file beside the target, and reads whole files under a size bound.
 * A write runs in a fixed order: remove a stale temp file, create, set the mode, write, sync,
 * close, rename, then sync the folder. The first failing step sets the error and the remaining
 * steps are skipped, except for closing and removing the temp file. Writes go through FileCalls so
 * that each step can be replaced, while the reader calls the system directly.
 */
#include "engine/assets/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/log.h"

namespace engine {
namespace {

// Call this straight after the failed step, since a later call may overwrite errno.
std::string errnoText(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

// Adapts the older rename-only hook.
class RenameOverride final : public FileCalls {
 public:
  explicit RenameOverride(RenameStep step) : step_(step) {}
  int rename(const char* from, const char* to) override { return step_(from, to); }

 private:
  RenameStep step_;
};

}  // namespace

int FileCalls::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int FileCalls::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
ssize_t FileCalls::write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int FileCalls::fsync(int fd) { return ::fsync(fd); }
int FileCalls::close(int fd) { return ::close(fd); }
int FileCalls::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileCalls::unlink(const char* path) { return ::unlink(path); }

FileCalls& FileCalls::system() {
  static FileCalls calls;
  return calls;
}

AtomicWriteResult writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, mode_t mode,
                                      RenameStep rename) {
  if (!rename) return writeFileAtomically(target, bytes, AtomicWriteOptions{mode, nullptr});
  // The options hold only a pointer to this adapter, so it must outlive the call below; being a
  // local, it does.
  RenameOverride calls(rename);
  return writeFileAtomically(target, bytes, AtomicWriteOptions{mode, &calls});
}

AtomicWriteResult writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                      const AtomicWriteOptions& options) {
  namespace fs = std::filesystem;
  FileCalls& sys = options.calls ? *options.calls : FileCalls::system();
  const mode_t mode = options.mode;
  AtomicWriteResult result;
  std::error_code ec;
  // A bare name such as "save.dat" has no parent path; "." gives the folder steps something to
  // create and sync.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  fs::create_directories(folder, ec);
  if (ec) {
    result.error = "create folder " + folder.string() + ": " + ec.message();
    return result;
  }
  // The temp file shares the target's folder because a rename cannot cross file systems.
  const fs::path temp = fs::path(target.string() + ".tmp");
  // A stale temp file (or a link planted in its place) is removed, not reused: the exclusive,
  // non-following create below then cannot write through it. A failure here shows in the open.
  if (sys.unlink(temp.c_str()) != 0 && errno != ENOENT) {
    Log::warning("[AtomicFile] Could not remove the stale temp file " + temp.string() + ": " + std::strerror(errno));
  }
  const int fd = sys.open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) {
    result.error = errnoText("open temp file");
    return result;
  }
  bool ok = true;
  // The create honours the umask; the exact bits are set on the open file, never by path.
  if (sys.fchmod(fd, mode) != 0) {
    result.error = errnoText("fchmod");
    ok = false;
  }
  const char* p = bytes.data();
  size_t left = bytes.size();
  // One write may take fewer bytes than asked: if 4 of 10 are taken, p moves on by 4 and 6 are
  // left. An interrupted call is repeated with nothing advanced.
  while (ok && left > 0) {
    const ssize_t n = sys.write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = errnoText("write");
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The data must be on disk before the rename; otherwise a crash could leave the target's name on
  // a file whose contents never arrived.
  if (ok && sys.fsync(fd) != 0) {
    result.error = errnoText("fsync");
    ok = false;
  }
  // Runs after an earlier failure too, so the descriptor is not leaked; testing ok keeps the first
  // error from being overwritten.
  if (sys.close(fd) != 0 && ok) {
    result.error = errnoText("close");
    ok = false;
  }
  if (ok && sys.rename(temp.c_str(), target.c_str()) != 0) {
    result.error = errnoText("rename");
    ok = false;
  }
  if (!ok) {
    if (sys.unlink(temp.c_str()) != 0 && errno != ENOENT)
      Log::error("[AtomicFile] Could not remove the temp file " + temp.string() + " after a failed write: " +
                 std::strerror(errno));
    return result;
  }
  // From here on a failure returns ok false with replaced true: the new bytes are in place, but
  // their survival of a power loss is unconfirmed.
  result.replaced = true;
  // The rename is only durable once the folder is synced; until then a power loss may undo it.
  const int dirFd = sys.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dirFd < 0) {
    result.error = errnoText("open folder");
    return result;
  }
  if (sys.fsync(dirFd) != 0) {
    result.error = errnoText("fsync folder");
    sys.close(dirFd);
    return result;
  }
  if (sys.close(dirFd) != 0) {
    result.error = errnoText("close folder");
    return result;
  }
  result.ok = true;
  return result;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::string* error, std::size_t maxBytes) {
  // Non-blocking open, so a FIFO planted at the path cannot hang the reader.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (error) *error = errnoText("open");
    return std::nullopt;
  }
  struct stat st {};
  // Tests the open descriptor rather than the path, so the file checked is the file read even if
  // the path is swapped meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = "not a regular file";
    ::close(fd);
    return std::nullopt;
  }
  const auto tooLarge = [&] {
    if (error) *error = "larger than " + std::to_string(maxBytes) + " bytes";
    ::close(fd);
    return std::nullopt;
  };
  // Comes before the reserve, so an oversized file is refused without allocating for it.
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[64 * 1024];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // The text held never exceeds maxBytes, so the subtraction below cannot wrap. With a bound of
    // 10 and 8 bytes held, a read of 3 is refused because only 2 more fit.
    if (n > 0) {
      // A file still growing while it is read is held to the same bound.
      if (static_cast<size_t>(n) > maxBytes - out.size()) return tooLarge();
      out.append(buf, static_cast<size_t>(n));
      continue;
    }
    // Only a read of zero bytes ends the loop; the size from fstat serves as a first check and a
    // reservation, so a file that shrank is still read correctly.
    if (n == 0) break;
    if (errno == EINTR) continue;
    if (error) *error = errnoText("read");
    ::close(fd);
    return std::nullopt;
  }
  ::close(fd);
  return out;
}

}  // namespace engine
