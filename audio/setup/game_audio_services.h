// The game's audio set-up: the persistent audio service (controller with the content's item
// table, listener, pooled audio-object template, music director, option volumes, the bridge
// to scripted sequences and the simulation), the level's sound control, and the sounds the
// actor templates carry.
#pragma once
#include <string>

#include "engine/core/host_behaviour.h"
#include "levels/instruction_machine/handlers/game_audio.h"

namespace engine {
class SceneBuilder;
class SceneObject;
class TemplateRegistry;
}

namespace Vt::GameSDK::Audio {

// Builds the audio service into a template root; the table is read from
// "<data>/audio/audio_items.txt" (faults are logged with file, line and column).
void buildAudioServiceTemplate(engine::SceneObject& root);
// The level's sound control: the simulation categories follow the run, the ambience plays,
// and breaking links are heard.
void buildLevelAudio(engine::SceneBuilder& b, engine::SceneObject& levelRoot);
// Adds the sound components to the actor and effect templates.
void extendTemplates(engine::TemplateRegistry& templates);
// The button's click sound.
void addButtonSound(engine::SceneObject& button);
// A sound for every change of the named binding (a selection).
void addBindingSound(engine::SceneObject& o, const std::string& bindingName, const std::string& audioId);

// Carries scripted sequences' and the simulation's calls to the audio controller while it lives.
class GameAudioBridge : public engine::HostBehaviour, public InstructionMachine::IGameAudio {
  ENGINE_TYPE(GameAudioBridge, "Vt.GameSDK.Audio.GameAudioBridge", engine::HostBehaviour)

 public:
  GameAudioBridge() = default;
  GameAudioBridge(const GameAudioBridge& o) : HostBehaviour(o) {}
  void play(const std::string& itemId) override;
  void stop(const std::string& itemId) override;
  void playCustomMusic(const std::string& itemId) override;
  void restoreMusic() override;

 protected:
  void onCreate() override;
  void onDestroy() override;
};

}  // namespace Vt::GameSDK::Audio
