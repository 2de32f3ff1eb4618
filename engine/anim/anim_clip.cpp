/*
 * Evaluates float curves at a play time and writes the results into reflected members or active
 * flags of objects at or below a root, and separately walks the timed events that a stretch of
 * play time crosses. Sampling first folds the play time into the clip, while the event walk works
 * on unfolded play time, so a looping caller can pass an ever-growing time to both. Sampling alone
 * keeps state, the flags that limit each binding to one warning.
 */
#include "engine/anim/anim_clip.h"

#include <any>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Climbs the base chain, so a binding that names a base type also matches a component derived from
// it.
bool typeMatches(const TypeInfo& t, const std::string& name) {
  for (const TypeInfo* p = &t; p; p = p->base)
    if (p->fullName == name || p->shortName == name) return true;
  return false;
}

// Converts the curve value to the member's declared type.
bool assign(const MemberInfo& m, Object* target, float v) {
  if (!m.canWrite()) return false;
  // std::any is read back by exact type, so the value is converted to the declared type before it
  // is wrapped. Ints round to nearest with halves away from zero (2.5 gives 3), and bools turn on
  // from 0.5.
  if (m.valueType == typeid(float)) m.set(target, std::any(v));
  else if (m.valueType == typeid(double)) m.set(target, std::any(static_cast<double>(v)));
  else if (m.valueType == typeid(int)) m.set(target, std::any(static_cast<int>(std::lround(v))));
  else if (m.valueType == typeid(bool)) m.set(target, std::any(v >= 0.5f));
  else return false;
  return true;
}

}  // namespace

float AnimClip::localTime(float playTime) const {
  if (length <= 0.0f) return 0.0f;
  if (playTime <= 0.0f) return 0.0f;
  // With length 2, play time 5 gives 1 when looping and 2 otherwise; a looping clip at exactly 2
  // is back at 0.
  if (loop) return std::fmod(playTime, length);
  return std::min(playTime, length);
}

void AnimClip::sample(SceneObject& root, float playTime) const {
  const float t = localTime(playTime);
  if (warned_.size() < curves.size()) warned_.resize(curves.size(), false);
  for (std::size_t i = 0; i < curves.size(); ++i) {
    const AnimCurveBinding& b = curves[i];
    auto fail = [&](const char* why) {
      if (warned_[i]) return;
      warned_[i] = true;
      Log::warning("Animation clip '" + name + "': cannot bind '" + b.path + "' " + b.type + "." + b.property + " (" +
                   why + ").");
    };
    SceneObject* obj = &root;
    if (!b.path.empty()) {
      Transform* tr = root.transform().find(b.path);
      if (!tr) {
        fail("no such object");
        continue;
      }
      obj = &tr->sceneObject();
    }
    const float v = b.curve.evaluate(t);
    if (b.type == "SceneObject" || b.type == "Engine.SceneObject") {
      if (b.property == "active") {
        obj->setActive(v >= 0.5f);
        continue;
      }
      fail("unknown object property");
      continue;
    }
    Component* target = nullptr;
    // The first match in component order that is not being destroyed is driven; later components
    // of the same type are left alone.
    for (const auto& c : obj->components())
      if (!c->isDestroying() && typeMatches(c->type(), b.type)) {
        target = c.get();
        break;
      }
    if (!target) {
      fail("no such component");
      continue;
    }
    const MemberInfo* m = target->type().findMember(b.property);
    if (!m || !assign(*m, target, v)) fail("no writable number member");
  }
}

void AnimClip::forEachEvent(float from, float to, const std::function<bool(const AnimEvent&)>& fn) const {
  if (events.empty() || !(to > from)) return;
  if (!loop || length <= 0.0f) {
    for (const auto& e : events)
      if (e.time > from && e.time <= to)
        if (!fn(e)) return;
    return;
  }
  // Repeats k = cycles overlapping (from, to]; bounded so a huge step cannot spin.
  const double first = std::floor(std::max(0.0, static_cast<double>(from)) / length);
  // With length 2, an event at 0.5 and the window (1, 4.6], k runs from 0 to 2 and yields 0.5, 2.5
  // and 4.5; the last two are inside.
  const double last = std::floor(static_cast<double>(to) / length);
  const double cycles = std::min(last - first, 1000.0);
  for (double k = first; k <= first + cycles; ++k)
    for (const auto& e : events) {
      const double at = k * length + e.time;
      if (at > from && at <= to)
        if (!fn(e)) return;
    }
}

}  // namespace engine
