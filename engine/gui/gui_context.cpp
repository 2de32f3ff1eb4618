/*
 * Turns SDL events into ImGui input and runs at most one ImGui frame per GUI pass. Events collect
 * in input_ between passes; beginPass() resets the pass state, openFrame() hands the input over
 * and opens a root window over the whole display, and endPass() closes it and renders at once or
 * leaves the picture for renderPending(). The frame opens in beginPass() when the font is built,
 * otherwise at the first control. install() ties a context to an engine's GUI phases, and
 * current() is the newest living context.
 */
#include "engine/gui/gui_context.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <utility>

#include "engine/base/log.h"
#include "engine/gui/gui_font.h"
#include "engine/gui/sdl_gui_renderer.h"
#include "engine/loop/engine.h"
#include "engine/loop/time.h"
#include "engine/platform/screen.h"

namespace engine::gui {
namespace {

std::vector<GuiContext*>& live() {
  static std::vector<GuiContext*> v;
  return v;
}

struct Installed {
  const Engine* engine;
  GuiContext* context;
};
// Raw pointers for lookup. Ownership sits in the phase hooks made by install(), and the context's
// destructor takes its entry out.
std::vector<Installed>& installed() {
  static std::vector<Installed> v;
  return v;
}

constexpr ImGuiWindowFlags kRootFlags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollWithMouse |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav;

// ImGui counts left, right, middle from 0, while SDL counts left, middle, right from 1. Other
// buttons give -1 and are ignored.
int sdlButtonIndex(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

int sdlKey(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_TAB: return static_cast<int>(GuiKey::Tab);
    case SDL_SCANCODE_LEFT: return static_cast<int>(GuiKey::Left);
    case SDL_SCANCODE_RIGHT: return static_cast<int>(GuiKey::Right);
    case SDL_SCANCODE_UP: return static_cast<int>(GuiKey::Up);
    case SDL_SCANCODE_DOWN: return static_cast<int>(GuiKey::Down);
    case SDL_SCANCODE_PAGEUP: return static_cast<int>(GuiKey::PageUp);
    case SDL_SCANCODE_PAGEDOWN: return static_cast<int>(GuiKey::PageDown);
    case SDL_SCANCODE_HOME: return static_cast<int>(GuiKey::Home);
    case SDL_SCANCODE_END: return static_cast<int>(GuiKey::End);
    case SDL_SCANCODE_INSERT: return static_cast<int>(GuiKey::Insert);
    case SDL_SCANCODE_DELETE: return static_cast<int>(GuiKey::Delete);
    case SDL_SCANCODE_BACKSPACE: return static_cast<int>(GuiKey::Backspace);
    case SDL_SCANCODE_SPACE: return static_cast<int>(GuiKey::Space);
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return static_cast<int>(GuiKey::Enter);
    case SDL_SCANCODE_ESCAPE: return static_cast<int>(GuiKey::Escape);
    case SDL_SCANCODE_A: return static_cast<int>(GuiKey::A);
    case SDL_SCANCODE_C: return static_cast<int>(GuiKey::C);
    case SDL_SCANCODE_V: return static_cast<int>(GuiKey::V);
    case SDL_SCANCODE_X: return static_cast<int>(GuiKey::X);
    case SDL_SCANCODE_Y: return static_cast<int>(GuiKey::Y);
    case SDL_SCANCODE_Z: return static_cast<int>(GuiKey::Z);
    default: return -1;
  }
}

}  // namespace

GuiContext::GuiContext() {
  ImGuiContext* before = ImGui::GetCurrentContext();
  ctx_ = ImGui::CreateContext(&GuiFont::unbuiltAtlas());
  ImGui::SetCurrentContext(ctx_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // Lets ImGui emit draw commands with a vertex offset, so a list can pass 65,536 vertices with
  // 16-bit indices; the renderer has to add that offset.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  io.BackendPlatformName = "engine_gui";
  io.BackendRendererName = "engine_gui_sdl_renderer";
  const std::pair<ImGuiKey, GuiKey> map[] = {
      {ImGuiKey_Tab, GuiKey::Tab},       {ImGuiKey_LeftArrow, GuiKey::Left},   {ImGuiKey_RightArrow, GuiKey::Right},
      {ImGuiKey_UpArrow, GuiKey::Up},    {ImGuiKey_DownArrow, GuiKey::Down},   {ImGuiKey_PageUp, GuiKey::PageUp},
      {ImGuiKey_PageDown, GuiKey::PageDown}, {ImGuiKey_Home, GuiKey::Home},   {ImGuiKey_End, GuiKey::End},
      {ImGuiKey_Insert, GuiKey::Insert}, {ImGuiKey_Delete, GuiKey::Delete},   {ImGuiKey_Backspace, GuiKey::Backspace},
      {ImGuiKey_Space, GuiKey::Space},   {ImGuiKey_Enter, GuiKey::Enter},     {ImGuiKey_KeyPadEnter, GuiKey::Enter},
      {ImGuiKey_Escape, GuiKey::Escape}, {ImGuiKey_A, GuiKey::A},             {ImGuiKey_C, GuiKey::C},
      {ImGuiKey_V, GuiKey::V},           {ImGuiKey_X, GuiKey::X},             {ImGuiKey_Y, GuiKey::Y},
      {ImGuiKey_Z, GuiKey::Z},
  };
  // ImGui looks keys up in KeysDown by these indices. Using the GuiKey value as the index lets
  // applyInput() copy the key array straight over.
  for (auto [k, g] : map) io.KeyMap[k] = static_cast<int>(g);
  ImGuiStyle& st = ImGui::GetStyle();
  st.WindowPadding = ImVec2(0, 0);
  st.WindowBorderSize = 0.0f;
  st.ChildBorderSize = 0.0f;
  st.FrameBorderSize = 0.0f;
  st.FrameRounding = 0.0f;
  st.ScrollbarRounding = 0.0f;
  st.ScrollbarSize = 15.0f;
  ImGui::SetCurrentContext(before ? before : ctx_);
  live().push_back(this);
}

GuiContext::~GuiContext() {
  // A pass left open (the engine stopped between the GUI hooks) still holds the shared font
  // atlas locked; close the frame so the atlas can be used and freed later.
  if (inPass_) {
    ImGuiContext* before = ImGui::GetCurrentContext();
    renderer_.reset();  // close the frame without drawing it
    endPass();
    // Going back to ctx_ would leave ImGui pointing at a context about to be destroyed.
    ImGui::SetCurrentContext(before == ctx_ ? nullptr : before);
  }
  renderer_.reset();
  std::erase(live(), this);
  std::erase_if(installed(), [this](const Installed& i) { return i.context == this; });
  if (ImGui::GetCurrentContext() == ctx_) ImGui::SetCurrentContext(nullptr);
  ImGui::DestroyContext(ctx_);
  // With no context current, the newest one still living takes over, so ImGui calls keep working.
  if (!ImGui::GetCurrentContext() && !live().empty()) ImGui::SetCurrentContext(live().back()->ctx_);
}

GuiContext* GuiContext::current() { return live().empty() ? nullptr : live().back(); }

Vec2 GuiContext::displaySize() const {
  if (displaySize_.x > 0 && displaySize_.y > 0) return displaySize_;
  return {static_cast<float>(std::max(0, Screen::width())), static_cast<float>(std::max(0, Screen::height()))};
}

void GuiContext::setRenderer(SDL_Renderer* renderer) {
  if (renderer_ && renderer_->renderer() == renderer) return;
  renderer_.reset();
  // The atlas is built by the first pass that draws, before anything is rendered.
  if (renderer) renderer_ = std::make_unique<SdlGuiRenderer>(renderer, GuiFont::unbuiltAtlas());
}

SDL_Renderer* GuiContext::renderer() const { return renderer_ ? renderer_->renderer() : nullptr; }

void GuiContext::feedSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      input_.mousePosition = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int i = sdlButtonIndex(e.button.button);
      if (i < 0) break;
      input_.mousePosition = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        input_.mouseDown[static_cast<std::size_t>(i)] = true;
        // The press is remembered until the pass ends, so a release arriving in the same gap can
        // tell that it has not been seen yet.
        pressedSincePass_[static_cast<std::size_t>(i)] = true;
      } else if (pressedSincePass_[static_cast<std::size_t>(i)]) {
        // Pressed and released between two passes: keep it down for one pass so the click
        // is seen, release after.
        releaseAfterPass_[static_cast<std::size_t>(i)] = true;
      } else {
        input_.mouseDown[static_cast<std::size_t>(i)] = false;
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      input_.wheel += static_cast<float>(e.wheel.y);
      input_.wheelH += static_cast<float>(e.wheel.x);
      break;
    case SDL_TEXTINPUT:
      input_.text += e.text.text;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int k = sdlKey(e.key.keysym.scancode);
      if (k >= 0) input_.keys[static_cast<std::size_t>(k)] = e.type == SDL_KEYDOWN;
      const Uint16 mod = e.key.keysym.mod;
      input_.ctrl = (mod & KMOD_CTRL) != 0;
      input_.shift = (mod & KMOD_SHIFT) != 0;
      input_.alt = (mod & KMOD_ALT) != 0;
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) input_.mousePosition = {-1.0f, -1.0f};
      break;
    default:
      break;
  }
}

