// The registry of manipulation tools. It blocks nothing by itself: it counts as locked while
// any registered tool reports itself busy; tools ask IsLocked before they start.
#pragma once
#include <typeinfo>
#include <vector>

#include "input/manipulation/element_manipulator.h"

namespace Vt::GameSDK {

class ElementManipulationLock {
 public:
  // Ignores a second registration; unregistering an unknown tool does nothing.
  static void RegisterManipulator(IElementManipulator* manipulator);
  static void UnRegisterManipulator(IElementManipulator* manipulator);

  [[nodiscard]] static bool IsLocked();
  // The busy registered tools, asked anew on every call.
  [[nodiscard]] static std::vector<IElementManipulator*> LockedBy();
  // A busy registered tool of exactly this run-time type (a subclass does not count).
  [[nodiscard]] static bool IsLockedBy(const std::type_info& manipulatorType);
  template <class T>
  [[nodiscard]] static bool IsLockedBy() {
    return IsLockedBy(typeid(T));
  }
  [[nodiscard]] static bool IsLockedBy(const IElementManipulator* manipulator);
  // Cancels every busy tool in registration order. A Cancel must not (un)register tools.
  static void CancelAll();

  [[nodiscard]] static const std::vector<IElementManipulator*>& manipulators();
};

}  // namespace Vt::GameSDK
