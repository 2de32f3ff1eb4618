/*
 * Runs the log upload client against a small server on the loopback address and checks both ends:
 * the bytes that arrived, and the result and log lines on the client's side. A test starts the
 * collector first, because its port goes into the request, then uploads, then calls received(),
 * which joins the server thread before it returns the bytes. On the wire each file is a record of
 * five lines, the last being the Base64 payload with the optional text header inside it. The files
 * live in the fixture's data folder, and the log is shared within a test.
 */
#include "core/debug/log_upload/host_send_log_connection_client.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/debug/log_upload/base64.h"
#include "core/logging/host_send_log_saver.h"
#include "engine/async/main_thread_queue.h"
#include "engine/base/log.h"
#include "engine/testing/engine_test.h"
#include "tests/core/debug/log_upload/loopback_collector.h"

namespace Vt::Essentials {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::LoopbackCollector;
using Client = HostSendLogConnectionClient;

// The client sends this line last. The collector adds the newline itself and stops reading once
// the received bytes end with the two together.
const std::string kEnd(Client::MarkStreamEnd);

// Independent of the encoder under test.
std::string decodeBase64(const std::string& text) {
  // A character's index in this text is its 6-bit value, from 'A' = 0 to '/' = 63.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  int bits = 0;
  unsigned value = 0;
  for (char c : text) {
    // Padding carries no data. For "Zg==" the two characters before it hold 12 bits: one byte, and
    // four filler bits that are dropped.
    if (c == '=') break;
    const auto pos = alphabet.find(c);
    // A marker instead of an exception: the comparison with the payload then fails and prints it.
    // A stray carriage return at the end of a line would end up here.
    if (pos == std::string::npos) return "<not base64>";
    // Older bits run off the top, which unsigned arithmetic allows. At most the lowest 12 bits are
    // still needed.
    value = value << 6 | static_cast<unsigned>(pos);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // For "Zg", value is 25 * 64 + 32 = 1632 and 4 bits are left over, so 1632 >> 4 = 102, the
      // letter f.
      out += static_cast<char>(value >> bits & 0xFF);
    }
  }
  return out;
}

// Cuts at '\n' alone, so a '\r' stays in its line. Empty lines are kept, because an empty prefix
// is a line of its own in a record, while a final newline adds no empty line: "a\n\nb\n" gives
// "a", "" and "b".
std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\n') {
      lines.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  if (start < s.size()) lines.push_back(s.substr(start));
  return lines;
}

void writeFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  // Binary mode keeps line ends and zero bytes as given. The temporary stream closes at the end of
  // the statement, so the file is complete before an upload reads it.
  std::ofstream(p, std::ios::binary) << bytes;
}

TEST(Base64Test, EncodesTheStandardVectorsWithPadding) {
  // The sizes run through the three endings: one byte over a multiple of three gives "==", two
  // give "=", none gives no padding. The last case reaches '/' and holds a zero byte, so its
  // length is given explicitly.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00\x3e", 4), "//4APg=="},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Base64::encode(in), out) << "input size " << in.size();
  EXPECT_EQ(Base64::encode(std::string("\0\0\0", 3)), "AAAA");
}

class ConnectionClientTest : public engine::testing::EngineTest {
 protected:
  // A request without files that is valid for the given port. Tests change single fields of it to
  // provoke one behaviour at a time.
  UploadRequest request(std::uint16_t port) {
    UploadRequest r;
    r.host = "127.0.0.1";
    r.port = std::to_string(port);
    r.password = "pw-Secret-42";
    r.appName = "Bridges";
    r.device = {"ModelX", "Tester's phone", "Linux 6.1", "German"};
    // Fixed names replace a real look-up, so the header text is the same on every machine.
    // Returning false would mean that the look-up failed.
    r.lookup = [](std::string& host, std::string& address) {
      host = "tester";
      address = "10.0.0.7";
      return true;
    };
    r.connectTimeout = 2000ms;
    r.ioTimeout = 2000ms;
    return r;
  }
  // The header expected in front of a text file. The address from the lookup appears in it but not
  // the host name, and its lines end in CRLF whatever the file itself uses.
  const std::string header =
      "App Name: Bridges\r\nDevice Type: Unknown\r\nDevice Model: ModelX\r\nDevice Name: Tester's phone\r\n"
      "OS Version: Linux 6.1\r\nIP Address: 10.0.0.7\r\nLanguage: German\r\n----------------------------\r\n";
};

