/*
 * Passes both overloads to the engine's atomic writer with file mode 0644; they differ only in
 * whether a rename step or a whole set of file calls can be substituted.
 */
#include "persistence/filesystem/durable_file.h"

#include <string_view>

namespace Vt::FileSystem {
namespace {
// Copies nothing, so the bytes must outlive the view; the explicit length keeps zero bytes intact.
std::string_view viewOf(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
}  // namespace

engine::AtomicWriteResult replaceFileDurably(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                             RenameStep rename) {
  return engine::writeFileAtomically(target, viewOf(bytes), 0644, rename);
}

engine::AtomicWriteResult replaceFileDurably(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                             engine::FileCalls& calls) {
  return engine::writeFileAtomically(target, viewOf(bytes), engine::AtomicWriteOptions{0644, &calls});
}

}  // namespace Vt::FileSystem
