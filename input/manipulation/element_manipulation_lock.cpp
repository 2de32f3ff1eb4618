/*
 * Keeps one process-wide list of raw tool pointers and answers every lock question by asking the
 * listed tools afresh, so no locked flag can go stale. The list owns nothing: a tool has to
 * unregister before it is destroyed.
 */
#include "input/manipulation/element_manipulation_lock.h"

#include <algorithm>

#include "engine/base/exceptions.h"
#include "engine/base/static_reset.h"

namespace Vt::GameSDK {

namespace {
// Built on first use, so a tool can register at any time; the second static adds the reset hook
// exactly once, and a reset empties the list.
std::vector<IElementManipulator*>& list() {
  static std::vector<IElementManipulator*> l;
  static const bool registered = [] {
    engine::StaticReset::add("Vt.GameSDK.ElementManipulationLock", [] { l.clear(); });
    return true;
  }();
  (void)registered;
  return l;
}
}  // namespace

const std::vector<IElementManipulator*>& ElementManipulationLock::manipulators() { return list(); }

void ElementManipulationLock::RegisterManipulator(IElementManipulator* m) {
  auto& l = list();
  if (m && std::find(l.begin(), l.end(), m) == l.end()) l.push_back(m);
}

void ElementManipulationLock::UnRegisterManipulator(IElementManipulator* m) { std::erase(list(), m); }

bool ElementManipulationLock::IsLocked() {
  for (IElementManipulator* m : list())
    if (m->IsManipulating()) return true;
  return false;
}

std::vector<IElementManipulator*> ElementManipulationLock::LockedBy() {
  std::vector<IElementManipulator*> out;
  for (IElementManipulator* m : list())
    if (m->IsManipulating()) out.push_back(m);
  return out;
}

bool ElementManipulationLock::IsLockedBy(const std::type_info& type) {
  // The type is compared first, so tools of other types are not asked and do no work for this
  // question.
  for (IElementManipulator* m : list())
    if (typeid(*m) == type && m->IsManipulating()) return true;
  return false;
}

bool ElementManipulationLock::IsLockedBy(const IElementManipulator* manipulator) {
  // Compares addresses before calling anything, so an unregistered or null pointer is never
  // dereferenced and gives false.
  for (IElementManipulator* m : list())
    if (m == manipulator) return m->IsManipulating();
  return false;
}

void ElementManipulationLock::CancelAll() {
  auto& l = list();
  const std::size_t count = l.size();
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (l.size() != count)
      throw engine::Exception("Collection was modified; enumeration operation may not execute.");
    if (l[i]->IsManipulating()) l[i]->Cancel();
  }
  // Catches a change made by the last Cancel: with three tools, if the third unregisters itself
  // the size drops to 2, the loop ends at index 3, and only this check throws.
  if (l.size() != count)
    throw engine::Exception("Collection was modified; enumeration operation may not execute.");
}

}  // namespace Vt::GameSDK
