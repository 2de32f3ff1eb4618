// Markers by which a component joins the debug cheat menu: displayable and invokable members,
// custom content methods and an extended panel title. The menu's discovery reads them.
#pragma once
#include <optional>
#include <string>

namespace Vt::Essentials::CheatGui {

// On a field or property: shown with its value; editable with isWritable.
struct CheatGuiDisplayable {
  // The title override is accepted and not kept: members are always labelled with their names.
  explicit CheatGuiDisplayable(bool isWritable = false, bool isCallableOnInactiveSceneObject = true,
                               bool isInheritable = true, std::optional<std::string> titleOverride = std::nullopt)
      : isWritable(isWritable),
        isCallableOnInactiveSceneObject(isCallableOnInactiveSceneObject),
        isInheritable(isInheritable) {
    (void)titleOverride;
  }
  bool isWritable;
  bool isCallableOnInactiveSceneObject;
  bool isInheritable;
};

// On a method: a button with one editor per parameter.
struct CheatGuiInvokable {
  explicit CheatGuiInvokable(bool isCallableOnInactiveSceneObject = true, bool isInheritable = true)
      : isCallableOnInactiveSceneObject(isCallableOnInactiveSceneObject), isInheritable(isInheritable) {}
  bool isCallableOnInactiveSceneObject;
  bool isInheritable;
};

// On a method Cursor(Cursor) or Cursor(Cursor, bool isRenderPass) that draws its own rows.
struct CheatGuiCustomContent {};

// On a component type (also found on base types): the panel title includes the object's name.
struct CheatGuiExtendedComponentTitle {};

}  // namespace Vt::Essentials::CheatGui
