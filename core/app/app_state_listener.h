// A component that takes part in pause, resume and quit: called in ascending order, and
// answering whether the application may quit now.
#pragma once
#include <cstdint>

namespace Vt::Essentials {

enum class ApplicationState : int { Pause = 0, UnPause = 1, Quit = 2 };

class IAppStateListener {
 public:
  virtual ~IAppStateListener() = default;
  virtual std::int32_t order() const = 0;
  // Only the answer to Quit counts (false: do not quit now).
  virtual bool applicationStateChange(ApplicationState state) = 0;
};

}  // namespace Vt::Essentials
