// Temp folders and log capture for the asset and platform tests.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"

namespace testsupport {

// Each test gets a folder of its own and a fresh record of log lines. A derived fixture that
// overrides SetUp or TearDown has to call these two, or the folder and the listener are not set up
// or removed.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEchoToStderr(false);
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("engine-assets-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    // The listener keeps `this`, so it must be gone before the fixture is destroyed. TearDown
    // removes it first, which also leaves messages from the reset and the deletion out of
    // `lines_`.
    token_ = engine::Log::addListener([this](const std::string& text, const std::string&, engine::LogType type) {
      lines_.push_back({type, text});
    });
  }
  void TearDown() override {
    engine::Log::removeListener(token_);
    engine::StaticReset::resetAll();
    std::error_code ec;
    // Owner rights come back first, because entries cannot be deleted from a folder a test made
    // read-only. The error code keeps a failed cleanup from throwing.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
  }

  static void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> filesIn(const std::filesystem::path& folder) const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order, so sorting makes the result comparable with a
    // literal list.
    std::sort(out.begin(), out.end());
    return out;
  }
  int countLogs(engine::LogType type, const std::string& part = {}) const {
    int n = 0;
    for (const auto& [t, text] : lines_)
      if (t == type && text.find(part) != std::string::npos) ++n;
    return n;
  }
  bool anyLogContains(const std::string& part) const {
    for (const auto& [t, text] : lines_)
      if (text.find(part) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path dir_;
  std::vector<std::pair<engine::LogType, std::string>> lines_;
  int token_ = 0;
};

}  // namespace testsupport
