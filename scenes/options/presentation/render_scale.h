// Render scale choices: the device rules that lower the scale once at start-up on weak or very
// dense Android devices (no other platform is touched), and the debug control of the scale.
#pragma once
#include <optional>
#include <string>

#include "engine/core/host_behaviour.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace Vt::GameSDK::Options {

struct RenderScaleDevice {
  bool android = false;
  std::string graphicsApi;  // "OpenGLES2" for an OpenGL ES 2 device
  float dpi = 0;
  int sdkLevel = 0;
  std::string operatingSystem;
};

struct RenderScaleDecision {
  float scale = 1.0f;
  std::string log;
};

// The first matching rule, or none (the configured scale stays).
[[nodiscard]] std::optional<RenderScaleDecision> renderScaleForDevice(const RenderScaleDevice& device);

class SetRenderScaleDependingOnDevice : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(SetRenderScaleDependingOnDevice, "Vt.GameSDK.Options.SetRenderScaleDependingOnDevice",
              Essentials::InitializationBehaviour<>)

 public:
  static void AutoSetRenderScale();
  static void SetRenderScale(float scale);
  static void reflect(engine::TypeBuilder<SetRenderScaleDependingOnDevice>& t) { (void)t; }

 protected:
  engine::Routine awakeEx() override;
};

// The render scale as a debug-menu value: reads the current scale, writes are clamped.
class CheatSetRenderScale : public engine::HostBehaviour {
  ENGINE_TYPE(CheatSetRenderScale, "Vt.GameSDK.Options.CheatSetRenderScale", engine::HostBehaviour)

 public:
  CheatSetRenderScale() = default;
  CheatSetRenderScale(const CheatSetRenderScale& o) : HostBehaviour(o) {}

  [[nodiscard]] static float RenderScale();
  static void setRenderScale(float scale);
  static void reflect(engine::TypeBuilder<CheatSetRenderScale>& t);
};

}  // namespace Vt::GameSDK::Options
