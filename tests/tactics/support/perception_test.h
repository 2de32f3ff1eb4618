// Test support: an engine with a stimulus system, and helpers that place sources and listeners.
#pragma once
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/jobs/parallel_for.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"
#include "simulation/simulation_types.h"
#include "tactics/stimulus/audio_stimulus_source.h"
#include "tactics/stimulus/stimulus_listener.h"
#include "tactics/stimulus/stimulus_system.h"
#include "tactics/stimulus/visual_stimulus_source.h"
#include "tactics/tactics_types.h"

namespace perceptiontest {

using namespace Morn::StimulusSystem;

// The components here are driven by hand: a helper places an object, and evaluate() runs the
// system without a physics stepper.
class PerceptionTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The types of the three layers are registered before the scene starts and the first component
    // is added.
    Vt::Essentials::registerFrameworkTypes(app().types());
    registerSimulationTypes(app().types());
    registerTacticsTypes(app().types());
    startEmpty();
    engine::jobs::setMode(engine::JobMode::Inline);
    system = &engine::SceneObject::create("Stimuli").addComponent<StimulusSystem>();
  }

  // Returns the object inactive. The caller adds and configures the component and then activates
  // it, because sources and listeners register with the system on activation and need their kinds
  // by then.
  static engine::SceneObject& placed(const std::string& name, engine::Vec2 at) {
    engine::SceneObject& o = engine::SceneObject::create(name);
    o.setActive(false);
    o.transform().setPosition(engine::Vec3(at.x, at.y, 0.0f));
    return o;
  }

  // Makes a source with a constant radius. A permanent one loops its curve; otherwise the curve
  // runs once, up to lastKey.
  AudioStimulus_Source& sound(engine::Vec2 at, float radius, StimulusSource kind = StimulusSource::Human,
                              float volume = 1.0f, bool permanent = true, float lastKey = 0.0f) {
    engine::SceneObject& o = placed("Sound", at);
    auto& s = o.addComponent<AudioStimulus_Source>();
    s.setSource(kind);
    s._baseCenterVolume = volume;
    // Both keys carry the same radius and flat tangents, so the radius does not vary between them.
    // A lastKey of 5 spans 0 to 5, while zero or a negative value puts both keys at time 0.
    s.radiusInStep_Curve = engine::AnimationCurve({engine::Keyframe{0.0f, radius, 0.0f, 0.0f},
                                                   engine::Keyframe{lastKey > 0.0f ? lastKey : 0.0f, radius, 0.0f, 0.0f}});
    s.radiusInStep_Curve.postWrapMode = permanent ? engine::WrapMode::Loop : engine::WrapMode::Once;
    o.setActive(true);
    return s;
  }

  VisualStimulus_Source& body(engine::Vec2 at, engine::Vec2 extents, StimulusSource kind = StimulusSource::Human) {
    engine::SceneObject& o = placed("Body", at);
    auto& s = o.addComponent<VisualStimulus_Source>();
    s.setSource(kind);
    // The bounds are given outright, since the object has nothing on it that they could be
    // measured from.
    s.setFixedBounds({0.0f, 0.0f}, extents);
    o.setActive(true);
    return s;
  }

  AudioStimulusListener& ears(engine::Vec2 at, std::vector<StimulusSource> kinds = {StimulusSource::Human}) {
    engine::SceneObject& o = placed("Ears", at);
    auto& l = o.addComponent<AudioStimulusListener>();
    l._observedSources = std::move(kinds);
    o.setActive(true);
    return l;
  }

  // Eyes look along +x unless turned to face left.
  VisualStimulusListener& eyes(engine::Vec2 at, float arcDeg = 45.0f, float distance = 5.0f, bool faceLeft = false,
                               std::vector<StimulusSource> kinds = {StimulusSource::Human}) {
    engine::SceneObject& o = placed("Eyes", at);
    // The half turn about y makes the eyes look along -x, and it is done before the listener
    // wakes.
    if (faceLeft) o.transform().setEulerAngles(engine::Vec3(0.0f, 180.0f, 0.0f));
    auto& l = o.addComponent<VisualStimulusListener>();
    l._observedSources = std::move(kinds);
    l._visionArc = arcDeg;
    l._visionDistance = distance;
    o.setActive(true);
    return l;
  }

  // Sets z back to 0. Nothing is evaluated here, so a new position takes effect on perception with
  // the next evaluate().
  static void moveTo(engine::Component& c, engine::Vec2 at) { c.transform().setPosition(engine::Vec3(at.x, at.y, 0.0f)); }

  void evaluate(int steps = 1) {
    for (int i = 0; i < steps; ++i) system->evaluateStimuli();
  }

  // Made anew for each test. A test that destroys the system has to assign a new one before it
  // calls evaluate().
  StimulusSystem* system = nullptr;
};

}  // namespace perceptiontest
