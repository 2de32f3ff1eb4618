/*
 * Surrounds a test with fresh state: statics, temporary folder, log capture and app, made in that
 * order. The capture outlives the app, so it is still listening while the app shuts down.
 */
#include "engine/testing/engine_test.h"

#include <cstdlib>
#include <system_error>

#include "engine/base/static_reset.h"
#include "engine/loop/application.h"
#include "engine/loop/init_hooks.h"

namespace engine::testing {

void EngineTest::SetUp() {
  StaticReset::resetAll();
  Log::setEchoFilter(LogType::Warning);
  // mkdtemp() writes the final name over the six X characters, so it needs a writable buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / "engine-test-XXXXXX").string();
  if (char* made = ::mkdtemp(pattern.data()))
    dataDir_ = made;
  else
    FAIL() << "could not make a temporary folder";
  log_ = std::make_unique<LogCapture>();
  HeadlessConfig c = config();
  c.dataRoot = dataDir_.string();
  app_ = std::make_unique<HeadlessApp>(c);
}

void EngineTest::TearDown() {
  app_.reset();
  log_.reset();
  StaticReset::resetAll();
  InitHooks::clear();
  std::error_code ec;
  if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
}

void EngineTest::startEmpty() {
  if (!app_->scenes().find(0)) app_->scenes().add("TestScene", 0, [](SceneBuilder&) {});
  app_->start();
}

void EngineTest::restartApp() {
  // Copied before the old app goes, which happens before the new one is made.
  HeadlessConfig c = app_->config();
  app_.reset();
  app_ = std::make_unique<HeadlessApp>(c);
}

}  // namespace engine::testing
