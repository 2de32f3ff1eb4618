// Fonts given to texts by name at run time: one scene-wide list of font assets decides which
// font a named slot uses; the setter assigns it to its text element when it starts.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/text/font_asset.h"
#include "engine/ui/graphic.h"
#include "framework/lookup/typed_initialization_behaviour.h"
#include "framework/singletons/singleton_initialization_behaviour.h"

namespace Vt::Essentials::Font {

class FontAssetRegistry : public SingletonInitializationBehaviour<FontAssetRegistry> {
  ENGINE_TYPE(FontAssetRegistry, "Vt.Essentials.Font.FontAssetRegistry",
              SingletonInitializationBehaviour<FontAssetRegistry>)

 public:
  FontAssetRegistry() = default;
  FontAssetRegistry(const FontAssetRegistry& o) = default;

  std::vector<std::shared_ptr<engine::FontAsset>> fontAssets;

  // The first font of that name (ordinal); otherwise the first font of the list after an
  // error line; null without a registry or with an empty list.
  static std::shared_ptr<engine::FontAsset> getFontAsset(const std::string& fontAssetName);
};

class RuntimeFontAssetSetter : public InitializationBehaviour<engine::ui::Text> {
  ENGINE_TYPE(RuntimeFontAssetSetter, "Vt.Essentials.Font.RuntimeFontAssetSetter", InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<RuntimeFontAssetSetter>& t);
  RuntimeFontAssetSetter() = default;
  RuntimeFontAssetSetter(const RuntimeFontAssetSetter& o)
      : InitializationBehaviour<engine::ui::Text>(o), fontAssetName(o.fontAssetName) {}

  std::string fontAssetName;

 protected:
  engine::Routine awakeEx() override;
};

}  // namespace Vt::Essentials::Font
