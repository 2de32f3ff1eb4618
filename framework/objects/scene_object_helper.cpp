/*
 * Creates, names and destroys scene objects for the framework. The creating methods differ only in
 * a copy function, a placement function and a name, which they hand to makeCopy; it keeps the
 * order of steps the same for all of them: switch the template off, copy, attach, place, name,
 * then ask for activation. Destruction is passed on to the pool controller. The two parsers at the
 * end read a name such as "Slot12" back into its text and number.
 */
#include "framework/objects/scene_object_helper.h"

#include <charconv>
#include <regex>

#include "engine/base/exceptions.h"
#include "engine/base/scope_guard.h"
#include "engine/core/rect_transform.h"
#include "framework/lifecycle/initializer.h"
#include "framework/objects/object_pool_controller.h"
#include "utils/string_helper.h"

namespace Vt::Essentials {

namespace {

using CopyFn = engine::SceneObject& (*)(engine::SceneObject& prefab);

// Passes no placement and no parent, since makeCopy sets both afterwards for new and reused copies
// alike.
engine::SceneObject& copyThroughPool(engine::SceneObject& prefab) {
  return ObjectPoolController::instantiate(prefab, std::nullopt, std::nullopt, nullptr);
}
// Lets createEmpty run a fresh object through makeCopy without cloning it; copy and template are
// then the same object.
engine::SceneObject& copyItself(engine::SceneObject& prefab) { return prefab; }

// Applies the placement of the copy; differs between the plain and the UI-rectangle forms.
using PlaceFn = std::function<void(engine::SceneObject& copy, const engine::SceneObject& prefab)>;

// Requires a live template and returns the copy by reference. The template's active flag is
// changed during the call and put back on return or on an exception.
engine::SceneObject& makeCopy(engine::SceneObject& prefab, CopyFn copyFn, engine::Transform* parent,
                              const PlaceFn& place, std::string_view name, ActivationType activation) {
  const bool prefabWasActive = prefab.activeSelf();
  // A clone takes over the active flag of its source, so the template is switched off first;
  // otherwise a new copy could start running before it has its parent, place and name.
  if (prefabWasActive) prefab.setActive(false);
  // The state is checked again at exit: a template that died or was switched on in the meantime is
  // left alone.
  engine::ScopeGuard restore([&prefab, prefabWasActive] {
    if (prefabWasActive && prefab.isAlive() && !prefab.activeSelf()) prefab.setActive(true);
  });

  engine::SceneObject* copy = nullptr;
  {
    // The lock ends with this block, before activation is requested below.
    UnlockOnDispose lock = Initializer::lock();
    copy = &copyFn(prefab);
    // Attached before placing because the placement values are local to the parent. A null or dead
    // parent is ignored and the copy stays where the copy function left it.
    if (parent && parent->isAlive()) copy->transform().setParent(parent, false);
    place(*copy, prefab);
    if (name.empty())
      SceneObjectHelper::fixInstanceName(*copy);
    else
      copy->setName(std::string(name));
  }
  // Uses the flag saved at the start, as the template itself is inactive by now. AlwaysDeactivate
  // matches neither case, so no activation is requested.
  if (activation == ActivationType::AlwaysActivate ||
      (activation == ActivationType::OnlyIfPrefabIsActive && prefabWasActive))
    Initializer::activateOnUnlock(*copy);
  return *copy;
}

PlaceFn plainPlacement(std::optional<engine::Vec3> localPosition, std::optional<engine::Quat> localRotation,
                       std::optional<engine::Vec3> localScale) {
  // Captures by value, because the returned function outlives this call's parameters.
  return [=](engine::SceneObject& copy, const engine::SceneObject& prefab) {
    const engine::Transform& pt = prefab.transform();
    engine::Transform& ct = copy.transform();
    // A UI rectangle is placed by its anchored position, which has no depth: (3, 4, 5) becomes (3,
    // 4).
    if (auto* rt = dynamic_cast<engine::RectTransform*>(&ct)) {
      const engine::Vec3 p = localPosition ? *localPosition : pt.localPosition();
      rt->setAnchoredPosition(engine::Vec2{p.x, p.y});
    } else {
      ct.setLocalPosition(localPosition ? *localPosition : pt.localPosition());
    }
    // Values not given are read from the template and written anyway, so a reused copy does not
    // keep the rotation or scale of its last use.
    ct.setLocalRotation(localRotation ? *localRotation : pt.localRotation());
    ct.setLocalScale(localScale ? *localScale : pt.localScale());
  };
}

}  // namespace

engine::SceneObject& SceneObjectHelper::instantiate(engine::SceneObject& prefab, engine::Transform* parent,
                                                    std::optional<engine::Vec3> localPosition,
                                                    std::optional<engine::Quat> localRotation,
                                                    std::optional<engine::Vec3> localScale, std::string_view name,
                                                    ActivationType activation) {
  return makeCopy(prefab, &copyThroughPool, parent, plainPlacement(localPosition, localRotation, localScale), name,
                  activation);
}

engine::SceneObject& SceneObjectHelper::instantiateLateLoaded(engine::SceneObject& prefab, engine::Transform* parent,
                                                              std::optional<engine::Vec3> localPosition,
                                                              std::optional<engine::Quat> localRotation,
                                                              std::optional<engine::Vec3> localScale,
                                                              std::string_view name, ActivationType activation) {
  // A non-empty name makes makeCopy skip fixInstanceName: template "Door" gives "Door" here but
  // "°Door" through instantiate. The string is a local because makeCopy only gets a view of it.
  const std::string ownName = name.empty() ? prefab.name() : std::string(name);
  return makeCopy(prefab, &copyThroughPool, parent, plainPlacement(localPosition, localRotation, localScale),
                  ownName, activation);
}

engine::SceneObject& SceneObjectHelper::instantiateWithRectTransform(
    engine::SceneObject& prefab, engine::Transform* parent, engine::Vec2 pivot, engine::Vec2 anchorMin,
    engine::Vec2 anchorMax, engine::Vec2 anchoredPosition, engine::Vec2 size,
    std::optional<engine::Quat> localRotation, std::optional<engine::Vec3> localScale, std::string_view name,
    ActivationType activation) {
  // The lambda's prefab parameter hides the outer one, so the capture does not try to copy the
  // template.
  PlaceFn place = [=](engine::SceneObject& copy, const engine::SceneObject& prefab) {
    engine::RectTransform& rt = copy.addRectTransform();
    rt.setPivot(pivot);
    rt.setAnchorMin(anchorMin);
    rt.setAnchorMax(anchorMax);
    rt.setAnchoredPosition(anchoredPosition);
    rt.setSizeDelta(size);
    rt.setLocalRotation(localRotation ? *localRotation : prefab.transform().localRotation());
    rt.setLocalScale(localScale ? *localScale : prefab.transform().localScale());
  };
  return makeCopy(prefab, &copyThroughPool, parent, place, name, activation);
}

engine::SceneObject& SceneObjectHelper::createEmpty(std::string_view name, engine::Transform* parent,
                                                    std::optional<engine::Vec3> localPosition,
                                                    std::optional<engine::Quat> localRotation,
                                                    std::optional<engine::Vec3> localScale) {
  engine::SceneObject& fresh = engine::SceneObject::create(std::string(name));
  // Switched off by hand so that it is placed and named while inactive. makeCopy then sees an
  // inactive template, which is why AlwaysActivate is passed below.
  fresh.setActive(false);
  return makeCopy(fresh, &copyItself, parent, plainPlacement(localPosition, localRotation, localScale), name,
                  ActivationType::AlwaysActivate);
}

bool SceneObjectHelper::destroy(engine::SceneObject& object) { return ObjectPoolController::destroy(object); }

void SceneObjectHelper::destroyImmediate(engine::SceneObject& object) {
  ObjectPoolController::destroyImmediate(object);
}

// "Door(Clone)" becomes "°Door". A name that already has the prefix is not given a second one, so
// repeated calls on "°Door" change nothing.
void SceneObjectHelper::fixInstanceName(engine::SceneObject& object) {
  std::string name = object.name();
  const std::string_view postfix = HostClonePostfix;
  if (StringHelper::endsWithFast(name, postfix)) name.resize(name.size() - postfix.size());
  if (!StringHelper::startsWithFast(name, InstanceNamePrefix)) name = std::string(InstanceNamePrefix) + name;
  object.setName(std::move(name));
}

// "Slot012" gives 12. A minus sign is not part of the match, so "Slot-5" gives 5.
std::int32_t SceneObjectHelper::parseIntPostfix(const engine::SceneObject& object) {
  static const std::regex trailingDigits("([0-9]+)$", std::regex::icase);
  std::smatch m;
  // The match results point into this string, so it has to stay alive until the digits are copied
  // out.
  const std::string& name = object.name();
  if (!std::regex_search(name, m, trailingDigits))
    throw engine::InvalidOperationError("The SceneObject does not carry an integer postfix in its name!");
  const std::string digits = m[1].str();
  std::int32_t value = 0;
  // Reports overflow through an error code: 2147483647 still fits, 2147483648 ends in the
  // FormatError.
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || ptr != digits.data() + digits.size())
    throw engine::FormatError("The integer postfix of '" + name + "' does not fit into 32 bits.");
  return value;
}

std::string SceneObjectHelper::parseNameWithoutPostfix(const engine::SceneObject& object) {
  // Digits inside the name cut it: "Slot12" gives "Slot", but "A1B22" gives only "B". A name of
  // digits alone, or an empty one, has no match and throws.
  static const std::regex nameBeforeDigits("([^0-9]+)[0-9]*$", std::regex::icase);
  std::smatch m;
  const std::string& name = object.name();
  if (!std::regex_search(name, m, nameBeforeDigits))
    throw engine::InvalidOperationError("The SceneObject does not carry a name!");
  return m[1].str();
}

}  // namespace Vt::Essentials
