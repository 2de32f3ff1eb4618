/*
 * Tests the TCP client against a small server on the loopback address that runs in the same
 * process. Each server accepts one connection on its own thread and hands the socket to the test's
 * handler, which decides how the peer behaves: answering, staying silent, sending too much or
 * resetting. The client side then checks which error each behaviour gives. Tests declare the
 * client after the server, so it is destroyed first, before the server's destructor waits for the
 * handler.
 */
#include "engine/platform/tcp_client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <thread>

namespace {

using engine::net::NetError;
using engine::net::TcpClient;
using namespace std::chrono_literals;

// A one-connection loopback server on its own thread; the handler gets the accepted socket.
class LoopbackServer {
 public:
  // Without listening there is no thread either, and the object merely holds a port that refuses
  // connections.
  explicit LoopbackServer(std::function<void(int)> handler, bool listen = true) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, so tests running side by side do not collide.
    // getsockname below finds out which one it was.
    addr.sin_port = 0;
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (!listen) return;
    EXPECT_EQ(::listen(fd_, 1), 0);
    // The handler is moved into the thread, so it does not depend on the constructor's parameter.
    // Locals it captures by reference must outlive the server.
    thread_ = std::thread([this, handler = std::move(handler)] {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      handler(c);
      ::close(c);
    });
  }
  // The order matters: the shutdown ends a waiting accept, the join waits for the handler, and
  // only then is the descriptor closed, so the thread cannot use a number that was given away
  // again. A handler still reading from its client keeps the join waiting until that connection
  // ends.
  ~LoopbackServer() {
    ::shutdown(fd_, SHUT_RDWR);  // wakes a pending accept
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  std::uint16_t port() const { return port_; }

  // Reads one byte at a time, so nothing after the line end is taken and the next call finds it.
  // If the peer hangs up first, the part read so far is returned.
  static std::string readLine(int c) {
    std::string s;
    char ch;
    while (::recv(c, &ch, 1, 0) == 1 && ch != '\n') s += ch;
    return s;
  }
  // MSG_NOSIGNAL keeps a vanished client from ending the test process with SIGPIPE.
  static void send(int c, const std::string& s) { ::send(c, s.data(), s.size(), MSG_NOSIGNAL); }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

TEST(TcpClientTest, SendsAndReceivesLinesWithALoopbackServer) {
  // Declared before the server so that they outlive its thread. The handler fills both before it
  // replies, and the test reads them after the reply has arrived.
  std::string heard1, heard2;
  LoopbackServer server([&](int c) {
    heard1 = LoopbackServer::readLine(c);
    heard2 = LoopbackServer::readLine(c);
    LoopbackServer::send(c, "Received\r\nsecond\npartial");
  });
  TcpClient client;
  ASSERT_TRUE(client.connect("127.0.0.1", server.port(), 2000ms));
  EXPECT_TRUE(client.isConnected());
  const std::string big(100000, 'x');  // more than one socket buffer's worth
  const auto sent = client.sendAll("V2.0\n" + big + "\n");
  ASSERT_TRUE(sent);
  // 5 bytes for the first line with its end, 100000 for the long one and 1 for its end, 100006 in
  // all.
  EXPECT_EQ(sent.bytes, 5 + big.size() + 1);
  client.setReceiveTimeout(2000ms);
  std::string line;
  ASSERT_TRUE(client.receiveLine(line));
  // The carriage return goes together with the line feed. The second line ends in a line feed
  // alone and is accepted too.
  EXPECT_EQ(line, "Received");
  ASSERT_TRUE(client.receiveLine(line));
  EXPECT_EQ(line, "second");
  ASSERT_TRUE(client.receiveLine(line));  // last line without an end, then the end of stream
  EXPECT_EQ(line, "partial");
  // Only when the unfinished last line has been handed out does the end of the stream show up as
  // an error.
  EXPECT_EQ(client.receiveLine(line).error, NetError::Closed);
  EXPECT_EQ(heard1, "V2.0");
  EXPECT_EQ(heard2, big);
}

TEST(TcpClientTest, ErrorsTellRefusedTimedOutAndNotConnectedApart) {
  std::uint16_t closedPort;
  {
    // The server object stays alive during the attempt, so no other process can take the port and
    // answer.
    LoopbackServer bound([](int) {}, /*listen=*/false);  // bound, never listening: refuses
    closedPort = bound.port();
    TcpClient client;
    const auto r = client.connect("127.0.0.1", closedPort, 2000ms);
    EXPECT_EQ(r.error, NetError::Refused);
    EXPECT_FALSE(client.isConnected());
  }
  TcpClient idle;
  EXPECT_EQ(idle.sendAll("x").error, NetError::NotConnected);
  std::string line;
  EXPECT_EQ(idle.receiveLine(line).error, NetError::NotConnected);
  // The ending .invalid is reserved and never resolves, so the lookup has to fail.
  EXPECT_EQ(idle.connect("no-such-host.invalid", 1, 500ms).error, NetError::HostNotFound);
}

TEST(TcpClientTest, ReceiveTimesOutWhenTheServerStaysSilent) {
  LoopbackServer server([&](int c) {
    LoopbackServer::readLine(c);  // waits until the client hangs up
  });
  TcpClient client;
  ASSERT_TRUE(client.connect("127.0.0.1", server.port(), 2000ms));
  // Applies to each receive call on its own. Two calls of 150 ms wait about 300 ms, and the check
  // for 250 leaves some room for timer rounding.
  client.setReceiveTimeout(150ms);
  std::string line;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.receiveLine(line).error, NetError::TimedOut);
  std::string some;
  EXPECT_EQ(client.receiveSome(some).error, NetError::TimedOut);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
  // Ends the handler's read, which otherwise would hold up the server's destructor.
  client.close();
}

TEST(TcpClientTest, OverlongLineFails) {
  // Sends 5000 bytes without a line end, so the limit of 1000 is passed before a line could be
  // complete.
  LoopbackServer server([](int c) { LoopbackServer::send(c, std::string(5000, 'y')); });
  TcpClient client;
  ASSERT_TRUE(client.connect("localhost", server.port(), 2000ms));
  std::string line;
  EXPECT_EQ(client.receiveLine(line, 1000).error, NetError::TooLong);
}

}  // namespace

