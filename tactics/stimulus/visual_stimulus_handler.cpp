/*
 * Decides what each visual listener sees, in two stages joined by a holder of flat arrays.
 * scheduleJob copies boxes and view cones on the calling thread, and the parallel job then writes
 * a fan of ray directions and a distance for each pair that passes the range and cone tests. Once
 * the job has finished, jobComplete casts those rays to find the nearest unhidden source and
 * updates the listener's target, interest and reach. The static settings pointer supplies
 * accuracy, ray filter and distance curve, with defaults while it is null.
 */
#include "tactics/stimulus/visual_stimulus_handler.h"

#include <algorithm>
#include <cmath>

#include "engine/jobs/parallel_for.h"
#include "engine/physics2d/physics_world.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "tactics/stimulus/stimulus_arrays.h"
#include "tactics/stimulus/stimulus_listener.h"

namespace Morn::StimulusSystem {

namespace {
constexpr float kPi = 3.14159265358979f;
// The sight rays' hits, reused from step to step (the rays are cast on the main thread).
std::vector<engine::RayHit2D> rayHits;
// Target spacing of the sample points along a box side, in world units.
constexpr float kEdgeSpacing = 0.3f;
}  // namespace

void applyProximityRule(AStimulusListener& listener);

VisualStimulusHandler::VisualStimulusHanderSettings::VisualStimulusHanderSettings() {
  // Flat tangents: value(d) = 1 - 0.7 (3s^2 - 2s^3), s = d / 15, held beyond both keys.
  _sourceDistanceBaseValueEval = engine::AnimationCurve({engine::Keyframe{0.0f, 1.0f, 0.0f, 0.0f},
                                                         engine::Keyframe{15.0f, 0.3f, 0.0f, 0.0f}});
  // Clamping keeps far sources at the last key's value: a source at 7.5 gets 0.65, and one at 40
  // still gets 0.3.
  _sourceDistanceBaseValueEval.preWrapMode = engine::WrapMode::ClampForever;
  _sourceDistanceBaseValueEval.postWrapMode = engine::WrapMode::ClampForever;
}

// Accuracy 1 gives 3 rays, 2 gives 5, 3 gives 7 and 4 gives 11; the special case is there because
// the formula would give 4 for accuracy 1. The first result is cached, so later changes to the
// accuracy have no effect on this object.
int VisualStimulusHandler::VisualStimulusHanderSettings::checks() {
  if (!_initialized) {
    const int a = settings ? settings->_accuracy : _accuracy;
    _checks = a == 1 ? 3 : static_cast<int>(std::pow(2.0, static_cast<double>(a - 1))) + 3;
    _initialized = true;
  }
  return _checks;
}

// Pair arrays are laid out row by row as listener * sources + source, and each pair owns a block
// of rays directions. With 2 listeners, 3 sources and 3 rays that is 6 pairs and 18 directions.
void VisualStimulusHandler::VisualNativeArrayContainer::prepare(int sources, int listeners, int rays) {
  prepareStepArray(in_sourceBoundsCenter, sources);
  prepareStepArray(in_sourceBoundsExtends, sources);
  prepareStepArray(in_ListenerPosition, listeners);
  prepareStepArray(in_ListenerForward, listeners);
  prepareStepArray(in_ListenerViewAngleRad, listeners);
  prepareStepArray(in_ListenerViewDistance, listeners);
  prepareStepArray(out_raysFound, listeners * sources);
  prepareStepArray(out_rayDirection, listeners * sources * rays);
  prepareStepArray(out_nearestDistance, listeners * sources);
  sourceCount = sources;
  listenerCount = listeners;
  checks = rays;
}

void VisualStimulusHandler::VisualNativeArrayContainer::dispose() {
  in_sourceBoundsCenter.dispose();
  in_sourceBoundsExtends.dispose();
  in_ListenerPosition.dispose();
  in_ListenerForward.dispose();
  in_ListenerViewAngleRad.dispose();
  in_ListenerViewDistance.dispose();
  out_raysFound.dispose();
  out_rayDirection.dispose();
  out_nearestDistance.dispose();
  sourceCount = listenerCount = 0;
}

// Corners run round the box from the minimum corner, so consecutive numbers, and 3 with 0, share a
// side.
engine::Vec2 VisualStimulusHandler::getCornerPosition(engine::Vec2 c, engine::Vec2 e, int corner) {
  switch (corner) {
    case 0: return {c.x - e.x, c.y - e.y};
    case 1: return {c.x + e.x, c.y - e.y};
    case 2: return {c.x + e.x, c.y + e.y};
    default: return {c.x - e.x, c.y + e.y};
  }
}

// Keeps the two corners with the smallest horizontal distance; ties go to the one found first. For
// a listener at x = 0 and a box centred on (5, 0) with extents (1, 1), the distances are 4, 6, 6,
// 4, which picks corners 0 and 3, the left side. If the listener has the same x as the centre, all
// four tie and corners 0 and 1 remain.
void VisualStimulusHandler::getNearestEdge(engine::Vec2 listener, engine::Vec2 center, engine::Vec2 extents,
                                           engine::Vec2& e0, engine::Vec2& e1) {
  auto horizontal = [&](int corner) { return std::fabs(getCornerPosition(center, extents, corner).x - listener.x); };
  int nearest = 0, second = 1;
  if (horizontal(1) < horizontal(0)) {
    nearest = 1;
    second = 0;
  }
  for (int corner = 2; corner <= 3; ++corner) {
    const float d = horizontal(corner);
    if (d < horizontal(nearest)) {
      second = nearest;
      nearest = corner;
    } else if (d < horizontal(second)) {
      second = corner;
    }
  }
  e0 = getCornerPosition(center, extents, nearest);
  e1 = getCornerPosition(center, extents, second);
}

// Samples the chosen side, rejects the box if no sample is in range or none is inside the cone,
// then spreads the rays over the visible part of its angle. The outputs are written only on
// success. checks must be at least 2, since the spread divides by checks - 1.
bool VisualStimulusHandler::writeRays(engine::Vec2 p, engine::Vec2 f, float h, float viewDistance, engine::Vec2 center,
                                      engine::Vec2 extents, int checks, engine::Vec3* rays, float& nearest) {
  engine::Vec2 e0, e1;
  getNearestEdge(p, center, extents, e0, e1);
  const engine::Vec2 edge = e1 - e0;
  const float count = std::ceil(edge.magnitude() / kEdgeSpacing);
  int n = 2;
  // At least two samples keep the division by n - 1 valid. NaN fails count == count and leaves n
  // at 2, and the cap comes before the cast because converting an out-of-range float to int is
  // undefined. A side of length 1 gives 4 samples about 0.33 apart.
  if (count == count && count > 2.0f) n = count > 1.0e6f ? 1000000 : static_cast<int>(count);
  auto sample = [&](int j) {
    const float t = static_cast<float>(j) / static_cast<float>(n - 1);
    return engine::Vec2{e0.x + edge.x * t, e0.y + edge.y * t} - p;
  };
  // Distances first: most pairs are out of range, and that needs no angle at all.
  float smallest = 0.0f;
  bool withinDistance = false;
  for (int j = 0; j < n; ++j) {
    const float d = sample(j).magnitude();
    smallest = j == 0 ? d : std::min(smallest, d);
    withinDistance = withinDistance || d < viewDistance;
  }
  if (!withinDistance) return false;
  const float forwardAngle = std::atan2(f.y, f.x);
  float minAngle = 0.0f, maxAngle = 0.0f;
  bool withinAngle = false;
  for (int j = 0; j < n; ++j) {
    const engine::Vec2 to = sample(j);
    float a = std::atan2(to.y, to.x) - forwardAngle;
    // Wraps the difference into half a turn either way: a forward of 170 degrees and a sample at
    // -170 give -340, which becomes 20.
    if (a > kPi) a -= 2.0f * kPi;
    else if (a <= -kPi) a += 2.0f * kPi;
    minAngle = j == 0 ? a : std::min(minAngle, a);
    maxAngle = j == 0 ? a : std::max(maxAngle, a);
    withinAngle = withinAngle || std::fabs(a) < h;
  }
  // A box seen as a single angle is rejected too, so a source with zero extents never gets rays.
  if (!withinAngle || !(maxAngle > minAngle)) return false;
  // Clips the fan to the cone. With a half angle of 30 degrees and a side spanning 10 to 50, three
  // rays go out at 10, 20 and 30.
  const float lo = std::max(minAngle, -h);
  const float hi = std::min(maxAngle, h);
  for (int c = 0; c < checks; ++c) {
    const float angle = lo + static_cast<float>(c) * (hi - lo) / static_cast<float>(checks - 1);
    const float cs = std::cos(angle), sn = std::sin(angle);
    // Rotates the forward vector by the angle, so each direction keeps the length of forward.
    rays[c] = engine::Vec3(f.x * cs - f.y * sn, f.x * sn + f.y * cs, 0.0f);
  }
  nearest = smallest;
  return true;
}

// Reads shared inputs but writes only to this listener's own row, which lets rows run in parallel
// without locking.
void VisualStimulusHandler::evaluateListener(VisualNativeArrayContainer& holder, int l) {
  const int sourceCount = holder.sourceCount;
  const engine::Vec2 p = holder.in_ListenerPosition[l];
  const engine::Vec2 f = holder.in_ListenerForward[l];
  const float h = holder.in_ListenerViewAngleRad[l] * 0.5f;
  const float dist = holder.in_ListenerViewDistance[l];
  for (int s = 0; s < sourceCount; ++s) {
    const int pair = l * sourceCount + s;
    float nearest = 0.0f;
    const bool found = writeRays(p, f, h, dist, holder.in_sourceBoundsCenter[s], holder.in_sourceBoundsExtends[s],
                                 holder.checks, holder.out_rayDirection.data() + static_cast<std::ptrdiff_t>(pair) * holder.checks,
                                 nearest);
    holder.out_raysFound[pair] = found ? 1 : 0;
    // For a pair without rays the distance and directions are not written, so readers must check
    // out_raysFound first.
    if (found) holder.out_nearestDistance[pair] = nearest;
  }
}

// The job sees only the copied arrays, never the source or listener objects. It keeps a pointer to
// holder, which must stay alive and must not be prepared again until the returned handle has
// completed.
engine::JobHandle VisualStimulusHandler::scheduleJob(const std::vector<AStimulusSource*>& sources,
                                                     const std::vector<AStimulusListener*>& listeners,
                                                     VisualNativeArrayContainer& holder) {
  const int s = static_cast<int>(sources.size());
  const int l = static_cast<int>(listeners.size());
  const int checks = settings ? settings->checks() : 3;
  holder.prepare(s, l, checks);
  for (int i = 0; i < s; ++i) {
    // Kind lists of the visual type hold visual sources and listeners only.
    const auto& b = static_cast<const VisualStimulus_Source&>(*sources[static_cast<std::size_t>(i)]).bounds();
    holder.in_sourceBoundsCenter[i] = b.center;
    holder.in_sourceBoundsExtends[i] = b.extents;
  }
  for (int i = 0; i < l; ++i) {
    const auto& v = static_cast<const VisualStimulusListener&>(*listeners[static_cast<std::size_t>(i)]);
    holder.in_ListenerPosition[i] = v.position();
    holder.in_ListenerForward[i] = v.forward();
    // Degrees to radians. This is the full arc; evaluateListener halves it, so 90 degrees allows
    // 45 to either side of forward.
    holder.in_ListenerViewAngleRad[i] = v.visionArcDeg() * 0.017453292f;
    holder.in_ListenerViewDistance[i] = v.visionDistance();
  }
  VisualNativeArrayContainer* hp = &holder;
  return engine::jobs::scheduleParallelFor(l, kInnerBatch, [hp](int i) { evaluateListener(*hp, i); });
}

// One clear ray is enough for a source to count as visible, and its remaining rays are then
// skipped. Rays reach only as far as the pair's nearest sample distance. Without a physics world
// every ray counts as clear. Uses the shared rayHits buffer, so calls must not overlap.
int VisualStimulusHandler::getNearestSource(const VisualNativeArrayContainer& holder, int l, engine::Vec2 p,
                                            engine::PhysicsWorld2D* world, float& distance) {
  int best = -1;
  float bestDistance = -1.0f;
  const engine::ContactFilter2D filter = settings ? settings->_contactFilter2D : engine::ContactFilter2D{};
  for (int s = 0; s < holder.sourceCount; ++s) {
    const int pair = l * holder.sourceCount + s;
    if (!holder.out_raysFound[pair]) continue;
    const float dist = holder.out_nearestDistance[pair];
    for (int c = 0; c < holder.checks; ++c) {
      const engine::Vec3 d = holder.out_rayDirection[pair * holder.checks + c];
      bool clear = true;
      if (world) {
        // Only bodies hide a source; static scenery without a rigid body does not, and neither
        // does the head the eyes sit in (a hit where the ray starts).
        world->raycast(p, {d.x, d.y}, dist, filter, rayHits);
        for (const engine::RayHit2D& hit : rayHits) {
          if (hit.fraction <= 0.0f) continue;
          clear = hit.rigidbody == nullptr;
          break;
        }
      }
      if (clear) {
        // The strict comparison keeps the earlier source when two are equally near.
        if (best < 0 || dist < bestDistance) {
          best = s;
          bestDistance = dist;
        }
        break;
      }
    }
  }
  distance = bestDistance;
  return best;
}

float VisualStimulusHandler::getBaseValueFromDistance(float distance) {
  if (settings) return settings->_sourceDistanceBaseValueEval.evaluate(distance);
  static const VisualStimulusHanderSettings defaults;
  return defaults._sourceDistanceBaseValueEval.evaluate(distance);
}

// Must run after the job has finished, with the same lists in the same order as were scheduled,
// because results are matched to objects by index alone.
void VisualStimulusHandler::jobComplete(const std::vector<AStimulusSource*>& sources,
                                        const std::vector<AStimulusListener*>& listeners,
                                        VisualNativeArrayContainer& holder) {
  engine::PhysicsWorld2D* world = Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::physicsContextScenePhysics();
  for (int l = 0; l < static_cast<int>(listeners.size()); ++l) {
    AStimulusListener& listener = *listeners[static_cast<std::size_t>(l)];
    AStimulusSource* target = listener.targetSource();
    float dist = -1.0f;
    const int i = getNearestSource(holder, l, listener.position(), world, dist);
    // Nothing of this kind is visible. Interest fades only if the current target is in this source
    // list; a target of another kind is left to the pair that handles it.
    if (i < 0) {
      if (!target) {
        listener.InReach = false;
      } else if (std::find(sources.begin(), sources.end(), target) != sources.end()) {
        listener.decreaseInterest(target);
        if (listener.interestInCurrentSourceLost()) listener.setTargetSource(nullptr);
        listener.InReach = false;
      }
      continue;
    }
    AStimulusSource* seen = sources[static_cast<std::size_t>(i)];
    const float b = getBaseValueFromDistance(dist);
    // A listener without a target takes the seen source at once, and the continue skips the
    // proximity rule for this pair.
    if (!target) {
      listener.setTargetSource(seen);
      listener.TargetBaseValue = b;
      listener.InReach = true;
      continue;
    }
    // Seeing the current target again renews its value and raises interest. Another source takes
    // over only if its base value is strictly above the target's current value; otherwise target
    // and reach stay as they were.
    if (target == seen) {
      listener.TargetBaseValue = b;
      listener.increaseInterest(seen);
      listener.InReach = true;
    } else if (b > listener.targetValue()) {
      listener.setTargetSource(seen);
      listener.TargetBaseValue = b;
      listener.InReach = true;
    }
    applyProximityRule(listener);
  }
}

}  // namespace Morn::StimulusSystem
