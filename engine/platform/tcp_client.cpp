/*
 * Gives blocking calls with time limits on top of a non-blocking socket: each operation is tried
 * first, and only when it would block does waitFor poll until the deadline that stepDeadline fixed
 * at the start. connect must succeed before the send and receive calls, which otherwise fail with
 * NotConnected. Both receive calls share pending_, where receiveLine keeps bytes beyond the line
 * it returns, so the two can be mixed without losing data.
 */
#include "engine/platform/tcp_client.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace engine::net {
namespace {

using Clock = std::chrono::steady_clock;

NetResult fromErrno(int err) {
  switch (err) {
    case ECONNREFUSED:
      return NetResult::failure(NetError::Refused, std::strerror(err));
    case ETIMEDOUT:
      return NetResult::failure(NetError::TimedOut, std::strerror(err));
    case EPIPE:
      return NetResult::failure(NetError::Closed, std::strerror(err));
    case ECONNRESET:
    case ECONNABORTED:
      return NetResult::failure(NetError::Reset, std::strerror(err));
    default:
      return NetResult::failure(NetError::Other, std::strerror(err));
  }
}

int remainingMs(Clock::time_point deadline) {
  // Rounded up, so a time-out is only reported once the deadline has passed.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // poll takes a negative time-out as "wait for ever", so a passed deadline must become 0. The
  // upper cap keeps the cast within int.
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

}  // namespace

TcpClient::~TcpClient() { close(); }

// The member defaults have already set fd_ to -1, so the close() inside the assignment finds
// nothing to close.
TcpClient::TcpClient(TcpClient&& other) noexcept { *this = std::move(other); }

TcpClient& TcpClient::operator=(TcpClient&& other) noexcept {
  if (this != &other) {
    close();
    // The source is left with -1, so its destructor does not close the descriptor that now belongs
    // here.
    fd_ = std::exchange(other.fd_, -1);
    pending_ = std::move(other.pending_);
    peerClosed_ = std::exchange(other.peerClosed_, false);
    sendTimeout_ = other.sendTimeout_;
    receiveTimeout_ = other.receiveTimeout_;
    deadline_ = other.deadline_;
  }
  return *this;
}

void TcpClient::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Unread bytes of the old connection must not show up in the next one. Time-outs and the overall
  // deadline are kept.
  pending_.clear();
  peerClosed_ = false;
}

NetResult TcpClient::waitFor(short events, Clock::time_point deadline) const {
  while (true) {
    pollfd p{fd_, events, 0};
    const int n = ::poll(&p, 1, remainingMs(deadline));
    // Errors and hang-ups also count as ready here; the caller's next socket call brings out the
    // actual cause.
    if (n > 0) return NetResult::success();
    if (n == 0) return NetResult::failure(NetError::TimedOut);
    // After a signal the loop polls again with the time left to the same deadline, so
    // interruptions do not extend the wait.
    if (errno != EINTR) return fromErrno(errno);
  }
}

Clock::time_point TcpClient::stepDeadline(Duration timeout) const {
  const auto own = Clock::now() + timeout;
  // Example: with a 5 s time-out and an overall deadline 2 s away, the step gets 2 s.
  return deadline_ && *deadline_ < own ? *deadline_ : own;
}

NetResult TcpClient::connect(const std::string& host, std::uint16_t port, Duration timeout) {
  close();
  // Shared by all addresses of the host, so a long list does not multiply the time-out.
  const auto deadline = stepDeadline(timeout);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list); rc != 0) {
    return NetResult::failure(NetError::HostNotFound, gai_strerror(rc));
  }
  NetResult last = NetResult::failure(NetError::HostNotFound);
  for (addrinfo* a = list; a != nullptr; a = a->ai_next) {
    // Non-blocking, so connect returns EINPROGRESS and the wait can be bounded by poll.
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      last = fromErrno(errno);
      continue;
    }
    // Set before the attempt is decided because waitFor polls fd_; a failed attempt puts it back
    // to -1.
    fd_ = fd;
    int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
    if (rc != 0 && errno == EINPROGRESS) {
      last = waitFor(POLLOUT, deadline);
      if (last) {
        // Writable only means the attempt has ended. SO_ERROR tells whether it succeeded or why it
        // failed.
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
        rc = err == 0 ? 0 : -1;
        if (err != 0) last = fromErrno(err);
      } else {
        rc = -1;
      }
    } else if (rc != 0) {
      last = fromErrno(errno);
    }
    if (rc == 0) {
      ::freeaddrinfo(list);
      return NetResult::success();
    }
    ::close(fd);
    fd_ = -1;
    if (last.error == NetError::TimedOut) break;  // the time is used up
  }
  ::freeaddrinfo(list);
  return last;
}

