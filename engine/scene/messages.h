// The message facility: calls a named receiver on every HostBehaviour of an object (own type's
// table first, then its bases). Active objects only; a missing receiver is not an error.
#pragma once
#include <any>
#include <string_view>

namespace engine {

class SceneObject;
class Component;

namespace msg {
// Built-in names mapped to the lifecycle hooks (emulated lifecycle of pooled objects).
inline constexpr std::string_view Create = "onCreate";
inline constexpr std::string_view Start = "onStart";
inline constexpr std::string_view Destroy = "onDestroy";
}  // namespace msg

void sendMessage(SceneObject& object, std::string_view name, const std::any& arg = {});
void broadcastMessage(SceneObject& object, std::string_view name, const std::any& arg = {},
                      bool includeInactive = false);
// The same lookup on one component, without activity checks; true when a receiver ran.
bool invokeNamed(Component& component, std::string_view name, const std::any& arg = {});

}  // namespace engine
