/*
 * Picks a sound from a threshold list by impulse and plays it at a point in the plane z = 0. For a
 * collision, point and impulse are first averaged over the contacts.
 */
#include "audio/entities/impact_sound.h"

#include "audio/sonbox/audio_controller.h"
#include "engine/physics2d/physics_types.h"

namespace Vt::GameSDK::Audio {

const ThresholdAudioItem* ImpactSound::choose(const std::vector<ThresholdAudioItem>& items, float impulse) {
  // Searched from the back, so the first match is the highest threshold: with 1, 5 and 10, an
  // impulse of 7 fails 10 and takes 5.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->threshold <= impulse) return &*it;
  return nullptr;
}

bool ImpactSound::TryPlayItem(const std::vector<ThresholdAudioItem>& items, float impulse, engine::Vec2 position) {
  const ThresholdAudioItem* chosen = choose(items, impulse);
  if (!chosen) return false;
  Sonbox::AudioController::Play(chosen->audioItem, engine::Vec3{position.x, position.y, 0.0f}, nullptr);
  return true;
}

void ImpactSound::onCollisionBegin(const engine::Collision2D& collision) {
  const std::size_t n = collision.contacts.size();
  // Without contacts there is no mean, and 1 / n below would divide by zero.
  if (n == 0) return;
  engine::Vec2 at{};
  float impulse = 0.0f;
  for (const engine::ContactPoint2D& c : collision.contacts) {
    at = at + c.point;
    impulse += c.normalImpulse;
  }
  const float inv = 1.0f / static_cast<float>(n);
  TryPlayItem(impactAudioItems, impulse * inv, at * inv);
}

}  // namespace Vt::GameSDK::Audio
