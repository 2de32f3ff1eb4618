#include "persistence/filesystem/durable_file.h"

#include <string_view>

namespace Vt::FileSystem {

engine::AtomicWriteResult replaceFileDurably(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                             RenameStep rename) {
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return engine::writeFileAtomically(target, view, 0644, rename);
}

}  // namespace Vt::FileSystem
