// GoogleTest fixture for engine and game tests: a fresh HeadlessApp per test in its own
// temporary data folder, process-wide statics reset before and after, and a log capture.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/drivers/headless_app.h"
#include "engine/testing/support/log_capture.h"

namespace engine::testing {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Override to change frame time, fixed delta or rendering.
  virtual HeadlessConfig config() const { return {}; }

  HeadlessApp& app() { return *app_; }
  Engine& engine() { return app_->engine(); }
  LogCapture& log() { return *log_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  // Registers an empty scene "TestScene" at build index 0 when none is there, then starts.
  void startEmpty();
  void step(int frames = 1) { app_->step(frames); }
  // Throws away the app and makes a fresh one (same data folder), e.g. to test a restart.
  void restartApp();

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<LogCapture> log_;
  std::unique_ptr<HeadlessApp> app_;
};

}  // namespace engine::testing
