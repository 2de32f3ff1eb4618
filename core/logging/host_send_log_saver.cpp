#include "core/logging/host_send_log_saver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The log files are opened without following a link at their name, so a link planted there
// can neither be written through nor copied into an upload. A fresh file replaces whatever is
// at the name (a link is removed, not followed).
void writeAll(const std::string& file, const std::string& bytes, std::ios::openmode mode) {
  const bool append = (mode & std::ios::app) == std::ios::app;
  if (!append && ::unlink(file.c_str()) != 0 && errno != ENOENT)
    throw engine::IOError("Could not replace " + file + ": " + std::strerror(errno));
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_EXCL);
  const int fd = ::open(file.c_str(), flags, 0666);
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

// The whole file, read without following a link at its name.
std::string readAll(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw engine::IOError("Could not read " + file + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw engine::IOError("Could not read " + file + ": not a regular file");
  }
  std::string out;
  char buf[16 * 1024];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    const int err = n < 0 ? errno : 0;
    ::close(fd);
    if (err != 0) throw engine::IOError("Could not read " + file + ": " + std::strerror(err));
    return out;
  }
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
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(s.persistentPath) / subDirectory;
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
      fs::create_directories(dir, ec);
      if (ec) throw engine::IOError("Could not create " + dir.string() + ": " + ec.message());
    }
    if (fs::exists(fs::symlink_status(s.currentLogFileName, ec))) {
      // What cannot be read as a plain file (a planted link) is not carried over.
      std::string last;
      try {
        last = readAll(s.currentLogFileName);
      } catch (const std::exception& e) {
        reportFailure(e);
      }
      writeAll(s.previousLogFileName, last, std::ios::trunc);
    } else {
      if (!fs::is_regular_file(fs::symlink_status(s.previousLogFileName, ec)))
        writeAll(s.previousLogFileName, {}, std::ios::trunc);
      writeAll(s.currentLogFileName, {}, std::ios::trunc);
    }
  } catch (const std::exception& e) {
    reportFailure(e);
  }
}

void HostSendLogSaver::writeLogMessage(const std::string& logMessage) {
  SaverState& s = st();
  if (s.dontWriteToFile) return;
  try {
    if (!s.currentLogFileResetForUse) {
      std::string bytes;
      bytes.reserve(logMessage.size() + 4);
      bytes += kBom;
      bytes += logMessage;
      bytes += '\n';
      writeAll(s.currentLogFileName, bytes, std::ios::trunc);
      s.currentLogFileResetForUse = true;
    } else {
      writeAll(s.currentLogFileName, logMessage + "\n", std::ios::app);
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
