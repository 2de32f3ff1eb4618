// Settings for taking store screenshots in several resolutions; scenes keep them, nothing runs.
#pragma once
#include <string>
#include <vector>

#include "core/localisation/configurable_localizer.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace Vt::Essentials {

// Holds values only and overrides no engine callback, so changing a member has no effect within
// this class.
class Screenshooter final : public engine::HostBehaviour {
  ENGINE_TYPE(Screenshooter, "Vt.Essentials.Screenshooter", engine::HostBehaviour)

 public:
  // A default entry is 0 by 0 with scale factors of 0, so these need filling in; the flags start
  // with both variants wanted, with and without UI.
  struct Resolution {
    int width = 0;
    int height = 0;
    float scaleFactorText = 0;
    float scaleFactorVisual = 0;
    bool disableShot = false;
    bool shotWithUI = true;
    bool shotWithoutUI = true;
  };

  // The objects carrying the cameras to shoot through.
  std::vector<engine::Ref<engine::SceneObject>> cameras;
  std::vector<engine::Ref<engine::ui::Canvas>> canvases;
  std::vector<Resolution> resolutions;
  bool localizeShots = false;
  bool usePNGs = false;
  // Stored as given; the class does not clamp it.
  int jpegQuality = 95;
  std::string directory = "Screenshots";
  std::string prefix = "Screenshot";
  // The one switch of the component itself that starts on; the others start off.
  bool shoot = true;
  bool pauseAfterShot = false;
  bool isShooting = false;
  engine::Ref<ConfigurableLocalizer> configurableLocalizer;
  bool setCanvasScalers = false;
  bool detectScreenBasedUIScale = false;

  static void reflect(engine::TypeBuilder<Screenshooter>& t);
};

}  // namespace Vt::Essentials
