// The text of one copy in the cloud conflict dialog.
#pragma once
#include <cstdint>
#include <string>

#include "core/ui_texts/ui_text_localized.h"
#include "persistence/filesystem/icloud_dialog_event_handler_confirm_scene.h"

namespace Vt::FileSystem {

// The text of one copy: the localized pattern (`key`) with "{0}" the copy's local write time,
// "{1}" newer or older and "{2}" its content length in bytes.
class iCloud_ContentWithTailText : public Essentials::UIText_Localized<> {
  ENGINE_TYPE(iCloud_ContentWithTailText, "Vt.FileSystem.iCloud_ContentWithTailText", Essentials::UIText_Localized<>)

 public:
  iCloud_ContentWithTailText() = default;
  iCloud_ContentWithTailText(const iCloud_ContentWithTailText& o)
      : Essentials::UIText_Localized<>(o), contentType(o.contentType) {}

  CloudCopy contentType = CloudCopy::Local;
  std::string getText() override;

  // "yyyy/MM/dd H:mm:ss" in the device's local time.
  [[nodiscard]] static std::string localTimeText(std::int64_t utcTicks);
};

}  // namespace Vt::FileSystem
