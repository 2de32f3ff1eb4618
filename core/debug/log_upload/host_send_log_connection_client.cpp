/*
 * Sends log files to a server over one TCP connection and reports the outcome as an UploadResult.
 * makeRequest collects everything an upload needs, and upload then works from that request alone,
 * which is why uploadAsync can run it on a separate thread. On the wire come a byte order mark
 * with a version line, one five-line record per file, an end mark, and finally the server's
 * one-line answer. The steps must keep this order. Failures are logged and returned as outcomes,
 * and std::exception is caught inside upload.
 */
#include "core/debug/log_upload/host_send_log_connection_client.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "core/debug/log_upload/base64.h"
#include "engine/base/log.h"
#include "engine/loop/application.h"
#include "engine/platform/system_info.h"
#include "engine/platform/tcp_client.h"

namespace Vt::Essentials {
namespace {

namespace fs = std::filesystem;
using engine::net::NetError;
using engine::net::NetResult;

// The UTF-8 byte order mark, sent once at the very start of the stream and not per file.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

UploadResult fail(UploadOutcome outcome, std::string text) {
  // The texts name the failure only; the password never goes into them.
  engine::Log::warning(text);
  return {outcome, std::move(text)};
}

// Maps socket errors to outcomes. The connecting flag matters only for a time-out, which means an
// unreachable server while connecting and a silent one later.
UploadResult fromNet(const NetResult& r, bool connecting) {
  switch (r.error) {
    case NetError::Refused:
      return fail(UploadOutcome::Refused, "HostSendLog: Connection refused by the server");
    case NetError::HostNotFound:
      return fail(UploadOutcome::HostNotFound, "HostSendLog: Server not found");
    case NetError::TimedOut:
      if (connecting) return fail(UploadOutcome::ConnectTimedOut, "HostSendLog: Server Connection Failure");
      return fail(UploadOutcome::TimedOut, "HostSendLog: Server did not answer in time");
    case NetError::Closed:
    case NetError::NotConnected:
      return fail(UploadOutcome::ConnectionClosed, "HostSendLog: Connection closed by the server");
    case NetError::Reset:
      return fail(UploadOutcome::ConnectionClosed, "HostSendLog: Connection reset by the server");
    case NetError::TooLong:
      return fail(UploadOutcome::Other, "HostSendLog: Server answer too long");
    default:
      return fail(UploadOutcome::Other, "HostSendLog: Connection error: " + r.message);
  }
}

bool parsePort(std::string_view text, std::uint16_t& port) {
  unsigned value = 0;
  const auto* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be a number from 1 to 65535. "80a" fails because parsing stops before the
  // end, and "65536" fails the range check; port is left untouched in both cases.
  if (ec != std::errc() || p != end || text.empty() || value == 0 || value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

// Missing files are left out (logged); unreadable ones fail the upload.
enum class ReadFile { Ok, Missing, Failed };

// Fills bytes only when the result is Ok, so a read that breaks off halfway hands back no partial
// content.
ReadFile readFile(const std::string& path, std::string& bytes) {
  std::error_code ec;
  // Looks at the path itself without following a link, so a link whose target is gone still counts
  // as existing and fails at the open below.
  const fs::file_status status = fs::symlink_status(path, ec);
  const bool exists = status.type() != fs::file_type::not_found;
  // The error code may also be set for a file that is simply absent, so the type is tested
  // together with it. What remains is, for example, a directory that may not be searched.
  if (exists && ec) {
    engine::Log::error("HostSendLog: Can not send file: " + path + " " + ec.message());
    return ReadFile::Missing;
  }
  if (!exists) {
    engine::Log::error("HostSendLog: File does not exist: " + path);
    return ReadFile::Missing;
  }
  // A link planted at a log file's name is not followed: its target is not sent.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return ReadFile::Failed;
  // O_NONBLOCK keeps the open above from waiting for a writer if the path is a named pipe. The
  // type is then checked on the open descriptor, so what was tested is also what gets read, and
  // only regular files pass.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadFile::Failed;
  }
  std::string out;
  char buf[16 * 1024];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    // A signal can interrupt a read before it delivers data; the loop then tries again and keeps
    // what it has. A result of 0 is the end of the file.
    if (n < 0 && errno == EINTR) continue;
    ::close(fd);
    if (n < 0) return ReadFile::Failed;
    bytes = std::move(out);
    return ReadFile::Ok;
  }
}

}  // namespace

DeviceHeaderInfo DeviceHeaderInfo::current() {
  const auto& info = engine::SystemInfo::current();
  return {info.deviceModel, info.deviceName, info.operatingSystem,
          engine::enumName(engine::Application::systemLanguage())};
}

UploadRequest HostSendLogConnectionClient::makeRequest(std::string host, std::string port, std::string password,
                                                       std::string appName,
                                                       const std::vector<SendLogFile>& extraFiles) const {
  UploadRequest r;
  r.host = std::move(host);
  r.port = std::move(port);
  r.password = std::move(password);
  r.appName = std::move(appName);
  // The two logs of usls_ come before the extra files, and upload sends them in this order.
  r.files.emplace_back(usls_.getOutputLog(), true, "");
  r.files.emplace_back(usls_.getTempLog(), true, "");
  r.files.insert(r.files.end(), extraFiles.begin(), extraFiles.end());
  // The device data is read here, on the caller's thread, so upload has no need to ask the engine
  // for it.
  r.device = DeviceHeaderInfo::current();
  return r;
}

// Builds the readable block placed before a log's content. Its lines end in CRLF and a dashed line
// closes it.
std::string HostSendLogConnectionClient::buildHeader(std::string_view appName, const DeviceHeaderInfo& device,
                                                     std::string_view address) {
  std::string h;
  h.append("App Name: ").append(appName).append("\r\n");
  h.append("Device Type: Unknown\r\n");
  h.append("Device Model: ").append(device.deviceModel).append("\r\n");
  h.append("Device Name: ").append(device.deviceName).append("\r\n");
  h.append("OS Version: ").append(device.operatingSystem).append("\r\n");
  h.append("IP Address: ").append(address).append("\r\n");
  h.append("Language: ").append(device.language).append("\r\n");
  h.append("----------------------------\r\n");
  return h;
}

// Each record is four plain lines and one Base64 line. Base64 has no line breaks here, so newlines
// in the log cannot end the record early. The four leading texts go out as given and must not
// contain newlines themselves.
std::string HostSendLogConnectionClient::fileRecord(std::string_view password, std::string_view appName,
                                                    std::string_view prefix, std::string_view fileName,
                                                    std::string_view header, std::string_view bytes) {
  std::string payload;
  payload.reserve(header.size() + bytes.size());
  // Header and content are joined before encoding; encoded apart, the first part could end in "="
  // padding in the middle of the line.
  payload.append(header).append(bytes);
  std::string out;
  out.append(password).append("\n");
  out.append(appName).append("\n");
  out.append(prefix).append("\n");
  out.append(fileName).append("\n");
  out.append(Base64::encode(payload)).append("\n");
  return out;
}

bool HostSendLogConnectionClient::lookUpLocalHost(std::string& hostName, std::string& address) {
  char name[256] = {};
  // The last byte of the zeroed buffer is held back, so the name stays terminated even if it is
  // cut off.
  if (::gethostname(name, sizeof(name) - 1) != 0) return false;
  // The name is set before the address is looked up, so on a false result hostName may be filled
  // while address is unchanged.
  hostName = name;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) return false;
  char text[INET6_ADDRSTRLEN] = {};
  bool ok = false;
  // Only the first address found is used, whether it is IPv4 or IPv6.
  if (found->ai_family == AF_INET) {
    ok = ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof(text));
  } else if (found->ai_family == AF_INET6) {
    ok = ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(found->ai_addr)->sin6_addr, text, sizeof(text));
  }
  ::freeaddrinfo(found);
  if (ok) address = text;
  return ok;
}

