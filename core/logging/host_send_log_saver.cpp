#include "core/logging/host_send_log_saver.h"

#include <filesystem>
#include <fstream>
#include <sstream>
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

void writeAll(const std::string& file, const std::string& bytes, std::ios::openmode mode) {
  std::ofstream out(file, std::ios::binary | mode);
  if (!out) throw engine::IOError("Could not open " + file + " for writing");
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw engine::IOError("Could not write " + file);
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
    if (!fs::exists(s.previousLogFileName, ec)) writeAll(s.previousLogFileName, {}, std::ios::trunc);
    if (fs::exists(s.currentLogFileName, ec)) {
      fs::copy_file(s.currentLogFileName, s.previousLogFileName, fs::copy_options::overwrite_existing, ec);
      if (ec) throw engine::IOError("Could not copy " + s.currentLogFileName + ": " + ec.message());
    } else {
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

std::vector<std::string> HostSendLogSaver::getPreviousLog() {
  std::ifstream in(st().previousLogFileName, std::ios::binary);
  if (!in) throw engine::IOError("Could not read " + st().previousLogFileName);
  std::ostringstream buf;
  buf << in.rdbuf();
  return splitLines(buf.str());
}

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
