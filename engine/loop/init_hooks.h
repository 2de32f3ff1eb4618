// Functions run by Engine::start before the first scene loads, in registration order.
#pragma once
#include <functional>

namespace engine {

class InitHooks {
 public:
  enum class When { BeforeSceneLoad, AfterSceneLoad };
  static void add(std::function<void()> fn, When when = When::BeforeSceneLoad);
  static void run(When when);
  static void clear();
};

}  // namespace engine
