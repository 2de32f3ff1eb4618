/*
 * Builds the cheat menu's model from the markers on reflected members.
 * CheatableSceneObject::TryConstruct walks an object's components,
 * CheatableComponent::TryConstruct collects the marked members of each, and every member's own
 * TryConstruct decides whether it is admitted. A level that ends up empty returns nullopt, so the
 * one above never stores an empty entry. Whether the object is active is checked only during this
 * construction, so a later change shows once the model is built again. Method arguments are held
 * as text and converted when the method is invoked.
 */
#include "core/debug/cheat_menu/cheatable_members.h"

#include "core/debug/cheat_menu/string_object_converter.h"
#include "core/scene_helpers/reflection_extensions.h"
#include "engine/base/exceptions.h"

namespace Vt::Essentials::CheatGui {

namespace RE = ReflectionExtensions;

namespace {

// Inherited members need an inheritable marker; inactive objects a marker that allows them.
template <class A>
bool admitted(const A& attribute, bool isInherited, const engine::SceneObject& sceneObject) {
  // The two tests are independent: an inherited member on an inactive object needs both
  // permissions.
  if (isInherited && !attribute.isInheritable) return false;
  if (!sceneObject.activeInHierarchy() && !attribute.isCallableOnInactiveSceneObject) return false;
  return true;
}

// Walks up the base chain, so a marker on a base class also gives derived components the extended
// title.
bool hasExtendedTitle(const engine::TypeInfo* type) {
  for (const engine::TypeInfo* t = type; t; t = t->base)
    if (t->attr<CheatGuiExtendedComponentTitle>()) return true;
  return false;
}

}  // namespace

std::optional<DisplayableField> DisplayableField::TryConstruct(const engine::MemberInfo& field, bool isInherited,
                                                               const engine::SceneObject& sceneObject) {
  const auto* attribute = field.attr<CheatGuiDisplayable>();
  if (!attribute || !admitted(*attribute, isInherited, sceneObject)) return std::nullopt;
  DisplayableField f;
  // Keeps a pointer to the reflection data but copies the marker, so the MemberInfo must outlive
  // this entry.
  f.field = &field;
  f.attribute = *attribute;
  f.type = field.valueType;
  f.hasReturnType = f.type != typeid(void);
  return f;
}

std::optional<DisplayableProperty> DisplayableProperty::TryConstruct(const engine::MemberInfo& property,
                                                                     bool isInherited,
                                                                     const engine::SceneObject& sceneObject) {
  const auto* attribute = property.attr<CheatGuiDisplayable>();
  if (!attribute || !admitted(*attribute, isInherited, sceneObject)) return std::nullopt;
  DisplayableProperty p;
  p.property = &property;
  p.attribute = *attribute;
  p.type = property.valueType;
  p.hasReturnType = p.type != typeid(void);
  return p;
}

// Converts afresh on each call, so the text currently in the row is what counts.
std::any InvokableMethodArgument::argument() const {
  return StringObjectConverter::ConvertString(argumentString, argumentType);
}

// The first text that fails to convert throws, and the caller then gets no partial list.
std::vector<std::any> InvokableMethod::Arguments() const {
  std::vector<std::any> out;
  out.reserve(arguments.size());
  for (const auto& a : arguments) out.push_back(a.argument());
  return out;
}

// Each parameter gets an editable text, prefilled from its declared default or from the
// converter's default for its type.
std::optional<InvokableMethod> InvokableMethod::TryConstruct(const engine::MemberInfo& method, bool isInherited,
                                                             const engine::SceneObject& sceneObject) {
  const auto* attribute = method.attr<CheatGuiInvokable>();
  if (!attribute || !admitted(*attribute, isInherited, sceneObject)) return std::nullopt;
  InvokableMethod m;
  m.methodInfo = &method;
  m.attribute = *attribute;
  m.returnType = method.valueType;
  m.hasReturnType = m.returnType != typeid(void);
  for (std::size_t i = 0; i < method.paramTypes.size(); ++i) {
    InvokableMethodArgument a;
    a.argumentType = method.paramTypes[i];
    // Names may be fewer than parameters: with only "amount" given for two parameters, the second
    // is called "arg1".
    a.argumentName = i < method.paramNames.size() ? method.paramNames[i] : "arg" + std::to_string(i);
    // An empty default string counts as no default, so such a parameter also takes the converter's
    // text for its type.
    const bool hasDefault = i < method.paramDefaults.size() && !method.paramDefaults[i].empty();
    a.argumentString = hasDefault ? method.paramDefaults[i] : StringObjectConverter::GetDefaultString(a.argumentType);
    m.arguments.push_back(std::move(a));
  }
  return m;
}

std::optional<CustomContent> CustomContent::TryConstruct(const engine::MemberInfo& method,
                                                         const engine::SceneObject& sceneObject) {
  // Unlike the other members, custom content has no marker option for inactive objects and is
  // simply left out there.
  if (!method.attr<CheatGuiCustomContent>() || !sceneObject.activeInHierarchy()) return std::nullopt;
  const auto& p = method.paramTypes;
  // Accepts just the two signatures that CheatGui::CallCustomContentFunction can call, with the
  // cursor alone or the cursor and a bool. Any other is dropped without a message, since its
  // argument or result casts would not match.
  const bool oneParam = p.size() == 1 && p[0] == typeid(Cursor);
  const bool twoParams = p.size() == 2 && p[0] == typeid(Cursor) && p[1] == typeid(bool);
  if (!(oneParam || twoParams) || method.valueType != typeid(Cursor)) return std::nullopt;
  return CustomContent{&method};
}

std::optional<CheatableComponent> CheatableComponent::TryConstruct(engine::Component& component,
                                                                   const engine::SceneObject& sceneObject) {
  CheatableComponent c;
  c.type = &component.type();
  c.component = engine::Ref<engine::Component>(&component);
  // The title is the object's name at this moment; a later rename does not reach it, whereas the
  // fold key reads the name live.
  if (hasExtendedTitle(c.type)) c.componentTitle = sceneObject.name();
  for (const auto& m : RE::getMethodsWithAttribute<CheatGuiInvokable>(c.type, true))
    if (auto built = InvokableMethod::TryConstruct(*m.method, m.inherited, sceneObject))
      c.methods.push_back(std::move(*built));
  for (const auto& m : RE::getMethodsWithAttribute<CheatGuiCustomContent>(c.type, true))
    if (auto built = CustomContent::TryConstruct(*m.method, sceneObject)) c.customContents.push_back(*built);
  for (const auto& f : RE::getFieldsWithAttribute<CheatGuiDisplayable>(c.type, true))
    if (auto built = DisplayableField::TryConstruct(*f.field, f.inherited, sceneObject))
      c.fields.push_back(std::move(*built));
  for (const auto& p : RE::getPropertiesWithAttribute<CheatGuiDisplayable>(c.type, true))
    if (auto built = DisplayableProperty::TryConstruct(*p.property, p.inherited, sceneObject))
      c.properties.push_back(std::move(*built));
  // A component with no admitted member is not listed at all, so it gets no empty panel.
  if (c.methods.empty() && c.customContents.empty() && c.fields.empty() && c.properties.empty()) return std::nullopt;
  return c;
}

std::optional<CheatableSceneObject> CheatableSceneObject::TryConstruct(engine::SceneObject* sceneObject) {
  if (!sceneObject)
    throw engine::ArgumentError("Vt.Essentials.CheatGui.CheatableSceneObject needs a valid sceneObject in its Constructor");
  CheatableSceneObject o;
  o.sceneObject = engine::Ref<engine::SceneObject>(sceneObject);
  for (const auto& component : sceneObject->components()) {
    // Skips empty slots and components already being destroyed, which would otherwise be listed
    // only to vanish.
    if (!component || component->isDestroying()) continue;
    if (auto built = CheatableComponent::TryConstruct(*component, *sceneObject))
      o.cheatableComponents.push_back(std::move(*built));
  }
  if (o.cheatableComponents.empty()) return std::nullopt;
  return o;
}

}  // namespace Vt::Essentials::CheatGui
