// Sight: for each visual listener, the nearest source of one kind inside its view cone and view
// distance that no body hides. The geometry runs as a job; the ray casts on the main thread.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/curves/animation_curve.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/jobs/job_handle.h"
#include "engine/jobs/native_array.h"
#include "engine/physics2d/physics_types.h"
#include "tactics/stimulus/visual_stimulus_source.h"

namespace engine {
class PhysicsWorld2D;
}

namespace Morn::StimulusSystem {

class AStimulusSource;
class AStimulusListener;

class VisualStimulusHandler {
 public:
  // Sight settings of one level, edited in the scene.
  struct VisualStimulusHanderSettings {
    VisualStimulusHanderSettings();

    int _accuracy = 1;
    engine::ContactFilter2D _contactFilter2D;
    // Base value of a seen source by its distance.
    engine::AnimationCurve _sourceDistanceBaseValueEval;

    [[nodiscard]] int accuracy() const { return _accuracy; }
    // Rays per (listener, source) pair, computed once from the accuracy of the handler's current
    // settings and kept.
    [[nodiscard]] int checks();

   private:
    bool _initialized = false;
    int _checks = 0;
  };

  // The arrays of one sight job; kept and reused from step to step.
  struct VisualNativeArrayContainer {
    engine::NativeArray<engine::Vec2> in_sourceBoundsCenter;
    engine::NativeArray<engine::Vec2> in_sourceBoundsExtends;
    engine::NativeArray<engine::Vec2> in_ListenerPosition;
    engine::NativeArray<engine::Vec2> in_ListenerForward;
    engine::NativeArray<float> in_ListenerViewAngleRad;
    engine::NativeArray<float> in_ListenerViewDistance;
    engine::NativeArray<uint8_t> out_raysFound;
    engine::NativeArray<engine::Vec3> out_rayDirection;
    engine::NativeArray<float> out_nearestDistance;
    int sourceCount = 0;
    int listenerCount = 0;
    int checks = 3;

    void prepare(int sources, int listeners, int rays);
    void dispose();
  };

  static void init(VisualStimulusHanderSettings* s) { settings = s; }
  static inline VisualStimulusHanderSettings* settings = nullptr;

  static engine::JobHandle scheduleJob(const std::vector<AStimulusSource*>& sources,
                                       const std::vector<AStimulusListener*>& listeners,
                                       VisualNativeArrayContainer& holder);
  static void jobComplete(const std::vector<AStimulusSource*>& sources,
                          const std::vector<AStimulusListener*>& listeners, VisualNativeArrayContainer& holder);

  // The job body for one listener: one row of pairs.
  static void evaluateListener(VisualNativeArrayContainer& holder, int listener);

  // Side of the box that faces the listener, ranked by horizontal distance only.
  static void getNearestEdge(engine::Vec2 listener, engine::Vec2 center, engine::Vec2 extents, engine::Vec2& e0,
                             engine::Vec2& e1);
  static engine::Vec2 getCornerPosition(engine::Vec2 center, engine::Vec2 extents, int corner);
  // The ray fan towards one box; false when the box is out of sight geometrically.
  static bool writeRays(engine::Vec2 position, engine::Vec2 forward, float halfAngle, float viewDistance,
                        engine::Vec2 center, engine::Vec2 extents, int checks, engine::Vec3* rays, float& nearest);
  // Index of the nearest visible source of the listener's row (-1: none) and its distance.
  static int getNearestSource(const VisualNativeArrayContainer& holder, int listener, engine::Vec2 position,
                              engine::PhysicsWorld2D* world, float& distance);
  [[nodiscard]] static float getBaseValueFromDistance(float distance);

  static constexpr int kInnerBatch = 4;
};

}  // namespace Morn::StimulusSystem
