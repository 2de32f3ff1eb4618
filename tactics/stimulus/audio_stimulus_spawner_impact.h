// Spawns a short-lived sound source where the object hits something hard enough: louder the
// harder the hit.
#pragma once
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

class AudioStimulusSpawner_Impact : public engine::HostBehaviour {
  ENGINE_TYPE(AudioStimulusSpawner_Impact, "AudioStimulusSpawner_Impact", engine::HostBehaviour)

 public:
  AudioStimulusSpawner_Impact() = default;
  AudioStimulusSpawner_Impact(const AudioStimulusSpawner_Impact& o)
      : engine::HostBehaviour(o),
        audioSourcePrefab(o.audioSourcePrefab),
        minImpactVelocityMag(o.minImpactVelocityMag),
        spawnedObjectAngularVelocity(o.spawnedObjectAngularVelocity) {}

  // Template carrying an AudioStimulus_Source.
  engine::Ref<engine::SceneObject> audioSourcePrefab;
  float minImpactVelocityMag = 2.0f;
  float spawnedObjectAngularVelocity = 0.0f;

  // The volume multiplier of a hit at relative speed m: 1 at rest up to 2 from m = 10 on.
  [[nodiscard]] static float volumeMultiplier(float m);

  // Test hook: the same handling as a collision begin.
  void handleImpact(const engine::Collision2D& collision) { onCollisionBegin(collision); }

 protected:
  void onCollisionBegin(const engine::Collision2D& collision) override;
};
