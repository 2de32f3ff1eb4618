// Test support for the file-system facade: an engine with the save-data types and a facade
// object whose handler the test chooses, plus a way to run an awaitable to its end.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"
#include "persistence/filesystem/file_system.h"
#include "persistence/filesystem/quern_file_system_handler.h"
#include "persistence/persistence_types.h"

namespace fstest {

using Vt::FileSystem::CallResult;
using Vt::FileSystem::FileSystem;

inline std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

inline std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void putFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class FileSystemTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    Vt::GameSDK::registerPersistenceTypes(app().types());
    startEmpty();
  }

  // A facade with the handler; started at once unless `initializeOnAwake` is false.
  FileSystem& makeFacade(std::shared_ptr<Vt::FileSystem::FileSystemImplementationBase> handler,
                         bool initializeOnAwake = true) {
    auto& o = engine::SceneObject::create("FileSystem");
    o.setActive(false);
    auto& fs = o.addComponent<FileSystem>();
    fs.implementation = std::move(handler);
    fs.initializeOnAwake = initializeOnAwake;
    o.setActive(true);
    step();
    return fs;
  }
  FileSystem& makeLocalFacade() { return makeFacade(std::make_shared<Vt::FileSystem::QuernFileSystemHandler>()); }

  // Steps frames until the task has ended (or the frame budget is used up).
  template <class T>
  T finish(engine::Task<T> task, int frames = 200) {
    for (int i = 0; i < frames && !task.isCompleted(); ++i) step();
    EXPECT_TRUE(task.isCompleted()) << "the awaitable did not end";
    return task.result();
  }
};

}  // namespace fstest