void GuiContext::applyInput(float deltaTime) {
  ImGuiIO& io = ImGui::GetIO();
  // ImGui asserts on a time step of zero after its first frame, so a zero or negative delta
  // becomes a tiny positive one.
  io.DeltaTime = deltaTime > 0.0f ? deltaTime : 1e-4f;
  const Vec2 p = input_.mousePosition;
  // Negative coordinates, such as the (-1, -1) set when the mouse leaves the window, become
  // ImGui's value for no mouse.
  io.MousePos = (p.x < 0 || p.y < 0) ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(p.x, p.y);
  for (std::size_t i = 0; i < input_.mouseDown.size(); ++i) io.MouseDown[i] = input_.mouseDown[i];
  io.MouseWheel += input_.wheel;
  io.MouseWheelH += input_.wheelH;
  input_.wheel = input_.wheelH = 0.0f;
  if (!input_.text.empty()) io.AddInputCharactersUTF8(input_.text.c_str());
  input_.text.clear();
  for (std::size_t i = 0; i < input_.keys.size(); ++i) io.KeysDown[i] = input_.keys[i];
  io.KeyCtrl = input_.ctrl;
  io.KeyShift = input_.shift;
  io.KeyAlt = input_.alt;
  io.KeySuper = false;
}

void GuiContext::beginPass(float deltaTime) {
  if (inPass_) {
    Log::warning("GUI pass begun twice; closing the open one first.");
    endPass();
  }
  ImGui::SetCurrentContext(ctx_);
  pass_ = PassState{};
  inPass_ = true;
  frameOpen_ = false;
  passDeltaTime_ = deltaTime;
  // With the font built, the frame opens even if no control follows, so ImGui's hover and press
  // state keeps up with the input. Otherwise the first control opens it, using the delta stored
  // above.
  if (GuiFont::isBuilt()) openFrame();
}

