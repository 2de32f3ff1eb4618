#include "persistence/filesystem/durable_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Vt::FileSystem {
namespace {

std::string errnoText(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

}  // namespace

engine::AtomicWriteResult replaceFileDurably(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                             RenameStep rename) {
  namespace fs = std::filesystem;
  engine::AtomicWriteResult result;
  std::error_code ec;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  fs::create_directories(folder, ec);
  if (ec) {
    result.error = "create folder " + folder.string() + ": " + ec.message();
    return result;
  }
  const fs::path temp = fs::path(target.string() + ".tmp");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    result.error = errnoText("open temp file");
    return result;
  }
  const auto* p = reinterpret_cast<const char*>(bytes.data());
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
  // The rename itself must reach the disk too.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  result.ok = true;
  return result;
}

}  // namespace Vt::FileSystem
