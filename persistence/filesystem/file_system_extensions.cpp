#include "persistence/filesystem/file_system_extensions.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/base/log.h"

namespace Vt::FileSystem {

engine::Task<CallResult> FileSystemExtensions::copyFileAsync(std::string source, std::string destination) {
  // Each awaited task is built first: temporaries inside a co_await expression are not safe here.
  auto reading = FileSystem::readAllBytes(source);
  std::shared_ptr<Response_Data> read = co_await reading;
  if (read->result() == CallResult::Error || !read->data()) co_return CallResult::Error;
  auto writing = FileSystem::writeAllBytes(destination, *read->data(), false);
  CallResult written = co_await writing;
  co_return written == CallResult::Error ? CallResult::Error : CallResult::Ok;
}

engine::Task<CallResult> FileSystemExtensions::moveFileAsync(std::string source, std::string destination) {
  auto test = FileSystem::exists(source);
  if (co_await test != CallResult::Ok) {
    engine::Log::error("[FileSystemExtensions]: Error moving file. The source does not exist: \"" + source + "\"");
    co_return CallResult::Error;
  }
  std::string reason = "the handler keeps no plain files";
  FileSystem* fs = FileSystem::doesSingletonInstanceExist(true) ? FileSystem::instance() : nullptr;
  if (fs && fs->implementation) {
    auto from = fs->implementation->resolvePath(source);
    auto to = fs->implementation->resolvePath(destination);
    if (!from || !to) co_return CallResult::Error;  // the handler logged the refused path
    std::error_code ec;
    std::filesystem::rename(*from, *to, ec);
    if (!ec) co_return CallResult::Ok;
    if (ec != std::errc::cross_device_link) {
      engine::Log::error("[FileSystemExtensions]: Error moving file \"" + source + "\" to \"" + destination +
                         "\": " + ec.message());
      co_return CallResult::Error;
    }
    reason = ec.message();
  }
  engine::Log::error("[FileSystemExtensions]: Error moving file. Using Read-Write approach. " + reason);
  auto copying = copyFileAsync(source, destination);
  if (co_await copying != CallResult::Ok) co_return CallResult::Error;
  auto deleting = FileSystem::deleteFile(source);
  co_return co_await deleting;
}

}  // namespace Vt::FileSystem
