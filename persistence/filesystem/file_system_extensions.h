// Two compound file operations built on the facade: copy and move.
#pragma once
#include <optional>
#include <string>

#include "engine/async/task.h"
#include "persistence/filesystem/file_system.h"

namespace Vt::FileSystem {

class FileSystemExtensions {
 public:
  // Read the source, write the destination; Error when either fails.
  static engine::Task<CallResult> copyFileAsync(std::string source, std::string destination);
  // Renames within the handler's folders (replacing the destination atomically); a missing
  // source is an Error that leaves the destination alone. Falls back to copy and delete
  // only when the rename cannot cross devices or the handler keeps no plain files.
  static engine::Task<CallResult> moveFileAsync(std::string source, std::string destination);
  // Moves whatever is at `source` (a file, a folder, a FIFO) to the first free name of
  // `destination`, "<destination>.2", "<destination>.3", ..., never replacing anything there.
  // The name it got, or none (logged) when it could not be moved.
  static engine::Task<std::optional<std::string>> moveAsideAsync(std::string source, std::string destination);
};

}  // namespace Vt::FileSystem
