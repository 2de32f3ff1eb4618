// A one-connection collecting server on 127.0.0.1 for the upload tests: records every byte
// until the end line arrives (or 3 s pass), then answers, closes, resets or stays silent; or
// closes at once; or reads slowly, a little at a time.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace Vt::Essentials::testing {

class LoopbackCollector {
 public:
  enum class Reply { Line, CloseWithoutLine, Silent, Reset, CloseAtOnce, ReadSlowly };

  LoopbackCollector(Reply reply, std::string answer, std::string endLine)
      : reply_(reply), answer_(std::move(answer)), endLine_(std::move(endLine) + "\n") {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (reply_ == Reply::ReadSlowly) {
      // A small window, so the sender's buffers cannot swallow the upload.
      int size = 4096;
      ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    ::listen(fd_, 1);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackCollector() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }

  std::uint16_t port() const { return port_; }
  std::string portText() const { return std::to_string(port_); }
  // Waits (at most 3 s) until the connection is done with, then returns what arrived.
  std::string received() {
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    return bytes_;
  }
  int connections() const { return connections_; }

  // A port on 127.0.0.1 where nothing listens.
  static std::uint16_t closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
  }

 private:
  void serve() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    auto left = [&] {
      return static_cast<int>(std::max<long long>(
          0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                 .count()));
    };
    pollfd lp{fd_, POLLIN, 0};
    if (::poll(&lp, 1, left()) <= 0 || stop_) return;
    const int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    ++connections_;
    char buf[4096];
    if (reply_ == Reply::CloseAtOnce) {
      ::close(c);
      return;
    }
    if (reply_ == Reply::ReadSlowly) {
      // 2 KiB every 10 ms until the client goes away or the time is up.
      while (!stop_ && left() > 0) {
        pollfd p{c, POLLIN, 0};
        if (::poll(&p, 1, left()) <= 0) break;
        const ssize_t n = ::recv(c, buf, 2048, 0);
        if (n <= 0) break;
        {
          std::lock_guard lock(mutex_);
          bytes_.append(buf, static_cast<std::size_t>(n));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ::close(c);
      return;
    }
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (bytes_.size() >= endLine_.size() && bytes_.compare(bytes_.size() - endLine_.size(), endLine_.size(), endLine_) == 0)
          break;
      }
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, left()) <= 0) break;
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      std::lock_guard lock(mutex_);
      bytes_.append(buf, static_cast<std::size_t>(n));
    }
    if (reply_ == Reply::Line) {
      const std::string line = answer_ + "\n";
      ::send(c, line.data(), line.size(), MSG_NOSIGNAL);
    } else if (reply_ == Reply::Reset) {
      // A zero linger turns the close into a reset.
      linger l{1, 0};
      ::setsockopt(c, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    } else if (reply_ == Reply::Silent) {
      // Stays open without a word until the client gives up (or the test ends).
      while (!stop_ && left() > 0) {
        pollfd p{c, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
          const ssize_t n = ::recv(c, buf, sizeof buf, 0);
          if (n <= 0) break;
        }
      }
    }
    ::close(c);
  }

  Reply reply_;
  std::string answer_;
  std::string endLine_;
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::string bytes_;
  std::thread thread_;
};

}  // namespace Vt::Essentials::testing
