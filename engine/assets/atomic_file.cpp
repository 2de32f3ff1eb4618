#include "engine/assets/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

std::string errnoText(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

}  // namespace

AtomicWriteResult writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, mode_t mode,
                                      RenameStep rename) {
  namespace fs = std::filesystem;
  AtomicWriteResult result;
  std::error_code ec;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  fs::create_directories(folder, ec);
  if (ec) {
    result.error = "create folder " + folder.string() + ": " + ec.message();
    return result;
  }
  const fs::path temp = fs::path(target.string() + ".tmp");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) {
    result.error = errnoText("open temp file");
    return result;
  }
  // O_CREAT honours the umask, and an old temp file keeps its mode: set it explicitly.
  ::fchmod(fd, mode);
  const char* p = bytes.data();
  size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = errnoText("write");
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) {
    result.error = errnoText("fsync");
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    result.error = errnoText("close");
    ok = false;
  }
  if (ok && (rename ? rename : &::rename)(temp.c_str(), target.c_str()) != 0) {
    result.error = errnoText("rename");
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return result;
  }
  // Make the rename itself durable.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  result.ok = true;
  return result;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    if (error) *error = "not a file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open";
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    if (error) *error = "read failed";
    return std::nullopt;
  }
  return std::move(ss).str();
}

}  // namespace engine
