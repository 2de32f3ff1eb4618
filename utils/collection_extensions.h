// Collection and delegate members of the shared extension functions.
#pragma once
#include <algorithm>
#include <functional>
#include <ranges>
#include <unordered_map>
#include <vector>

namespace Vt::Essentials::ExtensionMethods {

// Adds obj unless the list holds an equal element; answers whether it was added.
template <typename T>
bool addDistinct(std::vector<T>& list, const T& obj) {
  if (std::find(list.begin(), list.end(), obj) != list.end()) return false;
  list.push_back(obj);
  return true;
}

// Adds value to the key's count, or inserts the key with value.
template <typename Map, typename K>
void addInt(Map& dictionary, const K& key, int value) {
  auto it = dictionary.find(key);
  if (it != dictionary.end())
    it->second += value;
  else
    dictionary.emplace(key, value);
}

// True when every element equals match; true for an empty sequence.
template <std::ranges::input_range R, typename T>
bool containsOnly(const R& enumerable, const T& match) {
  for (const auto& e : enumerable)
    if (!(e == match)) return false;
  return true;
}

// Calls the action when it is set.
template <typename... Args>
void invokeNullChecked(const std::function<void(Args...)>& action, Args... args) {
  if (action) action(std::forward<Args>(args)...);
}
// The function's result, or the default value when it is not set.
template <typename T, typename... Args>
  requires(!std::is_void_v<T>)
T invokeNullChecked(const std::function<T(Args...)>& func, Args... args) {
  return func ? func(std::forward<Args>(args)...) : T{};
}

}  // namespace Vt::Essentials::ExtensionMethods
