/*
 * Looks fonts up by name in the scene's single registry and assigns the result to a text element
 * at start-up.
 */
#include "framework/ui/fonts/runtime_fonts.h"

#include "engine/base/log.h"

namespace Vt::Essentials::Font {

std::shared_ptr<engine::FontAsset> FontAssetRegistry::getFontAsset(const std::string& fontAssetName) {
  if (!doesSingletonInstanceExist()) {
    engine::Log::error("[FontAssetRegistry] No SingletonInstance exists!");
    return nullptr;
  }
  FontAssetRegistry* registry = instance();
  // Null entries are skipped, and among fonts of equal name the earliest in the list wins.
  for (const auto& font : registry->fontAssets)
    if (font && font->name() == fontAssetName) return font;
  engine::Log::error("[FontAssetRegistry] Font with name " + fontAssetName + " not found! First font will be returned",
                     registry);
  // The first entry is returned unchecked and may itself be null, so callers test the result.
  return registry->fontAssets.empty() ? nullptr : registry->fontAssets.front();
}

void RuntimeFontAssetSetter::reflect(engine::TypeBuilder<RuntimeFontAssetSetter>& t) {
  t.field("fontAssetName", &RuntimeFontAssetSetter::fontAssetName);
}

engine::Routine RuntimeFontAssetSetter::awakeEx() {
  // The base start-up has to finish before `source` is read.
  co_yield InitializationBehaviour<engine::ui::Text>::awakeEx();
  engine::ui::Text* text = source.get();
  if (!text) co_return;  // the lookup has logged it
  // A lookup that yields no font keeps the element's own font instead of leaving it blank.
  if (auto font = FontAssetRegistry::getFontAsset(fontAssetName)) text->setFont(std::move(font));
}

}  // namespace Vt::Essentials::Font
