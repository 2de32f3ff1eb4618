// Blocking TCP client over POSIX sockets with a time-out on every step (the debug-log
// upload). Results tell refused, timed out and closed apart so callers can report them.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/enum.h"

namespace engine::net {

// Closed: the peer ended the stream in order; Reset: it aborted the connection.
ENGINE_ENUM(NetError, (None, 0), (Refused, 1), (TimedOut, 2), (Closed, 3), (HostNotFound, 4), (NotConnected, 5),
            (TooLong, 6), (Other, 7), (Reset, 8))

struct NetResult {
  NetError error = NetError::None;
  std::string message;  // system text for Other; empty on success
  std::size_t bytes = 0;

  bool ok() const { return error == NetError::None; }
  explicit operator bool() const { return ok(); }
  static NetResult success(std::size_t n = 0) { return {NetError::None, {}, n}; }
  static NetResult failure(NetError e, std::string text = {}) { return {e, std::move(text), 0}; }
};

class TcpClient {
 public:
  using Duration = std::chrono::milliseconds;

  TcpClient() = default;
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;
  TcpClient(TcpClient&& other) noexcept;
  TcpClient& operator=(TcpClient&& other) noexcept;

  // Tries each address of the host in turn until one accepts within the time-out.
  NetResult connect(const std::string& host, std::uint16_t port, Duration timeout);
  bool isConnected() const { return fd_ >= 0; }
  void close();

  // Time-outs of the send and receive calls below (default 5 s each).
  void setSendTimeout(Duration t) { sendTimeout_ = t; }
  void setReceiveTimeout(Duration t) { receiveTimeout_ = t; }
  // One deadline over every later call (connect included): no call waits past it, however
  // many calls there are. None by default.
  void setDeadline(std::chrono::steady_clock::time_point deadline) { deadline_ = deadline; }
  void clearDeadline() { deadline_.reset(); }

  // Sends every byte or fails; a peer that went away gives Closed.
  NetResult sendAll(std::string_view data);
  // One line without its "\n" (and a "\r" before it). At the end of the stream a last
  // unterminated line is returned once, then Closed. Lines longer than maxLength fail with TooLong.
  NetResult receiveLine(std::string& line, std::size_t maxLength = 64 * 1024);
  // Whatever arrives first (at most maxBytes), appended to out; Closed at the end of the stream.
  NetResult receiveSome(std::string& out, std::size_t maxBytes = 4096);

 private:
  // Waits for readiness; false when the time ran out.
  NetResult waitFor(short events, std::chrono::steady_clock::time_point deadline) const;
  // Now plus the call's own time-out, but never past the overall deadline.
  std::chrono::steady_clock::time_point stepDeadline(Duration timeout) const;

  int fd_ = -1;
  std::string pending_;  // received bytes not yet handed out
  bool peerClosed_ = false;
  Duration sendTimeout_{5000};
  Duration receiveTimeout_{5000};
  std::optional<std::chrono::steady_clock::time_point> deadline_;
};

}  // namespace engine::net
