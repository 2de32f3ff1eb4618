/*
 * Prepares items for picking and answers questions that depend on the category tree. Parents are
 * stored by name and resolved to pointers on first use; volume, prefab, mixer group and ancestry
 * lookups then climb that chain.
 */
#include "audio/sonbox/audio_items.h"

#include "audio/sonbox/audio_controller.h"
#include "engine/base/log.h"

namespace Vt::Sonbox {

std::string AudioSubItem::toString() const {
  if (SubItemType == AudioSubItemType::Item) return "ITEM: " + ItemModeAudioID;
  return "CLIP: " + (Clip ? Clip->name() : std::string());
}

AudioItem::LoopMode AudioItem::loopModeFromValue(int value) {
  switch (value) {
    case 1: return LoopMode::LoopSubitem;
    case 2:
    case 3: return LoopMode::LoopSequence;
    case 4: return LoopMode::PlaySequenceAndLoopLast;
    case 5: return LoopMode::IntroLoopOutroSequence;
    default: return LoopMode::DoNotLoop;
  }
}

const std::string& AudioSubItem::objectName() {
  if (objectNameClip_ != Clip.get()) {
    objectName_ = Clip ? "AudioObject:" + Clip->name() : std::string();
    objectNameClip_ = Clip.get();
  }
  return objectName_;
}

// Turns probabilities into running totals: 1, 1 and 2 become 0.25, 0.5 and 1.0. Once any valid
// sub-item has DisableOtherSubitems, only such sub-items add to the total; other valid ones repeat
// the previous total and so get a range of zero width.
void AudioItem::normalizeSubItems() {
  bool anyExclusive = false;
  for (const AudioSubItem& s : subItems)
    if (s.isValid() && s.DisableOtherSubitems) anyExclusive = true;
  auto takesPart = [&](const AudioSubItem& s) { return s.isValid() && (!anyExclusive || s.DisableOtherSubitems); };
  float sum = 0.0f;
  for (std::size_t i = 0; i < subItems.size(); ++i) {
    subItems[i]._item = this;
    subItems[i]._subItemID = static_cast<int>(i);
    (void)subItems[i].objectName();
    if (takesPart(subItems[i])) sum += subItems[i].Probability;
  }
  // Without any positive weight the totals keep their earlier values, which avoids a division by
  // zero.
  if (sum <= 0.0f) return;
  float running = 0.0f;
  for (AudioSubItem& s : subItems) {
    if (takesPart(s)) running += s.Probability / sum;
    if (s.isValid()) s._summedProbability = running;
  }
}

AudioCategory* AudioCategory::parentCategory() {
  if (_parentCategoryName.empty()) return nullptr;
  if (parentResolved_) return parent_;
  // This failure is not remembered, so the lookup works once a controller has been set.
  if (!audioController) {
    engine::Log::warning("_audioController == null");
    return nullptr;
  }
  // Set before the search, so a name that matches nothing is remembered as "no parent" and not
  // searched for again.
  parentResolved_ = true;
  parent_ = nullptr;
  for (auto& c : audioController->AudioCategories)
    if (c->Name == _parentCategoryName) {
      parent_ = c.get();
      break;
    }
  // A category cannot be its own ancestor.
  for (AudioCategory* p = parent_; p; p = p->parent_)
    if (p == this) {
      engine::Log::warning("Audio category '" + Name + "' is its own ancestor; it has no parent");
      parent_ = nullptr;
      break;
    }
  return parent_;
}

void AudioCategory::setParentCategory(AudioCategory* parent) {
  parent_ = parent;
  parentResolved_ = true;
  _parentCategoryName = parent ? parent->Name : std::string();
}

void AudioCategory::setVolume(float v) {
  volume_ = v;
  if (audioController) audioController->reapplyVolumes(this);
}

float AudioCategory::VolumeTotal() {
  // Setting the time at each read means category fades need no per-frame update.
  fader_.time = AudioController::systemTime();
  const float f = fader_.Get();
  AudioCategory* p = parentCategory();
  return f * (p ? volume_ * p->VolumeTotal() : volume_);
}

// The nearest category with a prefab wins, and the controller's own is the last resort.
engine::SceneObject* AudioCategory::GetAudioObjectPrefab() {
  for (AudioCategory* c = this; c; c = c->parentCategory())
    if (c->AudioObjectPrefab) return c->AudioObjectPrefab;
  return audioController ? audioController->AudioObjectPrefab : nullptr;
}

engine::audio::AudioMixerGroup* AudioCategory::GetAudioMixerGroup() {
  for (AudioCategory* c = this; c; c = c->parentCategory())
    if (c->audioMixerGroup) return c->audioMixerGroup;
  return nullptr;
}

bool AudioCategory::isOrDescendsFrom(const std::string& name) {
  for (AudioCategory* c = this; c; c = c->parentCategory())
    if (c->Name == name) return true;
  return false;
}

}  // namespace Vt::Sonbox
