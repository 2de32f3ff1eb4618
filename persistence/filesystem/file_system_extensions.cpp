#include "persistence/filesystem/file_system_extensions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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

namespace {

constexpr int kMaxAsideNames = 1000;

std::string asideName(const std::string& destination, int i) {
  return i == 1 ? destination : destination + "." + std::to_string(i);
}

}  // namespace

engine::Task<std::optional<std::string>> FileSystemExtensions::moveAsideAsync(std::string source,
                                                                             std::string destination) {
  namespace fs = std::filesystem;
  FileSystem* facade = FileSystem::doesSingletonInstanceExist(true) ? FileSystem::instance() : nullptr;
  auto handler = facade ? facade->implementation : nullptr;
  // The name itself, never what a link there leads to: the folder is resolved and checked, the
  // last part is taken as it stands, so a planted link is moved and its target left alone.
  std::optional<fs::path> from;
  if (handler) {
    const fs::path given(source);
    if (given.has_filename() && given.filename() != "." && given.filename() != "..")
      if (auto folder = handler->resolvePath(given.has_parent_path() ? given.parent_path().string() : "."))
        from = *folder / given.filename();
  }
  if (handler && from) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(*from, ec))) {
      engine::Log::error("[FileSystemExtensions]: Error moving aside. The source does not exist: \"" + source + "\"");
      co_return std::nullopt;
    }
    for (int i = 1; i <= kMaxAsideNames; ++i) {
      const std::string name = asideName(destination, i);
      const std::optional<fs::path> to = handler->resolvePath(name);
      if (!to) co_return std::nullopt;  // the handler logged the refused path
      // The kernel refuses to replace: two kept copies never overwrite each other.
      if (::renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_NOREPLACE) == 0) co_return name;
      if (errno == EEXIST) continue;
      if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the no-replace flag: test first, then rename.
        if (fs::exists(fs::symlink_status(*to, ec))) continue;
        if (::rename(from->c_str(), to->c_str()) == 0) co_return name;
      }
      engine::Log::error("[FileSystemExtensions]: Error moving \"" + source + "\" aside to \"" + name +
                         "\": " + std::strerror(errno));
      co_return std::nullopt;
    }
    engine::Log::error("[FileSystemExtensions]: Error moving \"" + source + "\" aside: every name is taken");
    co_return std::nullopt;
  }
  if (handler && !from) co_return std::nullopt;  // refused and logged by the handler
  // A handler without plain files: only files can be moved, by the facade's own operations.
  for (int i = 1; i <= kMaxAsideNames; ++i) {
    const std::string name = asideName(destination, i);
    auto test = FileSystem::exists(name);
    if (co_await test == CallResult::Ok) continue;
    auto moving = moveFileAsync(source, name);
    if (co_await moving == CallResult::Ok) co_return name;
    co_return std::nullopt;
  }
  co_return std::nullopt;
}

}  // namespace Vt::FileSystem