void GuiContext::openFrame() {
  // Controls call this through inPass() each time, so calls after the first in a pass have to do
  // nothing.
  if (!inPass_ || frameOpen_) return;
  ImGuiContext* before = ImGui::GetCurrentContext();
  GuiFont::atlas();  // glyphs are needed from here on
  ImGui::SetCurrentContext(ctx_);
  applyInput(passDeltaTime_);
  const Vec2 size = displaySize();
  ImGui::GetIO().DisplaySize = ImVec2(size.x, size.y);
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(size.x, size.y));
  ImGui::Begin("##engine_gui", nullptr, kRootFlags);
  frameOpen_ = true;
  if (before && before != ctx_) ImGui::SetCurrentContext(before);
}

void GuiContext::endPass() {
  if (!inPass_) return;
  ImGui::SetCurrentContext(ctx_);
  if (frameOpen_) {
    // Child windows have to close before the root window, because ImGui's begin and end calls must
    // balance.
    if (!pass_.scrolls.empty()) {
      Log::warning("GUI pass ended with " + std::to_string(pass_.scrolls.size()) + " scroll view(s) still open.");
      while (!pass_.scrolls.empty()) {
        ImGui::EndChild();
        pass_.scrolls.pop_back();
      }
    }
    ImGui::End();
    ImGui::Render();
  } else {
    // Nothing drew: what was typed or scrolled meanwhile is not kept for a later pass.
    input_.wheel = input_.wheelH = 0.0f;
    input_.text.clear();
  }
  inPass_ = false;
  ++passCount_;
  // A quick click, traced: press and release arrive in one gap, pass 1 sees the button down, this
  // loop lifts it, and pass 2 sees the release, which is when button() returns true.
  for (std::size_t i = 0; i < pressedSincePass_.size(); ++i) {
    pressedSincePass_[i] = false;
    if (releaseAfterPass_[i]) {
      releaseAfterPass_[i] = false;
      input_.mouseDown[i] = false;
    }
  }
  if (frameOpen_ && renderer_ && renderer_->ready()) {
    if (deferRender_) {
      // A pass that drew nothing leaves the held screen frame as it is.
      const ImDrawData* d = ImGui::GetDrawData();
      // ImGui keeps the draw data until this context's next NewFrame(), so a flag is enough and
      // nothing is copied.
      pendingRender_ = d && d->TotalVtxCount > 0;
    }
    else
      renderer_->render(*ImGui::GetDrawData());
  }
  // Cleared last because the render decision above still needs it.
  frameOpen_ = false;
}

