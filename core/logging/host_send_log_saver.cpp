#include "core/logging/host_send_log_saver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"

namespace Vt::Essentials {

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

struct SaverState {
  std::string persistentPath;
  std::string previousLogFileName;
  std::string currentLogFileName;
  bool currentLogFileResetForUse = false;
  bool dontWriteToFile = false;
  std::size_t writtenBytes = 0;  // this run's log file so far
  bool logFull = false;
};

SaverState& st() {
  static SaverState s;
  static engine::StaticResetEntry reset{"HostSendLogSaver", [] { s = SaverState{}; }};
  return s;
}

// A failure is reported through the engine's log without being written itself, so a broken
// file cannot feed on its own warnings.
void reportFailure(const std::exception& e) {
  st().dontWriteToFile = true;
  engine::Log::warning(std::string("[HostSendLogSaver] ") + e.what());
  st().dontWriteToFile = false;
}

// An open descriptor, closed when the scope ends.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::string baseName(const std::string& file) { return std::filesystem::path(file).filename().string(); }

// "<persistent>/temp", opened without following a link at "temp" (a link there would send the
// log outside the data folder); made when missing and `create` is set. Every file below is
// opened relative to it, so nothing planted on the way can redirect a write.
int openLogFolder(bool create) {
  const SaverState& s = st();
  const std::string folder = s.persistentPath + "/" + HostSendLogSaver::subDirectory;
  Fd data(::open(s.persistentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (data.fd < 0) throw engine::IOError("Could not open " + s.persistentPath + ": " + std::strerror(errno));
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(data.fd, HostSendLogSaver::subDirectory, flags);
  if (fd < 0 && errno == ENOENT && create) {
    if (::mkdirat(data.fd, HostSendLogSaver::subDirectory, 0755) != 0 && errno != EEXIST)
      throw engine::IOError("Could not create " + folder + ": " + std::strerror(errno));
    fd = ::openat(data.fd, HostSendLogSaver::subDirectory, flags);
  }
  if (fd < 0) {
    const int err = errno;
    throw engine::IOError("Could not open " + folder + ": " +
                          (err == ELOOP || err == ENOTDIR ? std::string("it is not a folder (a link or a file)")
                                                          : std::string(std::strerror(err))));
  }
  return fd;
}

// The log files are opened without following a link at their name, so a link planted there
// can neither be written through nor copied into an upload. A fresh file replaces whatever is
// at the name (a link is removed, not followed).
void writeAll(const std::string& file, const std::string& bytes, std::ios::openmode mode) {
  const bool append = (mode & std::ios::app) == std::ios::app;
  Fd folder(openLogFolder(false));
  const std::string name = baseName(file);
  if (!append && ::unlinkat(folder.fd, name.c_str(), 0) != 0 && errno != ENOENT)
    throw engine::IOError("Could not replace " + file + ": " + std::strerror(errno));
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_EXCL);
  const int fd = ::openat(folder.fd, name.c_str(), flags, 0666);
  if (fd < 0) throw engine::IOError("Could not open " + file + " for writing: " + std::strerror(errno));
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      throw engine::IOError("Could not write " + file + ": " + std::strerror(err));
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) throw engine::IOError("Could not write " + file + ": " + std::strerror(errno));
}

// The file, read without following a link at its name; of a file longer than the log's bound
// only the last part is read, from the first line that starts in it.
std::string readAll(const std::string& file) {
  Fd folder(openLogFolder(false));
  const Fd in(::openat(folder.fd, baseName(file).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (in.fd < 0) throw engine::IOError("Could not read " + file + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) throw engine::IOError("Could not read " + file + ": not a regular file");
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  const bool cut = size > HostSendLogSaver::kMaxLogBytes;
  if (cut && ::lseek(in.fd, static_cast<off_t>(size - HostSendLogSaver::kMaxLogBytes), SEEK_SET) < 0)
    throw engine::IOError("Could not read " + file + ": " + std::strerror(errno));
  std::string out;
  char buf[16 * 1024];
  while (out.size() < HostSendLogSaver::kMaxLogBytes) {
    const ssize_t n = ::read(in.fd, buf, std::min(sizeof buf, HostSendLogSaver::kMaxLogBytes - out.size()));
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw engine::IOError("Could not read " + file + ": " + std::strerror(errno));
    break;
  }
  if (cut) {
    const std::size_t lineStart = out.find('\n');
    out.erase(0, lineStart == std::string::npos ? out.size() : lineStart + 1);
  }
  return out;
}

}  // namespace

void HostSendLogSaver::setPaths(const std::string& s) {
  st().persistentPath = s;
  st().previousLogFileName = s + "/temp/Previous_Output_Log.txt";
  st().currentLogFileName = s + "/temp/Current_Output_Log.txt";
}

void HostSendLogSaver::copyCurrentLogToPreviousLog() {
  SaverState& s = st();
  if (s.dontWriteToFile) return;
  try {
    Fd folder(openLogFolder(true));
    struct stat current {}, previous {};
    const bool hasCurrent = ::fstatat(folder.fd, baseName(s.currentLogFileName).c_str(), &current, AT_SYMLINK_NOFOLLOW) == 0;
    const bool hasPlainPrevious = ::fstatat(folder.fd, baseName(s.previousLogFileName).c_str(), &previous,
                                            AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(previous.st_mode);
    if (hasCurrent) {
      // What cannot be read as a plain file (a planted link) is not carried over.
      std::string last;
      try {
        last = readAll(s.currentLogFileName);
      } catch (const std::exception& e) {
        reportFailure(e);
      }
      writeAll(s.previousLogFileName, last, std::ios::trunc);
    } else {
      if (!hasPlainPrevious) writeAll(s.previousLogFileName, {}, std::ios::trunc);
      writeAll(s.currentLogFileName, {}, std::ios::trunc);
    }
  } catch (const std::exception& e) {
    reportFailure(e);
  }
}

void HostSendLogSaver::writeLogMessage(const std::string& logMessage) {
  SaverState& s = st();
  if (s.dontWriteToFile || s.logFull) return;
  try {
    if (!s.currentLogFileResetForUse) {
      std::string bytes;
      bytes.reserve(logMessage.size() + 4);
      bytes += kBom;
      bytes += logMessage;
      bytes += '\n';
      writeAll(s.currentLogFileName, bytes, std::ios::trunc);
      s.currentLogFileResetForUse = true;
      s.writtenBytes = bytes.size();
    } else if (s.writtenBytes + logMessage.size() + 1 > kMaxLogBytes) {
      // A run that logs without end would fill the disk: the file ends with one line saying so.
      s.logFull = true;
      writeAll(s.currentLogFileName,
               "[HostSendLogSaver] The log file reached " + std::to_string(kMaxLogBytes) +
                   " bytes; the rest of this run is not written to it.\n",
               std::ios::app);
    } else {
      writeAll(s.currentLogFileName, logMessage + "\n", std::ios::app);
      s.writtenBytes += logMessage.size() + 1;
    }
  } catch (const std::exception& e) {
    reportFailure(e);
  }
}

std::vector<std::string> HostSendLogSaver::getPreviousLog() { return splitLines(readAll(st().previousLogFileName)); }

std::vector<std::string> HostSendLogSaver::splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t i = bytes.rfind(kBom, 0) == 0 ? 3 : 0;
  std::string cur;
  bool pending = false;  // text (or an empty line) not yet closed by a break
  for (; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      pending = false;
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      cur += c;
      pending = true;
    }
  }
  if (pending) lines.push_back(cur);
  return lines;
}

const std::string& HostSendLogSaver::persistentPath() { return st().persistentPath; }
const std::string& HostSendLogSaver::previousLogFileName() { return st().previousLogFileName; }
const std::string& HostSendLogSaver::currentLogFileName() { return st().currentLogFileName; }
bool HostSendLogSaver::currentLogFileResetForUse() { return st().currentLogFileResetForUse; }
bool HostSendLogSaver::dontWriteToFile() { return st().dontWriteToFile; }
void HostSendLogSaver::setDontWriteToFile(bool on) { st().dontWriteToFile = on; }
void HostSendLogSaver::resetStatics() { st() = SaverState{}; }

}  // namespace Vt::Essentials