TEST_F(ConnectionClientTest, SendsTheExactStreamAndTakesTheReceivedAnswer) {
  const fs::path prev = dataDir() / "temp" / "Previous_Output_Log.txt";
  const fs::path cur = dataDir() / "temp" / "Current_Output_Log.txt";
  // The file has its own byte order mark. It is sent unchanged after the header, so the mark ends
  // up in the middle of the payload.
  writeFile(prev, "\xEF\xBB\xBFold run\n");
  writeFile(cur, "\xEF\xBB\xBFthis run\r\nStacktrace:\r\n\n");
  writeFile(dataDir() / "extra" / "save.bin", std::string("\x01\x02\x00\xff", 4));
  writeFile(dataDir() / "notes.txt", "notes");

  LoopbackCollector server(LoopbackCollector::Reply::Line, "Received", kEnd);
  UploadRequest r = request(server.port());
  // The arguments are the path, whether to put the header in front, and the prefix for the name on
  // the server. The fourth file does not exist.
  r.files = {SendLogFile(prev.string(), true, ""), SendLogFile(cur.string(), true, ""),
             SendLogFile((dataDir() / "extra" / "save.bin").string(), false, "saves/"),
             SendLogFile((dataDir() / "missing.txt").string(), true, "x"),
             SendLogFile((dataDir() / "notes.txt").string(), true, "n_")};
  const UploadResult result = Client::upload(r);

  EXPECT_EQ(result.outcome, UploadOutcome::Answered);
  EXPECT_EQ(result.response, "Received");
  EXPECT_TRUE(result.succeeded());

  const std::string bytes = server.received();
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(0, 8), "\xEF\xBB\xBFV2.0\n");
  const auto lines = splitLines(bytes.substr(3));
  // Version, four records of five lines (the missing file has none), the end line.
  ASSERT_EQ(lines.size(), 1u + 4 * 5 + 1) << bytes;
  EXPECT_EQ(lines.back(), kEnd);
  struct Expected {
    std::string prefix, name, payload;
  };
  const Expected files[] = {{"", "Previous_Output_Log.txt", header + "\xEF\xBB\xBFold run\n"},
                            {"", "Current_Output_Log.txt", header + "\xEF\xBB\xBFthis run\r\nStacktrace:\r\n\n"},
                            {"saves/", "save.bin", std::string("\x01\x02\x00\xff", 4)},
                            {"n_", "notes.txt", header + "notes"}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(files[i].name);
    const std::size_t at = 1 + i * 5;
    EXPECT_EQ(lines[at], "pw-Secret-42");
    EXPECT_EQ(lines[at + 1], "Bridges");
    EXPECT_EQ(lines[at + 2], files[i].prefix);
    EXPECT_EQ(lines[at + 3], files[i].name);
    // The header travels inside the encoded payload and not as plain lines. save.bin was added
    // without it and must decode to its bare four bytes.
    EXPECT_EQ(decodeBase64(lines[at + 4]), files[i].payload);
    EXPECT_EQ(lines[at + 4].size() % 4, 0u);  // padded
  }
  // A file that does not exist is logged and skipped, and the upload still succeeds.
  EXPECT_LOGGED(log(), "HostSendLog: File does not exist: " + (dataDir() / "missing.txt").string());
  EXPECT_LOGGED(log(), "HostSendLog: Server connection established, connected=True");
  EXPECT_LOGGED(log(), "HostSendLog: Successfully sent log");
}

// Any line from the server counts as Answered, even a refusal. Success needs the answer
// "Received", so callers have to ask succeeded() and not look at the outcome alone.
TEST_F(ConnectionClientTest, AnswersAndSilencesAreToldApart) {
  struct Case {
    const char* what;
    LoopbackCollector::Reply reply;
    std::string answer;
    UploadOutcome outcome;
    std::string response;
    bool success;
  };
  const Case cases[] = {
      {"received", LoopbackCollector::Reply::Line, "Received", UploadOutcome::Answered, "Received", true},
      {"server refuses the password", LoopbackCollector::Reply::Line, "Invalid Password", UploadOutcome::Answered,
       "Invalid Password", false},
      {"closed without a line", LoopbackCollector::Reply::CloseWithoutLine, "", UploadOutcome::NoAnswerLine,
       "HostSendLog: Server closed the connection without an answer", false},
      {"reset instead of an answer", LoopbackCollector::Reply::Reset, "", UploadOutcome::ConnectionClosed,
       "HostSendLog: Connection reset by the server", false},
      {"never answers", LoopbackCollector::Reply::Silent, "", UploadOutcome::TimedOut,
       "HostSendLog: Server did not answer in time", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackCollector server(c.reply, c.answer, kEnd);
    UploadRequest r = request(server.port());
    // Well under the 3 s for which the collector holds a silent connection, so it is the client
    // that gives up first.
    r.ioTimeout = 300ms;
    const UploadResult result = Client::upload(r);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.response, c.response);
    EXPECT_EQ(result.succeeded(), c.success);
    EXPECT_EQ(log().count("HostSendLog: Successfully sent log"), c.success ? 1 : 0) << log().dump();
    // The check above wants an exact count, so lines from this case must not reach the next one.
    log().clear();
    // Even without files the stream is complete: BOM, version, end line.
    EXPECT_EQ(server.received(), "\xEF\xBB\xBFV2.0\n" + kEnd + "\n");
  }
}

