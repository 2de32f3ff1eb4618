// Hooks the retained UI into an engine (layout and drawing at the present phase) and
// registers its component types; also renders canvases off-screen for headless screenshots.
#pragma once
#include <memory>
#include <string>

#include "engine/base/math/color.h"

namespace engine {
class Engine;
class TypeRegistry;
class RenderDevice;
class Texture2D;

// Every render, text and UI component type.
void registerRenderTypes(TypeRegistry& registry);

namespace ui {

// Present phase: canvases laid out every frame; drawn when a device is set.
void install(Engine& engine);
// The device the present phase draws into (the window driver's); null: layout only.
void setPresentDevice(RenderDevice* device);
RenderDevice* presentDevice();

// Lays out and draws every canvas into a fresh software target of the given size.
std::shared_ptr<Texture2D> renderCanvases(int width, int height, Color clear = Color(0, 0, 0, 1));
// renderCanvases at the screen size, written as PNG; false (logged) on failure.
bool saveScreenshot(const std::string& path, Color clear = Color(0, 0, 0, 1));

}  // namespace ui
}  // namespace engine
