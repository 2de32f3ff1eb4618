// What scripted sequences need of the audio: sounds and custom music by audio item id. The
// audio subsystem installs its implementation; until then the instructions only log.
#pragma once
#include <string>

namespace Vt::GameSDK::InstructionMachine {

class IGameAudio {
 public:
  virtual ~IGameAudio() = default;
  // Plays the item in front of the listener.
  virtual void play(const std::string& itemId) = 0;
  // Stops every playing object of the item with its fade-out.
  virtual void stop(const std::string& itemId) = 0;
  // The custom music replaces the music of the current context until restored.
  virtual void playCustomMusic(const std::string& itemId) = 0;
  virtual void restoreMusic() = 0;
};

class GameAudio {
 public:
  [[nodiscard]] static IGameAudio* current() { return current_; }
  static void install(IGameAudio* audio) { current_ = audio; }

 private:
  static inline IGameAudio* current_ = nullptr;
};

}  // namespace Vt::GameSDK::InstructionMachine
