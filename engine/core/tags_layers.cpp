/*
 * Keeps one process-wide table of tag names and 32 layer slots, built with default names on first
 * use and put back to them by the static reset entry. Layer names become indices by linear search,
 * and masks are built by setting the bit of each index found.
 */
#include "engine/core/tags_layers.h"

#include <algorithm>

#include "engine/base/static_reset.h"

namespace engine {
namespace {

std::vector<std::string> defaultTags() {
  return {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController", "GUICamera"};
}
std::array<std::string, 32> defaultLayers() {
  std::array<std::string, 32> l{};
  l[0] = "Default";
  l[1] = "TransparentFX";
  l[2] = "Ignore Raycast";
  l[4] = "Water";
  l[5] = "UI";
  return l;
}
struct State {
  std::vector<std::string> tags = defaultTags();
  std::array<std::string, 32> layers = defaultLayers();
};
State& state() {
  static State s;
  return s;
}
StaticResetEntry g_reset{"engine.TagsLayers", [] { state() = State(); }};

}  // namespace

const std::vector<std::string>& Tags::all() { return state().tags; }
bool Tags::exists(std::string_view tag) {
  auto& t = state().tags;
  return std::find(t.begin(), t.end(), tag) != t.end();
}
void Tags::add(std::string tag) {
  if (!exists(tag)) state().tags.push_back(std::move(tag));
}
void Tags::reset() { state().tags = defaultTags(); }

int Layers::nameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so without this check an empty name would match layer 3, the
  // first slot that has no default name.
  if (name.empty()) return -1;
  auto& l = state().layers;
  for (int i = 0; i < kCount; ++i)
    if (l[static_cast<size_t>(i)] == name) return i;
  return -1;
}
std::string Layers::layerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return state().layers[static_cast<size_t>(layer)];
}
void Layers::setName(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) return;
  state().layers[static_cast<size_t>(layer)] = std::move(name);
}
void Layers::reset() { state().layers = defaultLayers(); }

LayerMask LayerMask::getMask(std::initializer_list<std::string_view> names) {
  LayerMask m;
  for (auto n : names) {
    int l = Layers::nameToLayer(n);
    // Unknown names give -1 and are skipped, since a shift by a negative count is undefined. With
    // the default names, Default and UI give 1 | 32 = 33.
    if (l >= 0) m.value |= 1u << l;
  }
  return m;
}

}  // namespace engine