TEST_F(ConnectionClientTest, AServerThatClosesAtOnceIsAFailure) {
  // With files, so the client is still sending or waiting when the close arrives.
  writeFile(dataDir() / "extra.txt", std::string(200 * 1024, 'x'));
  // Repeated because the timing differs from run to run: the close may arrive during a send or
  // while the client waits for the answer.
  for (int attempt = 0; attempt < 3; ++attempt) {
    SCOPED_TRACE(attempt);
    LoopbackCollector server(LoopbackCollector::Reply::CloseAtOnce, "", kEnd);
    UploadRequest r = request(server.port());
    r.files.emplace_back((dataDir() / "extra.txt").string(), false, "");
    const UploadResult result = Client::upload(r);
    EXPECT_FALSE(result.succeeded());
    // Which of the two is reported depends on when the close is noticed, so both are accepted.
    EXPECT_TRUE(result.outcome == UploadOutcome::ConnectionClosed || result.outcome == UploadOutcome::NoAnswerLine)
        << engine::enumName(result.outcome) << ": " << result.response;
    EXPECT_NOT_LOGGED(log(), "HostSendLog: Successfully sent log");
  }
}

TEST_F(ConnectionClientTest, ASlowReaderCannotHoldTheUploadPastItsOverallDeadline) {
  // Five files of 100 KiB to a server that takes a few KiB at a time: the sends together
  // take far longer than the whole upload may.
  for (int i = 0; i < 5; ++i) writeFile(dataDir() / ("big" + std::to_string(i) + ".txt"), std::string(100 * 1024, 'a' + i));
  // 100 KiB become 136,536 Base64 characters, so five files are about 680,000 bytes. At 2 KiB
  // every 10 ms, reading them all takes over 3 s.
  LoopbackCollector server(LoopbackCollector::Reply::ReadSlowly, "", kEnd);
  UploadRequest r = request(server.port());
  for (int i = 0; i < 5; ++i) r.files.emplace_back((dataDir() / ("big" + std::to_string(i) + ".txt")).string(), false, "");
  r.ioTimeout = 5000ms;
  // The sends keep making progress and stay under the 5 s limit for a single operation, so only
  // the overall limit of 800 ms can end this upload.
  r.totalTimeout = 800ms;
  const auto start = std::chrono::steady_clock::now();
  const UploadResult result = Client::upload(r);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.outcome, UploadOutcome::TimedOut);
  EXPECT_EQ(result.response, "HostSendLog: Upload did not finish in time");
  EXPECT_NOT_LOGGED(log(), "HostSendLog: Successfully sent log");
  // Far less than even one send's own time-out.
  EXPECT_LT(took, 2000ms);
}

TEST_F(ConnectionClientTest, ALinkPlantedAtALogFileIsNotSent) {
  // A folder next to the data folder, named after it so that two data folders do not share one. It
  // lies outside the fixture's folder, hence the removal at the end of the test.
  const fs::path outside = dataDir().parent_path() / ("outside-of-" + dataDir().filename().string());
  writeFile(outside / "secret.txt", "top secret");
  fs::create_symlink(outside / "secret.txt", dataDir() / "linked.txt");
  LoopbackCollector server(LoopbackCollector::Reply::Line, "Received", kEnd);
  UploadRequest r = request(server.port());
  r.files.emplace_back((dataDir() / "linked.txt").string(), false, "");
  const UploadResult result = Client::upload(r);
  // Unlike a file that does not exist, which is skipped, a link ends the upload with an error.
  EXPECT_EQ(result.outcome, UploadOutcome::FileError);
  // Contents travel encoded, so the search is for the encoded form. It would match because the
  // file is sent without a header, which could shift the three-byte groups.
  EXPECT_EQ(server.received().find(Base64::encode("top secret")), std::string::npos);
  fs::remove_all(outside);
}

