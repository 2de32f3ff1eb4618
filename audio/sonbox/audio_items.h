// The audio package's data: categories (a tree by parent name, volumes multiplying down it),
// items addressed by id, and their sub-items (a clip or a reference to another item).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/sonbox/audio_fader.h"
#include "engine/audio/audio_clip.h"

namespace engine {
class SceneObject;
}
namespace engine::audio {
class AudioMixerGroup;
class AudioListener;
}

namespace Vt::Sonbox {

inline constexpr const char* SONBOX_VERSION = "10.2";

class AudioController;
class AudioCategory;
class AudioItem;

enum class AudioChannelType { Default = 0, Music = 1, Ambience = 2 };
enum class AudioSubItemType { Clip = 0, Item = 1 };
enum class AudioPickSubItemMode {
  Disabled = 0,
  Random = 1,
  RandomNotSameTwice = 2,
  Sequence = 3,
  SequenceWithRandomStart = 4,
  AllSimultaneously = 5,
  TwoSimultaneously = 6,
  StartLoopSequenceWithFirst = 7,
  RandomNotSameTwiceOddsEvens = 8,
};

class AudioSubItem {
 public:
  AudioSubItemType SubItemType = AudioSubItemType::Clip;
  float Probability = 1.0f;
  bool DisableOtherSubitems = false;
  std::string ItemModeAudioID;
  std::shared_ptr<engine::audio::AudioClip> Clip;
  float Volume = 1.0f;
  float PitchShift = 0.0f;  // semitones
  float Pan2D = 0.0f;
  float Delay = 0.0f;
  float RandomPitch = 0.0f;
  float RandomVolume = 0.0f;
  float RandomDelay = 0.0f;
  float ClipStopTime = 0.0f;
  float ClipStartTime = 0.0f;
  float FadeIn = 0.0f;
  float FadeOut = 0.0f;
  bool RandomStartPosition = false;

  float _summedProbability = -1.0f;
  int _subItemID = 0;
  AudioItem* _item = nullptr;

  // "AudioObject:" + the clip's name, the name of an object playing it: made when the item
  // table is built (again only if the clip was swapped), not per play.
  const std::string& objectName();

  [[nodiscard]] bool isValid() const {
    return SubItemType == AudioSubItemType::Clip ? Clip != nullptr : !ItemModeAudioID.empty();
  }
  [[nodiscard]] std::string toString() const;

 private:
  std::string objectName_;
  const engine::audio::AudioClip* objectNameClip_ = nullptr;
};

class AudioItem {
 public:
  enum class LoopMode { DoNotLoop = 0, LoopSubitem = 1, LoopSequence = 2, PlaySequenceAndLoopLast = 4, IntroLoopOutroSequence = 5 };

  std::string Name;
  LoopMode Loop = LoopMode::DoNotLoop;
  int loopSequenceCount = 0;
  float loopSequenceOverlap = 0.0f;
  float loopSequenceRandomDelay = 0.0f;
  float loopSequenceRandomPitch = 0.0f;
  float loopSequenceRandomVolume = 0.0f;
  bool DestroyOnLoad = true;
  float Volume = 1.0f;
  AudioPickSubItemMode SubItemPickMode = AudioPickSubItemMode::RandomNotSameTwice;
  float MinTimeBetweenPlayCalls = 0.1f;
  int MaxInstanceCount = 0;
  float Delay = 0.0f;
  float PitchShift = 0.0f;
  float RandomVolume = 0.0f;
  float RandomPitch = 0.0f;
  float RandomDelay = 0.0f;
  bool overrideAudioSourceSettings = false;
  float audioSource_MinDistance = 1.0f;
  float audioSource_MaxDistance = 500.0f;
  float spatialBlend = 0.0f;
  std::vector<AudioSubItem> subItems;

  int _lastChosen = -1;
  double _lastPlayedTime = -1.0;
  AudioCategory* _category = nullptr;

  void ResetSequence() { _lastChosen = -1; }
  // Retired loop value 3 read from old data becomes LoopSequence.
  static LoopMode loopModeFromValue(int value);
  void normalizeSubItems();
};

class AudioCategory {
 public:
  std::string Name;
  std::string _parentCategoryName;
  AudioController* audioController = nullptr;
  engine::SceneObject* AudioObjectPrefab = nullptr;
  std::vector<std::unique_ptr<AudioItem>> AudioItems;
  engine::audio::AudioMixerGroup* audioMixerGroup = nullptr;

  AudioCategory* parentCategory();
  void setParentCategory(AudioCategory* parent);
  [[nodiscard]] float Volume() const { return volume_; }
  void setVolume(float v);
  // Fader value now × own volume × the parent's total.
  [[nodiscard]] float VolumeTotal();
  AudioFader& fader() { return fader_; }
  engine::SceneObject* GetAudioObjectPrefab();
  engine::audio::AudioMixerGroup* GetAudioMixerGroup();
  // This category or an ancestor is named `name`.
  bool isOrDescendsFrom(const std::string& name);

 private:
  AudioCategory* parent_ = nullptr;
  bool parentResolved_ = false;
  float volume_ = 1.0f;
  AudioFader fader_;
};

}  // namespace Vt::Sonbox