namespace {

TEST(TcpClientTest, AResetIsToldApartFromAnOrderlyClose) {
  LoopbackServer server([](int c) {
    // Waits for the client's line first, otherwise the reset could arrive while the client is
    // still sending and make that call fail.
    LoopbackServer::readLine(c);
    linger l{1, 0};  // a zero linger turns the close into a reset
    ::setsockopt(c, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  });
  TcpClient client;
  ASSERT_TRUE(client.connect("127.0.0.1", server.port(), 2000ms));
  ASSERT_TRUE(client.sendAll("hello\n"));
  client.setReceiveTimeout(2000ms);
  std::string line;
  EXPECT_EQ(client.receiveLine(line).error, NetError::Reset);
}

TEST(TcpClientTest, TheOverallDeadlineCutsEveryLaterCallShort) {
  LoopbackServer server([](int c) { LoopbackServer::readLine(c); });  // never answers
  TcpClient client;
  ASSERT_TRUE(client.connect("127.0.0.1", server.port(), 2000ms));
  client.setReceiveTimeout(5000ms);
  // The deadline comes far before the 5 s receive time-out. The first call waits about 100 ms and
  // the second finds the time used up, so both together stay well under the 2 s checked below.
  client.setDeadline(std::chrono::steady_clock::now() + 100ms);
  std::string line;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.receiveLine(line).error, NetError::TimedOut);
  EXPECT_EQ(client.receiveLine(line).error, NetError::TimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms) << "each call waited its own time-out";
  client.sendAll("done\n");
}

}  // namespace