TEST_F(ConnectionClientTest, FailuresBeforeSendingAreToldApartAndSendNothing) {
  {
    SCOPED_TRACE("refused");
    UploadRequest r = request(LoopbackCollector::closedPort());
    const UploadResult result = Client::upload(r);
    EXPECT_EQ(result.outcome, UploadOutcome::Refused);
    EXPECT_EQ(result.response, "HostSendLog: Connection refused by the server");
  }
  // The whole text must be a number from 1 to 65535. A parser that stops at the first odd
  // character would take "3381x" as 3381 and "33 81" as 33.
  for (const char* port : {"", "abc", "0", "70000", "33 81", "-1", "3381x"}) {
    SCOPED_TRACE(port);
    UploadRequest r = request(1);
    r.port = port;
    const UploadResult result = Client::upload(r);
    EXPECT_EQ(result.outcome, UploadOutcome::InvalidPort);
    EXPECT_EQ(result.response, "HostSendLog: Invalid port");
  }
  {
    SCOPED_TRACE("local lookup fails");
    LoopbackCollector server(LoopbackCollector::Reply::Line, "Received", kEnd);
    UploadRequest r = request(server.port());
    r.lookup = [](std::string&, std::string&) { return false; };
    const UploadResult result = Client::upload(r);
    EXPECT_EQ(result.outcome, UploadOutcome::HeaderLookupFailed);
    // received() joins the server thread, so it has to come before the connection count is read.
    // The count of 1 shows that the look-up runs after connecting but before the first byte is
    // sent.
    EXPECT_EQ(server.received(), "");
    EXPECT_EQ(server.connections(), 1);
  }
}

TEST_F(ConnectionClientTest, ThePasswordReachesNoLogLine) {
  writeFile(dataDir() / "a.txt", "a");
  // Between them the runs cover a refusing answer, a close without an answer, a skipped file and,
  // below, a refused connection, as each writes different log lines.
  for (auto reply : {LoopbackCollector::Reply::Line, LoopbackCollector::Reply::CloseWithoutLine}) {
    LoopbackCollector server(reply, "Nope", kEnd);
    UploadRequest r = request(server.port());
    r.files = {SendLogFile((dataDir() / "a.txt").string(), true, ""),
               SendLogFile((dataDir() / "gone.txt").string(), true, "")};
    (void)Client::upload(r);
  }
  UploadRequest r = request(LoopbackCollector::closedPort());
  (void)Client::upload(r);
  // Log lines from other threads may still be queued. They must be delivered first, or the
  // password could sit in one that is not looked at.
  engine::Log::deliverQueued();
  // Without this check an empty log would pass the next one.
  EXPECT_GT(log().lines().size(), 3u);
  EXPECT_NOT_LOGGED(log(), "pw-Secret-42");
}

TEST_F(ConnectionClientTest, MakeRequestSendsBothLogsWithTheHeaderFirstThenTheExtras) {
  HostSendLogSaver::setPaths(dataDir().string());
  Client client;
  // Only builds the request: nothing connects, and the files named need not exist.
  const auto r = client.makeRequest("h", "1", "p", "App", {SendLogFile("/x/y.txt", false, "pre")});
  ASSERT_EQ(r.files.size(), 3u);
  EXPECT_EQ(r.files[0].name, (dataDir() / "temp" / "Previous_Output_Log.txt").string());
  EXPECT_EQ(r.files[1].name, (dataDir() / "temp" / "Current_Output_Log.txt").string());
  EXPECT_TRUE(r.files[0].appendUTF8HeaderToFile);
  EXPECT_TRUE(r.files[1].appendUTF8HeaderToFile);
  EXPECT_EQ(r.files[0].serverFilenamePrefix, "");
  EXPECT_EQ(r.files[2].name, "/x/y.txt");
  EXPECT_FALSE(r.files[2].appendUTF8HeaderToFile);
  EXPECT_EQ(r.files[2].serverFilenamePrefix, "pre");
  EXPECT_EQ(r.connectTimeout, 5000ms);
  EXPECT_EQ(r.ioTimeout, 5000ms);
}

TEST_F(ConnectionClientTest, TheAsyncUploadRunsOffTheMainThreadAndFinishesOnIt) {
  LoopbackCollector server(LoopbackCollector::Reply::Line, "Received", kEnd);
  // Marks this thread as the main one, which the callback's isMainThread() is compared with.
  engine::Log::setMainThread();
  auto task = Client::uploadAsync(request(server.port()));
  bool continued = false, onMain = false;
  std::string response;
  // The callback writes to locals without a lock. That relies on it running inside drain() below,
  // on this same thread.
  task.onCompleted([&] {
    continued = true;
    onMain = engine::Log::isMainThread();
    response = task.result().response;
  });
  // A completion that never comes then fails at the assertion after the loop instead of hanging
  // the test.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!continued && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
    // No engine loop runs here, so the test has to empty the queue itself for the callback to be
    // called.
    engine::MainThreadQueue::main().drain(0.0);
  }
  ASSERT_TRUE(continued);
  EXPECT_TRUE(onMain);
  EXPECT_EQ(response, "Received");
}

}  // namespace
}  // namespace Vt::Essentials
