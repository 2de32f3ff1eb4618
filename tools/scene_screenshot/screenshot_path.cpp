/*
 * Turns a folder and a picture name into one path directly inside that folder, or returns none and
 * sets the reason. The folder is resolved first, then the name is judged as text, and last the
 * joined path is checked on disk. Nothing is created or written here.
 */
#include "tools/scene_screenshot/screenshot_path.h"

namespace Vt::GameSDK::Authoring {

namespace fs = std::filesystem;

std::optional<fs::path> screenshotPathInside(const std::string& folder, const std::string& name, std::string& why) {
  std::error_code ec;
  const fs::path base = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(base, ec)) {
    why = "the output folder \"" + folder + "\" does not exist";
    return std::nullopt;
  }
  const fs::path file(name);
  if (name.empty() || file.has_parent_path() || file.is_absolute() || name == "." || name == "..") {
    why = "\"" + name + "\" is not a plain file name inside the output folder";
    return std::nullopt;
  }
  if (file.extension() != ".png") {
    why = "\"" + name + "\" must end in .png";
    return std::nullopt;
  }
  const fs::path target = base / file;
  // A link at the name could point anywhere (even a dangling one would be followed on write).
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    why = "\"" + name + "\" is a link; the tool writes only plain files";
    return std::nullopt;
  }
  return target;
}

}  // namespace Vt::GameSDK::Authoring
