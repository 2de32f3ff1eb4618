// Named parameters ("/name:value", "-name=value") and plain arguments of a command line;
// the first word (the program's path) is never inspected.
#pragma once
#include <string>
#include <vector>

namespace Vt::Essentials {

class CommandLineHelper {
 public:
  static const std::vector<std::string>& commandLineArgs();
  static void setCommandLineArgs(std::vector<std::string> args);

  static bool exists(const std::string& paramName);
  static bool getParam(const std::string& paramName, std::string& value);
  static bool getParam(const std::string& paramName, int& value);
  static bool getParam(const std::string& paramName, float& value);
  static int getArgumentCount();
  static bool getArgument(int index, std::string& value);
};

}  // namespace Vt::Essentials
