// Restarts the game without ending the process: destroys every loaded object except the
// games-service plugin's receiver, waits for the singleton systems to shut down and loads
// the start scene again.
#pragma once
#include <string>

#include "engine/async/task.h"

namespace Vt::Essentials {

class AppRestarter {
 public:
  // Starts a restart unless one is running; the work goes on over the next frames.
  static void restart(float delay);
  static bool restarting();

  // Root name of the object the games-service plugin keeps for the whole process.
  static const std::string& gamesServiceRootName();
  static void setGamesServiceRootName(std::string name);

  static void resetStatics();

 private:
  static engine::Task<void> destroySequence(float delay);
};

}  // namespace Vt::Essentials
