// Finds the game's read-only content folder in a fixed list of known places, never by walking
// up from the executable (a folder named "content" above a shared folder is anyone's).
#pragma once
#include <string>
#include <vector>

namespace engine {

// Where to look, in this order: the command line's folder, the environment's, the install
// layout beside the executable ("<exe>/../share/<shareName>/content"), then the build tree
// recorded when the game was configured. An empty place is skipped.
struct ContentSearch {
  std::string commandLineDir;
  std::string environmentDir;
  std::string executablePath;
  std::string shareName;
  std::string buildTreeDir;
  // Files every complete content folder has, relative to it.
  std::vector<std::string> requiredFiles;
};

struct ContentPlace {
  std::string origin;  // "--content-dir", "GAME_CONTENT_DIR", "install", "build tree"
  std::string dir;
  std::string problem;  // empty for the place that was taken
};

struct ContentLocation {
  std::string dir;                  // empty when no place holds complete content
  std::vector<ContentPlace> looked;  // every place looked at, in order

  [[nodiscard]] bool found() const { return !dir.empty(); }
  // One line naming every place looked at and what was wrong with it.
  [[nodiscard]] std::string describeFailure() const;
};

// A folder given on the command line or in the environment is the player's choice: when it is
// missing or incomplete the search stops there rather than taking another folder unasked.
[[nodiscard]] ContentLocation locateContent(const ContentSearch& search);

// The running program's own file (from /proc/self/exe), else `fallback` made absolute.
[[nodiscard]] std::string currentExecutablePath(const std::string& fallback);

}  // namespace engine
