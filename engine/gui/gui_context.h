// One immediate-mode GUI context per engine: the ImGui context, the pointer and keyboard
// state it reads (scripted in tests, SDL events in window builds), the per-pass drawing
// state of the gui:: functions, and the optional SDL_Renderer it draws on.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/rect.h"
#include "engine/base/math/vec2.h"

struct ImGuiContext;
struct ImDrawData;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class Engine;

namespace gui {

class SdlGuiRenderer;

enum class GuiKey {
  Tab, Left, Right, Up, Down, PageUp, PageDown, Home, End, Insert, Delete, Backspace, Space, Enter,
  Escape, A, C, V, X, Y, Z, Count
};

// Input state copied into ImGui at the start of each pass. Positions are GUI pixels
// (origin top-left, y down).
struct GuiInput {
  Vec2 mousePosition{-1.0f, -1.0f};  // negative: no pointer
  std::array<bool, 3> mouseDown{};
  float wheel = 0.0f;   // consumed by the next pass; positive scrolls up
  float wheelH = 0.0f;
  std::string text;     // UTF-8 typed since the last pass; consumed
  std::array<bool, static_cast<int>(GuiKey::Count)> keys{};
  bool ctrl = false, shift = false, alt = false;

  void setKey(GuiKey k, bool down) { keys[static_cast<int>(k)] = down; }
};

class GuiContext {
 public:
  GuiContext();
  ~GuiContext();
  GuiContext(const GuiContext&) = delete;
  GuiContext& operator=(const GuiContext&) = delete;

  // The most recently created live context; null when none.
  static GuiContext* current();

  GuiInput& input() { return input_; }
  // Window builds: translate SDL mouse, wheel, text and key events into input().
  void feedSdlEvent(const SDL_Event& event);

  // Size of the GUI area; 0 follows Screen::width()/height().
  void setDisplaySize(Vec2 size) { displaySize_ = size; }
  Vec2 displaySize() const;

  // Null: the pass runs (logic, input) without drawing.
  void setRenderer(SDL_Renderer* renderer);
  SDL_Renderer* renderer() const;
  // Deferred: a pass keeps what it drew until renderPending() (the window draws it over a
  // held screen frame, right before presenting).
  void setDeferredRender(bool on) { deferRender_ = on; }
  [[nodiscard]] bool hasPendingRender() const { return pendingRender_; }
  void renderPending();

  // One GUI pass: begin, the gui:: calls of every component, end (renders when a renderer
  // is set). deltaTime <= 0 is treated as a tiny positive step.
  // Until the shared font atlas is built, a pass opens its ImGui frame only when the first
  // control asks for it (openFrame), so a GUI nobody draws costs no font at start-up.
  void beginPass(float deltaTime);
  void endPass();
  bool inPass() const { return inPass_; }
  // Opens this pass's ImGui frame if not yet open (the gui:: controls call it).
  void openFrame();
  std::int64_t passCount() const { return passCount_; }
  // Draw data of the last finished pass (null before the first).
  ImDrawData* drawData() const;

  // Whether the pointer is over a GUI control or the GUI holds it (world input may ignore
  // the pointer then).
  bool wantsPointer() const;
  bool wantsKeyboard() const;

  // Per-pass drawing state (reset at each beginPass).
  struct PassState {
    int depth = 0;
    Color color = Color::white();
    bool enabled = true;
    float scale = 1.0f;
    int nextId = 1;
    struct ScrollFrame {
      Vec2 origin;     // screen position of content (0, 0)
      unsigned id = 0;
    };
    std::vector<ScrollFrame> scrolls;
  };
  PassState& pass() { return pass_; }
  ImGuiContext* imgui() const { return ctx_; }
  // Remembered scroll offsets per scroll view (GUI units) to tell caller changes from
  // ImGui's own (wheel, scroll bar).
  Vec2& lastScroll(unsigned id);

 private:
  void applyInput(float deltaTime);

  ImGuiContext* ctx_ = nullptr;
  GuiInput input_;
  Vec2 displaySize_{0, 0};
  std::unique_ptr<SdlGuiRenderer> renderer_;
  PassState pass_;
  bool inPass_ = false;
  bool frameOpen_ = false;
  bool deferRender_ = false;
  bool pendingRender_ = false;
  float passDeltaTime_ = 0.0f;
  std::int64_t passCount_ = 0;
  std::vector<std::pair<unsigned, Vec2>> lastScrolls_;
  std::array<bool, 3> pressedSincePass_{};
  std::array<bool, 3> releaseAfterPass_{};
};

// Gives `engine` a GUI context driven by its GUI phase hooks (frame start before the onGui
// pass, end and drawing after it). The context lives as long as the engine. Calling it again
// returns the same context.
GuiContext& install(Engine& engine);
// The context installed on `engine`, or null.
GuiContext* contextOf(const Engine& engine);

}  // namespace gui
}  // namespace engine
