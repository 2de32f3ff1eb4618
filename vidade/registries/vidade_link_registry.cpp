/*
 * Tracks links as plain pointers in registration order and passes their changes on as LinkChanged,
 * including their arrival and removal. The nearest-link query projects the point onto each link's
 * segment and keeps the closest hit. The saved form refers to config and joints by id, so it holds
 * no pointers.
 */
#include "vidade/registries/vidade_link_registry.h"

#include <algorithm>
#include <limits>

#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"

namespace Vt::VavaveReriRIZ {

// A link already listed returns its current index and is neither subscribed again nor announced.
std::int32_t VidadeLinkRegistry::registerElement(VidadeLinkComponent* link) {
  auto it = std::find(elements.begin(), elements.end(), link);
  if (it != elements.end()) return static_cast<std::int32_t>(it - elements.begin());
  const auto index = static_cast<std::int32_t>(elements.size());
  elements.push_back(link);
  link->subscribeChanged(Essentials::DependencyChanged::member<&VidadeLinkRegistry::onElementChanged>(this));
  LinkChanged.invoke(link);
  return index;
}

// Removal comes before the event, so listeners see the list without the link; the event is also
// raised for a link that was not listed.
void VidadeLinkRegistry::unRegister(VidadeLinkComponent* link) {
  auto it = std::find(elements.begin(), elements.end(), link);
  if (it != elements.end()) {
    elements.erase(it);
    link->unsubscribeChanged(Essentials::DependencyChanged::member<&VidadeLinkRegistry::onElementChanged>(this));
  }
  LinkChanged.invoke(link);
}

void VidadeLinkRegistry::onElementChanged(Essentials::IDependencyObject* changed) {
  LinkChanged.invoke(dynamic_cast<VidadeLinkComponent*>(changed));
}

// The index advances only past null entries and links that refuse to be destroyed. After a success
// the next link is expected to have moved into the same index, so destroyElement must have
// unregistered the link before it returns.
void VidadeLinkRegistry::destroyAllElements() {
  std::size_t i = 0;
  while (i < elements.size()) {
    VidadeLinkComponent* l = elements[i];
    if (l == nullptr || !l->destroyElement()) ++i;
  }
}

std::vector<SerializedVidadeLink> VidadeLinkRegistry::getVidadeData() const {
  std::vector<SerializedVidadeLink> out;
  out.reserve(elements.size());
  for (const VidadeLinkComponent* l : elements) {
    const VidadeJoint* j0 = l->getJoint(0);
    const VidadeJoint* j1 = l->getJoint(1);
    // A missing config or joint is saved as id 0.
    out.push_back({l->elementConfig ? l->elementConfig->id : 0, l->elementId(), j0 ? j0->elementId() : 0,
                   j1 ? j1->elementId() : 0});
  }
  return out;
}

// Projects the point onto the line through both ends and clamps it to the segment. From (0,0) to
// (4,0), the point (1,2) gives t = 4/16 = 0.25 and so (1,0), while (5,2) gives 20/16, clamped to
// 1, and so the end (4,0). Ends that coincide return the first one, which avoids a division by
// zero.
engine::Vec2 VidadeLinkRegistry::nearestPointOnLink(engine::Vec2 j0, engine::Vec2 j1, engine::Vec2 pt) {
  const engine::Vec2 d = j1 - j0;
  const float dd = d.sqrMagnitude();
  if (dd <= 0.0f) return j0;
  const float t = std::clamp(engine::dot(pt - j0, d) / dd, 0.0f, 1.0f);
  return j0 + d * t;
}

VidadeLinkComponent* VidadeLinkRegistry::getNearestLinkPosition_PS(engine::Vec2 position_PS,
                                                                   engine::Vec2& nearestPosition_PS,
                                                                   float maxDistancePS) const {
  nearestPosition_PS = engine::Vec2::zero();
  float best = std::numeric_limits<float>::infinity();
  VidadeLinkComponent* result = nullptr;
  for (VidadeLinkComponent* l : elements) {
    // A link without both joints has no segment to measure.
    if (l == nullptr || l->getJoint(0) == nullptr || l->getJoint(1) == nullptr) continue;
    const engine::Vec2 p = nearestPointOnLink(l->getJointPosition(0), l->getJointPosition(1), position_PS);
    const float d = engine::distance(p, position_PS);
    // The limit is inclusive, and the strict comparison keeps the earlier of two equally near
    // links. If none qualifies, the result is null and the position stays zero.
    if (d < best && !(maxDistancePS > 0.0f && d > maxDistancePS)) {
      best = d;
      result = l;
      nearestPosition_PS = p;
    }
  }
  return result;
}

VidadeLinkComponent* VidadeLinkRegistry::getVidadeLinkWithId(std::span<VidadeLinkComponent* const> elements,
                                                             std::int32_t elementId) {
  for (VidadeLinkComponent* l : elements)
    if (l != nullptr && l->elementId() == elementId) return l;
  return nullptr;
}

}  // namespace Vt::VavaveReriRIZ
