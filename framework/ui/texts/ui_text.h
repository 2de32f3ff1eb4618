// Base of components that show a computed text: a subclass answers `getText()` and the base
// puts it into the text element on its object on every service change (unescaped by the
// default updater; an AUITextUpdater component can take over). Typed forms obtain one to
// three services at start-up; UITextLegacy does the same for the older plain text element.
#pragma once
#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace Vt::Essentials {

// StringHelper's unescape, kept out of this header's includes.
std::string unescapeForUi(const std::string& text);

// Puts a text into a text element.
class IUITextUpdater {
 public:
  virtual ~IUITextUpdater() = default;
  virtual void handleTextUpdate(engine::ui::Text* uiText, const std::string& lastText) = 0;
};

// Sets the element's text unescaped, at once.
class UITextUpdaterDefault final : public IUITextUpdater {
 public:
  void handleTextUpdate(engine::ui::Text* uiText, const std::string& lastText) override;
};

// An updater component placed beside texts (for example an animated counter).
class AUITextUpdater : public InitializationBehaviour<>, public IUITextUpdater {
  ENGINE_TYPE(AUITextUpdater, "Vt.Essentials.AUITextUpdater", InitializationBehaviour<>)

 public:
  // Remembers the element, then `updateText(lastText)`.
  void handleTextUpdate(engine::ui::Text* uiText, const std::string& lastText) override;
  engine::ui::Text* uiText() const { return uiText_.get(); }

 protected:
  // Sets the remembered element's text unescaped.
  virtual void updateText(const std::string& text);

 private:
  engine::Ref<engine::ui::Text> uiText_;
};

template <class... Ts>
class UIText;

template <>
class UIText<> : public InitializationBehaviour<> {
  ENGINE_TYPE(UIText<>, "Vt.Essentials.UIText", InitializationBehaviour<>)

 public:
  // Optional updater component set in the editor; the shared default otherwise.
  engine::Ref<AUITextUpdater> textUpdater;

  // Hands `getText()` to the updater in use.
  void updateText();
  virtual std::string getText() = 0;

  engine::ui::Text* textElement() const { return uiText.get(); }
  static UITextUpdaterDefault& defaultUpdater();

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

  engine::Ref<engine::ui::Text> uiText;

 private:
  IUITextUpdater* updaterInUse() const;
  bool useComponentUpdater_ = false;
};

template <class T>
class UIText<T> : public UIText<> {
 public:
  std::string SourceName;

 protected:
  engine::Routine awakeEx() override {
    return yieldAll(WaitAll{UIText<>::awakeEx(), getService(Source, SourceName, false, true, true)});
  }
  ServiceField<T> Source{};
};

template <class T, class T2>
class UIText<T, T2> : public UIText<> {
 public:
  std::string SourceName;
  std::string Source2Name;

 protected:
  engine::Routine awakeEx() override {
    return yieldAll(WaitAll{UIText<>::awakeEx(), getService(Source, SourceName, false, true, true),
                            getService(Source2, Source2Name, false, true, true)});
  }
  ServiceField<T> Source{};
  ServiceField<T2> Source2{};
};

template <class T, class T2, class T3>
class UIText<T, T2, T3> : public UIText<> {
 public:
  std::string SourceName;
  std::string Source2Name;
  std::string Source3Name;

 protected:
  engine::Routine awakeEx() override {
    return yieldAll(WaitAll{UIText<>::awakeEx(), getService(Source, SourceName, false, true, true),
                            getService(Source2, Source2Name, false, true, true),
                            getService(Source3, Source3Name, false, true, true)});
  }
  ServiceField<T> Source{};
  ServiceField<T2> Source2{};
  ServiceField<T3> Source3{};
};

// The same for the engine's older plain text element, with one service handed to getText.
template <class T>
class UITextLegacy : public InitializationBehaviour<> {
 public:
  std::string serviceName;

  void updateText() {
    std::optional<std::string> t = getText(Source);
    if (!t || !uiText) return;
    uiText->setText({});
    uiText->setText(unescapeForUi(*t));
  }

 protected:
  // No text (nullopt) leaves the element as it is.
  virtual std::optional<std::string> getText(ServiceField<T>& service) = 0;

  engine::Routine awakeEx() override {
    uiText = getComponent<engine::ui::LegacyText>();
    return yieldAll(WaitAll{InitializationBehaviour<>::awakeEx(), getService(Source, serviceName, false, true, true)});
  }
  void onServiceChanged() override {
    InitializationBehaviour<>::onServiceChanged();
    updateText();
  }

  engine::Ref<engine::ui::LegacyText> uiText;
  ServiceField<T> Source{};
};

}  // namespace Vt::Essentials