void GuiContext::renderPending() {
  if (!pendingRender_) return;
  // The flag drops before the renderer check, so a picture that cannot be drawn now is given up,
  // not tried again later.
  pendingRender_ = false;
  if (!renderer_ || !renderer_->ready()) return;
  ImGuiContext* before = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(ctx_);
  // Null when a new frame has begun since, in which case nothing is drawn.
  if (ImDrawData* d = ImGui::GetDrawData()) renderer_->render(*d);
  ImGui::SetCurrentContext(before);
}

// GetDrawData() reads whichever context is current, so ctx_ is switched in for the call and the
// earlier one put back. The result is null before the first rendered frame and while a frame is
// open; the data stays ImGui's.
ImDrawData* GuiContext::drawData() const {
  ImGuiContext* before = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(ctx_);
  ImDrawData* d = ImGui::GetDrawData();
  ImGui::SetCurrentContext(before);
  return d;
}

// An active item counts even with the mouse off it, so a drag begun on a control keeps the
// pointer. Hover comes from the previous frame because NewFrame() clears the present id.
bool GuiContext::wantsPointer() const { return ctx_->HoveredIdPreviousFrame != 0 || ctx_->ActiveId != 0; }

// A held button is active too, so ImGui must also be asking for text input.
bool GuiContext::wantsKeyboard() const { return ctx_->ActiveId != 0 && ctx_->IO.WantTextInput; }

Vec2& GuiContext::lastScroll(unsigned id) {
  for (auto& [k, v] : lastScrolls_)
    if (k == id) return v;
  // The start value differs from any real scroll offset, which is zero or more. Adding an entry
  // may invalidate references handed out earlier.
  lastScrolls_.push_back({id, Vec2{-1.0f, -1.0f}});
  return lastScrolls_.back().second;
}

// A second call returns the same context and adds no further hooks. Both hooks share ownership, so
// the returned reference is good for as long as the engine keeps them.
GuiContext& install(Engine& engine) {
  if (GuiContext* c = contextOf(engine)) return *c;
  auto ctx = std::make_shared<GuiContext>();
  installed().push_back({&engine, ctx.get()});
  engine.addPhaseHook(Phase::GuiBegin, [ctx] { ctx->beginPass(Time::unscaledDeltaTime()); });
  engine.addPhaseHook(Phase::GuiEnd, [ctx] { ctx->endPass(); });
  return *ctx;
}

GuiContext* contextOf(const Engine& engine) {
  for (auto& i : installed())
    if (i.engine == &engine) return i.context;
  return nullptr;
}

}  // namespace engine::gui