NetResult TcpClient::sendAll(std::string_view data) {
  if (fd_ < 0) return NetResult::failure(NetError::NotConnected);
  // One deadline for the whole buffer. A failure reports 0 bytes even if some were already sent.
  const auto deadline = stepDeadline(sendTimeout_);
  std::size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL makes a vanished peer show up as EPIPE, which becomes Closed, rather than as a
    // SIGPIPE that would end the process by default.
    const ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (auto w = waitFor(POLLOUT, deadline); !w) return w;
      continue;
    }
    return fromErrno(errno);
  }
  return NetResult::success(sent);
}

NetResult TcpClient::receiveSome(std::string& out, std::size_t maxBytes) {
  if (fd_ < 0) return NetResult::failure(NetError::NotConnected);
  // Bytes left over from receiveLine came first in the stream, so they go out before the socket is
  // read.
  if (!pending_.empty()) {
    const std::size_t n = std::min(maxBytes, pending_.size());
    out.append(pending_, 0, n);
    pending_.erase(0, n);
    return NetResult::success(n);
  }
  if (peerClosed_) return NetResult::failure(NetError::Closed);
  const auto deadline = stepDeadline(receiveTimeout_);
  char buf[4096];
  while (true) {
    const ssize_t n = ::recv(fd_, buf, std::min(sizeof buf, maxBytes), 0);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
      return NetResult::success(static_cast<std::size_t>(n));
    }
    if (n == 0) {
      peerClosed_ = true;
      return NetResult::failure(NetError::Closed);
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (auto w = waitFor(POLLIN, deadline); !w) return w;
      continue;
    }
    return fromErrno(errno);
  }
}

NetResult TcpClient::receiveLine(std::string& line, std::size_t maxLength) {
  if (fd_ < 0) return NetResult::failure(NetError::NotConnected);
  line.clear();
  // Covers the whole line, so a peer that trickles single bytes cannot stretch the wait.
  const auto deadline = stepDeadline(receiveTimeout_);
  while (true) {
    const auto nl = pending_.find('\n');
    if (nl != std::string::npos) {
      // The limit counts a "\r" as well: with maxLength 4, "abcd\r\n" has its newline at 5 and
      // fails. The line stays in pending_, so the same call would fail again.
      if (nl > maxLength) return NetResult::failure(NetError::TooLong);
      line.assign(pending_, 0, nl);
      pending_.erase(0, nl + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return NetResult::success(line.size());
    }
    // Stops an endless line without a newline from growing the buffer without bound.
    if (pending_.size() > maxLength) return NetResult::failure(NetError::TooLong);
    if (peerClosed_) {
      if (pending_.empty()) return NetResult::failure(NetError::Closed);
      line = std::move(pending_);
      pending_.clear();
      return NetResult::success(line.size());
    }
    char buf[4096];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n > 0) {
      // One read may hold several lines; the rest waits in pending_ for the next call.
      pending_.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) {
      peerClosed_ = true;
      // Goes round again so the end-of-stream branch can hand out what is left.
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // On a time-out the partial line remains in pending_, and a later call can complete it.
      if (auto w = waitFor(POLLIN, deadline); !w) return w;
      continue;
    }
    return fromErrno(errno);
  }
}

}  // namespace engine::net
