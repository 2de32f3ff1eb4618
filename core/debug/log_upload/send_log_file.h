// One file the debug-log upload sends: its full path, whether the device header goes in
// front of its bytes, and the file-name prefix line the collecting server files it under.
#pragma once
#include <string>
#include <utility>

namespace Vt::Essentials {

struct SendLogFile {
  std::string name;
  bool appendUTF8HeaderToFile = false;
  std::string serverFilenamePrefix;

  SendLogFile() = default;
  explicit SendLogFile(std::string fileName) : name(std::move(fileName)) {}
  SendLogFile(std::string fileName, bool header, std::string prefix)
      : name(std::move(fileName)), appendUTF8HeaderToFile(header), serverFilenamePrefix(std::move(prefix)) {}
};

}  // namespace Vt::Essentials
