// Uploads the two log files and configured extra files to the collecting server over one
// TCP connection in the line protocol "V2.0" (five lines per file, an end line, one answer
// line). The blocking work runs on a worker thread; the result comes back on the main thread.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/debug/log_upload/send_log_file.h"
#include "core/logging/host_send_log_saver.h"
#include "engine/async/task.h"
#include "engine/base/enum.h"

namespace Vt::Essentials {

// How an upload ended. Only Answered carries the server's line; the others carry a failure text.
ENGINE_ENUM(UploadOutcome, (Answered, 0), (NoAnswerLine, 1), (ConnectTimedOut, 2), (Refused, 3),
            (HostNotFound, 4), (TimedOut, 5), (ConnectionClosed, 6), (InvalidPort, 7),
            (HeaderLookupFailed, 8), (FileError, 9), (Other, 10))

struct UploadResult {
  UploadOutcome outcome = UploadOutcome::Other;
  // The answer line (Answered), else a failure text without secrets.
  std::string response;

  bool succeeded() const { return outcome == UploadOutcome::Answered && response == "Received"; }
};

// What goes into the device header; captured on the main thread before the worker starts.
struct DeviceHeaderInfo {
  std::string deviceModel;
  std::string deviceName;
  std::string operatingSystem;
  std::string language;

  // From engine::SystemInfo and the application's system language (main thread).
  static DeviceHeaderInfo current();
};

struct UploadRequest {
  // Local host name and first address; false when the lookup failed.
  using HostLookup = std::function<bool(std::string& hostName, std::string& address)>;

  std::string host;
  std::string port;  // decimal text, as configured
  std::string password;
  std::string appName;
  // In upload order: the previous log, the current log, then the extra files.
  std::vector<SendLogFile> files;
  DeviceHeaderInfo device;
  HostLookup lookup;  // null: the system's resolver
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds ioTimeout{5000};  // each send and the answer
  // The whole upload, connect to answer: a server that reads slowly cannot hold it longer.
  std::chrono::milliseconds totalTimeout{30000};
};

class HostSendLogConnectionClient {
 public:
  static constexpr std::string_view _hostSendLogConnectionClientHeaderVersion = "V2.0";
  // The collecting server knows the same line.
  static constexpr std::string_view MarkStreamEnd =
      "<<<<<<<<<<<<<<<[HSL:END-OF-UPLOAD-STREAM:V2.0:7f3a9c1e5b2d40869e1a]>>>>>>>>>>>>>>>";
  static_assert(MarkStreamEnd.size() == 82);

  HostSendLogConnectionClient() = default;

  // A request for the two log files of the saver (both with the header, no prefix) followed
  // by `extraFiles`. Main thread (reads the device info).
  UploadRequest makeRequest(std::string host, std::string port, std::string password, std::string appName,
                            const std::vector<SendLogFile>& extraFiles) const;

  // One blocking upload; any thread. Never throws.
  static UploadResult upload(const UploadRequest& request);
  // Runs upload() on a worker thread; the task completes on the main thread, where the
  // client's response is also set (when the client still exists: hold it in a shared_ptr).
  static engine::Task<UploadResult> uploadAsync(UploadRequest request);

  // Blocking form that keeps the outcome in response (tools and tests).
  void sendLogString(const std::string& host, const std::string& port, const std::string& password,
                     const std::string& appName, const std::vector<SendLogFile>& extraFiles = {});
  const std::string& getResponse() const { return response_; }
  const UploadResult& lastResult() const { return last_; }
  void setResult(UploadResult r);
  const std::string& appName() const { return appName_; }

  // The device header in front of the log files' bytes.
  static std::string buildHeader(std::string_view appName, const DeviceHeaderInfo& device, std::string_view address);
  // The five lines of one file (each ended by "\n").
  static std::string fileRecord(std::string_view password, std::string_view appName, std::string_view prefix,
                                std::string_view fileName, std::string_view header, std::string_view bytes);
  // The system resolver: gethostname and the first address of its entry.
  static bool lookUpLocalHost(std::string& hostName, std::string& address);

 private:
  std::string appName_;
  std::string response_;
  UploadResult last_;
  HostSendLogSaver usls_;
};

}  // namespace Vt::Essentials
