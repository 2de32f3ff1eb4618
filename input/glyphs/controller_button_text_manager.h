// Per-platform texts for controller hints (by id), the counterpart of the glyph tables.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/loop/application.h"
#include "framework/singletons/singleton_initialization_behaviour.h"

namespace Vt::GameSDK::PlayerInput {

// Lookups are static and read a copied table, so the texts stay available after the manager that
// supplied them is gone.
class ControllerButtonTextManager : public Essentials::SingletonInitializationBehaviour<ControllerButtonTextManager> {
  ENGINE_TYPE(ControllerButtonTextManager, "Vt.GameSDK.PlayerInput.ControllerButtonTextManager", InitializationBehaviour<>)

 public:
  struct PlatformTextElement {
    std::string id;
    std::string text;
    // `text` is a text id of the localisation tables.
    bool localize = false;
  };
  struct PlatformTextContainer {
    engine::Platform platform = engine::Platform::Editor;
    std::vector<PlatformTextElement> elements;
  };

  // Starts with one empty Editor table, so a fallback exists before anything is configured.
  ControllerButtonTextManager() : platforms(1) {}
  // Copies the configured tables only; the chosen one is static and not touched.
  ControllerButtonTextManager(const ControllerButtonTextManager& o)
      : SingletonInitializationBehaviour<ControllerButtonTextManager>(o), platforms(o.platforms) {}

  // Order matters: the first table for a platform is used, and the first of all is the fallback.
  std::vector<PlatformTextContainer> platforms;

  // Empty when no table was chosen or the id is not in it.
  [[nodiscard]] static std::optional<std::string> GetText(const std::string& id);
  static void Initialize();
  static void resetStatics();

 private:
  static inline std::optional<PlatformTextContainer> selectedContainer;
  static inline bool isInitialized = false;
};

}  // namespace Vt::GameSDK::PlayerInput
