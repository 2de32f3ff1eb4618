// The cheat menu's model of one discovery: the listed objects, their components and, per
// component, the displayable fields and properties, invokable methods and custom contents.
#pragma once
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "core/cheats/cheat_gui_attributes.h"
#include "core/cheats/cheat_gui_cursor.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_info.h"

namespace Vt::Essentials::CheatGui {

// One row for a field. It refers to the member only, so reading or writing needs the component
// from the owning CheatableComponent.
struct DisplayableField {
  const engine::MemberInfo* field = nullptr;
  CheatGuiDisplayable attribute;
  std::type_index type = typeid(void);
  // Text of the latest read, refreshed both when the row is measured and when it is drawn.
  std::string returnValueOfLastCall;
  // Text being typed into the edit box. It is separate from the shown value and starts out empty,
  // not with the current value.
  std::string writeValue;
  bool hasReturnType = false;

  static std::optional<DisplayableField> TryConstruct(const engine::MemberInfo& field, bool isInherited,
                                                      const engine::SceneObject& sceneObject);
};

// Counterpart of DisplayableField for properties, where each refresh runs the getter and Set runs
// the setter.
struct DisplayableProperty {
  const engine::MemberInfo* property = nullptr;
  CheatGuiDisplayable attribute;
  std::type_index type = typeid(void);
  std::string returnValueOfLastCall;
  std::string writeValue;
  bool hasReturnType = false;

  static std::optional<DisplayableProperty> TryConstruct(const engine::MemberInfo& property, bool isInherited,
                                                         const engine::SceneObject& sceneObject);
};

// One parameter of an invokable method, edited as text whatever its type.
struct InvokableMethodArgument {
  std::type_index argumentType = typeid(void);
  std::string argumentName;
  // The only state of the argument: bool rows keep "true" or "false" here and enum rows the
  // value's name.
  std::string argumentString;
  // argumentString converted to argumentType (may throw, see StringObjectConverter).
  std::any argument() const;
};

// One method block: the button, its argument rows and the last result.
struct InvokableMethod {
  const engine::MemberInfo* methodInfo = nullptr;
  CheatGuiInvokable attribute;
  std::vector<InvokableMethodArgument> arguments;
  std::type_index returnType = typeid(void);
  // Empty until a call has produced some text; never filled for a void method.
  std::string returnValueOfLastCall;
  bool hasReturnType = false;

  // Every argument converted, in order.
  std::vector<std::any> Arguments() const;

  static std::optional<InvokableMethod> TryConstruct(const engine::MemberInfo& method, bool isInherited,
                                                     const engine::SceneObject& sceneObject);
};

// A method that draws its own part of the panel and reports its height through the cursor it
// returns.
struct CustomContent {
  const engine::MemberInfo* methodInfo = nullptr;

  static std::optional<CustomContent> TryConstruct(const engine::MemberInfo& method,
                                                   const engine::SceneObject& sceneObject);
};

// One panel of the menu. It holds the component by a Ref, so the panel code must check that before
// using it.
struct CheatableComponent {
  std::optional<std::string> componentTitle;
  std::vector<DisplayableField> fields;
  std::vector<DisplayableProperty> properties;
  std::vector<InvokableMethod> methods;
  std::vector<CustomContent> customContents;
  const engine::TypeInfo* type = nullptr;
  engine::Ref<engine::Component> component;  // dead once the component is destroyed
  // Bottom of the panel at its last draw, used as the box height's end on the next one.
  float cachedBottom = 0.0f;
  // Widest field or property name measured so far. It starts at 0, so the name column has no width
  // until the rows have been measured.
  float cachedMaxPropertyWidth = 0.0f;

  // Returns nullopt when none of the component's members is admitted.
  static std::optional<CheatableComponent> TryConstruct(engine::Component& component,
                                                        const engine::SceneObject& sceneObject);
};

// An object with at least one listed component; TryConstruct returns nullopt otherwise.
struct CheatableSceneObject {
  engine::Ref<engine::SceneObject> sceneObject;
  std::vector<CheatableComponent> cheatableComponents;

  // Throws engine::ArgumentError for a null object.
  static std::optional<CheatableSceneObject> TryConstruct(engine::SceneObject* sceneObject);
};

}  // namespace Vt::Essentials::CheatGui
