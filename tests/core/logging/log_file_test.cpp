/*
 * Checks how engine log messages reach a log file on disk and how the log of the run before is
 * kept beside it. HostSendLogBoot::onLoad carries the old current log over to the previous one and
 * installs a HostSendLogLogger. From then on, each message sent through engine::Log is formatted,
 * held in memory and written by HostSendLogSaver. The boot class and the saver keep static state,
 * so a second start inside one test has to shut down and reset them first. Most checks compare
 * exact bytes, including the mixed line endings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/logging/host_send_log_logger.h"
#include "core/logging/host_send_log_saver.h"
#include "engine/base/log.h"
#include "engine/loop/application.h"
#include "engine/testing/engine_test.h"

namespace Vt::Essentials {
namespace {

namespace fs = std::filesystem;
// Expected once, at the very start of a log; later appends do not repeat it.
const std::string kBom = "\xEF\xBB\xBF";

// Binary mode keeps CR LF as it is on disk. A file that can't be opened reads as an empty string.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates the folder if needed and replaces any content the file had. The temporary stream is
// closed at the end of the statement, so the bytes can be read at once.
void writeAll(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

class LogFileTest : public engine::testing::EngineTest {
 protected:
  fs::path current() const { return dataDir() / "temp" / "Current_Output_Log.txt"; }
  fs::path previous() const { return dataDir() / "temp" / "Previous_Output_Log.txt"; }
  // What a fresh process does before its first scene.
  void bootFreshProcess() {
    // The order matters: onLoad keeps a logger that is already installed, so without the shutdown
    // it would not act as a new start.
    HostSendLogBoot::shutdown();
    HostSendLogSaver::resetStatics();
    HostSendLogBoot::onLoad();
  }
};

TEST_F(LogFileTest, FirstStartMakesBothFilesEmptyThenTheFirstLineReplacesTheCurrentLog) {
  HostSendLogBoot::onLoad();
  ASSERT_TRUE(fs::is_directory(dataDir() / "temp"));
  EXPECT_EQ(readAll(current()), "");
  EXPECT_EQ(readAll(previous()), "");

  engine::Log::info("[Game] first");
  EXPECT_EQ(readAll(current()), kBom + "[Game] first\n");
  engine::Log::info("[Game] second");
  EXPECT_EQ(readAll(current()), kBom + "[Game] first\n[Game] second\n");
  EXPECT_EQ(readAll(previous()), "");
}

TEST_F(LogFileTest, SecondStartKeepsTheFirstRunExactlyAndStartsAFreshCurrentLog) {
  HostSendLogBoot::onLoad();
  engine::Log::info("run one");
  engine::Log::warning("careful");
  const std::string firstRun = readAll(current());
  // A warning is written with a stack trace block. The trace is empty here, so the line feed that
  // ends the message follows directly on the last CR LF.
  ASSERT_EQ(firstRun, kBom + "run one\nWarning: careful\r\nStacktrace:\r\n\n");

  bootFreshProcess();
  EXPECT_EQ(readAll(previous()), firstRun);
  EXPECT_EQ(readAll(current()), firstRun) << "the current log is replaced only by the first new line";
  engine::Log::info("run two");
  EXPECT_EQ(readAll(current()), kBom + "run two\n");
  EXPECT_EQ(readAll(previous()), firstRun);
}

TEST_F(LogFileTest, EachLogTypeIsWrittenInItsOwnForm) {
  HostSendLogBoot::onLoad();
  // Plain and assertion messages take one line each; errors and exceptions, like warnings, add the
  // stack trace block.
  engine::Log::info("plain");
  engine::Log::assertion("checked");
  engine::Log::error("broken");
  engine::Log::write(engine::LogType::Exception, "IOError: disk");
  EXPECT_EQ(readAll(current()), kBom +
                                    "plain\n"
                                    "Assert: checked\n"
                                    "Error: broken\r\nStacktrace:\r\n\n"
                                    "Exception: IOError: disk\r\nStacktrace:\r\n\n");
}

TEST_F(LogFileTest, PreparedMessageCarriesTheStackTrace) {
  HostSendLogLogger::LogMessage m;
  m.buildLogMessage("bad", "at Foo()", engine::LogType::Error);
  EXPECT_EQ(m.toString(), "Error: bad\r\nStacktrace:\r\nat Foo()");
  // The same object is used again on purpose: a type outside the enum leaves the text of the
  // earlier call in place.
  m.buildLogMessage("odd", "", static_cast<engine::LogType>(9));
  EXPECT_EQ(m.toString(), "Error: bad\r\nStacktrace:\r\nat Foo()") << "an unknown type keeps the old text";
}

TEST_F(LogFileTest, UnwritableFolderGivesOneWarningPerMessageAndNoCascade) {
  // "temp" is a file, so neither the folder nor the logs can be made.
  std::ofstream(dataDir() / "temp") << "x";
  HostSendLogBoot::onLoad();
  ASSERT_NE(HostSendLogBoot::logger(), nullptr);
  // The warning is itself a log message and comes back to the logger. A count of one shows that it
  // does not set off another failed write and another warning.
  EXPECT_EQ(log().count("[HostSendLogSaver]", engine::LogType::Warning), 1) << log().dump();

  log().clear();
  engine::Log::info("one");
  engine::Log::info("two");
  EXPECT_EQ(log().count("[HostSendLogSaver]", engine::LogType::Warning), 2) << log().dump();
  EXPECT_FALSE(HostSendLogSaver::dontWriteToFile()) << "the next message tries again";

  // Once the folder is usable the log goes on.
  fs::remove(dataDir() / "temp");
  fs::create_directories(dataDir() / "temp");
  engine::Log::info("three");
  // The log starts anew with its byte order mark. The messages "one" and "two", which failed to be
  // written, are not made up for.
  EXPECT_EQ(readAll(current()), kBom + "three\n");
}

TEST_F(LogFileTest, LinksPlantedAtTheLogFilesAreNeitherWrittenThroughNorCopied) {
  // Lies beside the data folder, not in it, and carries its name so that tests with different data
  // folders do not collide. It must be removed by hand at the end.
  const fs::path outside = dataDir().parent_path() / ("outside-of-" + dataDir().filename().string());
  fs::create_directories(outside);
  writeAll(outside / "secret", "not yours");
  writeAll(outside / "other", "not yours either");
  fs::create_directories(dataDir() / "temp");
  fs::create_symlink(outside / "secret", current());
  fs::create_symlink(outside / "other", previous());

  HostSendLogBoot::onLoad();
  engine::Log::info("first");
  engine::Log::info("second");
  EXPECT_EQ(readAll(outside / "secret"), "not yours");
  EXPECT_EQ(readAll(outside / "other"), "not yours either");
  // The link has been replaced by a regular file, so the appends that follow go to the data
  // folder.
  EXPECT_FALSE(fs::is_symlink(current()));
  EXPECT_EQ(readAll(current()), kBom + "first\nsecond\n");
  // The linked file's content never reaches the previous log (which an upload sends).
  EXPECT_EQ(readAll(previous()).find("not yours"), std::string::npos);

  // A link planted while the game runs stops the appends instead of redirecting them.
  fs::remove(current());
  // Replaces the regular log with a link in the middle of a run, after the writer has already
  // started on it.
  fs::create_symlink(outside / "secret", current());
  log().clear();
  engine::Log::info("third");
  EXPECT_EQ(readAll(outside / "secret"), "not yours");
  EXPECT_EQ(log().count("[HostSendLogSaver]", engine::LogType::Warning), 1) << log().dump();
  fs::remove_all(outside);
}

// "temp" itself as a link once sent every log write outside the data folder (replacing the file
// there): the folder is opened without following it, so nothing is written through it.
TEST_F(LogFileTest, ALinkAtTheLogFolderIsNotWrittenThrough) {
  const fs::path outside = dataDir().parent_path() / ("outside-temp-of-" + dataDir().filename().string());
  fs::create_directories(outside);
  writeAll(outside / "Current_Output_Log.txt", "not yours");
  // Set explicitly so that the check below would notice if opening or replacing the log changed
  // the permissions of the target.
  fs::permissions(outside / "Current_Output_Log.txt", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(outside, dataDir() / "temp");

  HostSendLogBoot::onLoad();
  engine::Log::info("first");
  EXPECT_EQ(readAll(outside / "Current_Output_Log.txt"), "not yours");
  EXPECT_FALSE(fs::exists(outside / "Previous_Output_Log.txt"));
  EXPECT_EQ(fs::status(outside / "Current_Output_Log.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(fs::is_symlink(dataDir() / "temp"));
  EXPECT_GE(log().count("it is not a folder", engine::LogType::Warning), 1) << log().dump();
  // Removes only the link; its target is removed on the next line.
  fs::remove(dataDir() / "temp");
  fs::remove_all(outside);
}

// A 1 GiB log was copied whole to the previous log: only the last part (whole lines) is carried
// over, and a run's own log stops at the same bound with a last line saying so.
TEST_F(LogFileTest, TheLogIsBoundedWhenCarriedOverAndWhileWritten) {
  fs::create_directories(current().parent_path());
  {
    std::ofstream out(current(), std::ios::binary);
    out << "the oldest line\n";
  }
  // Extends the file with zero bytes to 1 GiB, which puts the oldest line far outside the part
  // that is carried over. The line feed added next ends this run, so the newest line stands whole.
  fs::resize_file(current(), std::uintmax_t{1} << 30);
  {
    std::ofstream out(current(), std::ios::binary | std::ios::app);
    out << "\nthe newest line\n";
  }
  HostSendLogBoot::onLoad();
  EXPECT_LE(fs::file_size(previous()), HostSendLogSaver::kMaxLogBytes);
  const std::string carried = readAll(previous());
  EXPECT_EQ(carried.find("the oldest line"), std::string::npos);
  // "the newest line" has 15 characters, and its line feed makes 16.
  EXPECT_EQ(carried.substr(carried.size() - 16), "the newest line\n");
  fs::remove(previous());

  const std::string line(64 * 1024, 'x');
  // The division drops less than one line and 4 are added, so the total passes the bound by more
  // than three lines.
  const std::size_t lines = HostSendLogSaver::kMaxLogBytes / line.size() + 4;
  for (std::size_t i = 0; i < lines; ++i) engine::Log::info(line);
  engine::Log::info("after the bound");
  // The extra 200 bytes leave room for the closing notice.
  EXPECT_LE(fs::file_size(current()), HostSendLogSaver::kMaxLogBytes + 200);
  const std::string written = readAll(current());
  EXPECT_NE(written.find("[HostSendLogSaver] The log file reached"), std::string::npos);
  EXPECT_EQ(written.find("after the bound"), std::string::npos);
}

TEST_F(LogFileTest, PreviousLogIsSplitAtEveryKindOfLineBreak) {
  // Holds CR LF, a lone CR, a single LF and an empty line. The byte order mark must not end up in
  // "a", and "d" counts although no break follows it.
  writeAll(current(), kBom + "a\r\nb\rc\n\nd");
  HostSendLogBoot::onLoad();
  EXPECT_EQ(HostSendLogSaver::getPreviousLog(), (std::vector<std::string>{"a", "b", "c", "", "d"}));

  HostSendLogLogger* logger = HostSendLogBoot::logger();
  logger->preparePreviousLog();
  ASSERT_EQ(logger->previousLogMessages().size(), 5u);
  // Every line becomes a message of its own with the plain type, even the empty one at index 3.
  EXPECT_EQ(logger->previousLogMessages()[3].type, engine::LogType::Log);
  EXPECT_EQ(logger->previousLogMessages()[4]._condition, "d");
}

TEST_F(LogFileTest, MissingPreviousLogFailsToTheCaller) {
  // Nothing has been started here, so no previous log was created; reading it throws and does not
  // return an empty list.
  HostSendLogSaver::setPaths((dataDir() / "nowhere").string());
  EXPECT_THROW(HostSendLogSaver::getPreviousLog(), engine::IOError);
}

TEST_F(LogFileTest, MemoryKeepsTheNewestMessagesWhileTheFileKeepsAll) {
  HostSendLogBoot::onLoad();
  HostSendLogLogger* logger = HostSendLogBoot::logger();
  // Five more than memory holds, so m0 to m4 are dropped and m5 is the oldest one left.
  const std::size_t total = HostSendLogLogger::kMaxMessages + 5;
  for (std::size_t i = 0; i < total; ++i) engine::Log::info(std::string("m").append(std::to_string(i)));
  ASSERT_EQ(logger->logMessages().size(), HostSendLogLogger::kMaxMessages);
  EXPECT_EQ(logger->logMessages().front()._condition, "m5");
  EXPECT_EQ(logger->logMessages().back()._condition, "m" + std::to_string(total - 1));
  // One entry per message also shows that the final line feed does not add an empty line.
  EXPECT_EQ(HostSendLogSaver::splitLines(readAll(current())).size(), total);
}

TEST_F(LogFileTest, GetLogConcatenatesThePreparedMessages) {
  HostSendLogBoot::onLoad();
  engine::Log::info("a");
  engine::Log::assertion("b");
  // The messages are joined without any separator.
  EXPECT_EQ(HostSendLogBoot::logger()->getLog(), "aAssert: b");
}

TEST_F(LogFileTest, TheStartHookInstallsTheWriterOnceBeforeTheFirstScene) {
  HostSendLogBoot::install();
  bool sceneSawLogger = false;
  // The lambda runs while the scene is built, so it sees whether the logger was there before the
  // scene.
  app().scenes().add("Start", 0, [&](engine::SceneBuilder&) { sceneSawLogger = HostSendLogBoot::logger() != nullptr; });
  app().start();
  EXPECT_TRUE(sceneSawLogger);
  HostSendLogLogger* first = HostSendLogBoot::logger();
  // A second load must keep the same logger; the file check below would show each message twice if
  // another one were added.
  HostSendLogBoot::onLoad();
  EXPECT_EQ(HostSendLogBoot::logger(), first);
  engine::Log::info("[Game] started");
  app().step(3);
  engine::Log::error("[Game] stopped");
  EXPECT_EQ(readAll(current()), kBom + "[Game] started\nError: [Game] stopped\r\nStacktrace:\r\n\n");
}

}  // namespace
}  // namespace Vt::Essentials