UploadResult HostSendLogConnectionClient::upload(const UploadRequest& request) {
  try {
    std::uint16_t port = 0;
    // The port is checked first, so a bad one costs no connection attempt.
    if (!parsePort(request.port, port)) return fail(UploadOutcome::InvalidPort, "HostSendLog: Invalid port");

    // One deadline for the whole upload: every step's own time-out ends there at the latest.
    const auto deadline = std::chrono::steady_clock::now() + request.totalTimeout;
    // Hides the function of the same name to tell two time-outs apart: once the overall deadline
    // has passed, the upload as a whole is reported as too slow, even if the step that ran out was
    // the connect.
    auto fromNet = [&](const NetResult& r, bool connecting) {
      if (r.error == NetError::TimedOut && std::chrono::steady_clock::now() >= deadline)
        return fail(UploadOutcome::TimedOut, "HostSendLog: Upload did not finish in time");
      return Vt::Essentials::fromNet(r, connecting);
    };
    engine::net::TcpClient client;
    client.setDeadline(deadline);
    if (auto r = client.connect(request.host, port, request.connectTimeout); !r) return fromNet(r, true);
    client.setSendTimeout(request.ioTimeout);
    client.setReceiveTimeout(request.ioTimeout);
    engine::Log::info("HostSendLog: Server connection established, connected=True");

    std::string hostName, address;
    const bool found = request.lookup ? request.lookup(hostName, address) : lookUpLocalHost(hostName, address);
    const std::string header = buildHeader(request.appName, request.device, address);
    // Nothing has been sent at this point, so a failed lookup leaves no half-written stream with
    // the server.
    if (!found) return fail(UploadOutcome::HeaderLookupFailed, "HostSendLog: Local host lookup failed");

    std::string head(kBom);
    head.append(_hostSendLogConnectionClientHeaderVersion).append("\n");
    if (auto r = client.sendAll(head); !r) return fromNet(r, false);

    for (const auto& file : request.files) {
      std::string bytes;
      const ReadFile read = readFile(file.name, bytes);
      // A missing file is skipped and the rest still goes out, whereas an unreadable one ends the
      // upload without the end mark.
      if (read == ReadFile::Missing) continue;
      if (read == ReadFile::Failed) return fail(UploadOutcome::FileError, "HostSendLog: Can not read file: " + file.name);
      // Only the last part of the path is sent as the file name: "/data/logs/a.txt" becomes
      // "a.txt".
      const std::string record =
          fileRecord(request.password, request.appName, file.serverFilenamePrefix,
                     fs::path(file.name).filename().string(),
                     file.appendUTF8HeaderToFile ? std::string_view(header) : std::string_view(), bytes);
      if (auto r = client.sendAll(record); !r) return fromNet(r, false);
    }

    // The end mark has to follow the last record, even when every file was missing, and precede
    // the wait for the answer.
    std::string end(MarkStreamEnd);
    end += "\n";
    if (auto r = client.sendAll(end); !r) return fromNet(r, false);

    std::string line;
    const NetResult answer = client.receiveLine(line);
    // Only the server's own answer tells that the log arrived; a close or reset without one
    // may have lost any part of it.
    if (answer.error == NetError::Closed)
      return fail(UploadOutcome::NoAnswerLine, "HostSendLog: Server closed the connection without an answer");
    if (!answer) return fromNet(answer, false);
    // Any complete answer line counts as Answered, including a refusal. A caller that wants to
    // know whether the log was accepted must look at the text.
    if (line == "Received")
      engine::Log::info("HostSendLog: Successfully sent log");
    else
      engine::Log::warning("HostSendLog: The server did not accept the log: " + line);
    return {UploadOutcome::Answered, std::move(line)};
  } catch (const std::exception& e) {
    // Also protects uploadAsync: an exception that leaves a thread's function would end the
    // program.
    return fail(UploadOutcome::Other, std::string("HostSendLog: Upload failed: ") + e.what());
  }
}

engine::Task<UploadResult> HostSendLogConnectionClient::uploadAsync(UploadRequest request) {
  // The thread gets a copy of the completion source, and setting the result there completes the
  // task returned here.
  engine::TaskCompletionSource<UploadResult> tcs;
  auto task = tcs.task();
  // Detached: the thread owns its request and the task's state, nothing of the caller.
  std::thread([request = std::move(request), tcs]() mutable { tcs.trySetResult(upload(request)); }).detach();
  return task;
}

// Runs the upload on the calling thread and returns only when it has finished; uploadAsync is the
// variant that does not block.
void HostSendLogConnectionClient::sendLogString(const std::string& host, const std::string& port,
                                                const std::string& password, const std::string& appName,
                                                const std::vector<SendLogFile>& extraFiles) {
  appName_ = appName;
  response_.clear();
  setResult(upload(makeRequest(host, port, password, appName, extraFiles)));
}

void HostSendLogConnectionClient::setResult(UploadResult r) {
  last_ = std::move(r);
  // Reads from last_, because r has been moved from by now.
  response_ = last_.response;
}

}  // namespace Vt::Essentials
