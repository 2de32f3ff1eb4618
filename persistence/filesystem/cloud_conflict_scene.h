// The cloud conflict dialog: a handler component that loads the dialog scene additively for
// each conflict, the two choice buttons and the copy texts inside that scene, and the scene's
// builder. The pending decision and both copies are class-level, so the scene's components
// reach them without a reference to the handler.
#pragma once
#include <memory>
#include <string>

#include "core/ui_texts/ui_text_localized.h"
#include "engine/async/task.h"
#include "engine/scene/scene_registry.h"
#include "framework/ui/buttons/vt_button.h"
#include "framework/ui/interactability/interactability_handler.h"
#include "persistence/filesystem/icloud_dialog_event_handler.h"

namespace Vt::FileSystem {

inline constexpr const char* kCloudConflictSceneName = "CloudConflictScene";

// Which copy a component of the dialog shows or chooses.
enum class CloudCopy { Local = 0, Cloud = 1 };

class iCloudDialogEventHandler_ConfirmScene : public AiCloudDialogEventHandler {
  ENGINE_TYPE(iCloudDialogEventHandler_ConfirmScene, "Vt.FileSystem.iCloudDialogEventHandler_ConfirmScene",
              AiCloudDialogEventHandler)

 public:
  iCloudDialogEventHandler_ConfirmScene() = default;
  iCloudDialogEventHandler_ConfirmScene(const iCloudDialogEventHandler_ConfirmScene& o)
      : AiCloudDialogEventHandler(o), sceneName(o.sceneName) {}

  std::string sceneName = kCloudConflictSceneName;

  // Loads the dialog scene and returns at once; the scene is unloaded once `response` is answered.
  void showDialog(const ContentWithTail& localFile, const ContentWithTail& cloudFile,
                  std::shared_ptr<Essentials::Response> response) override;

  // Answer the pending decision (Error: keep the local copy, Ok: take the cloud copy); with
  // none pending, nothing happens.
  static void useLocalFile();
  static void useCloudFile();
  [[nodiscard]] static bool decisionPending();
  [[nodiscard]] static const ContentWithTail* localFile();
  [[nodiscard]] static const ContentWithTail* cloudFile();
  // Whether that copy was written later than the other (false for equal times or a copy
  // without trailer).
  [[nodiscard]] static bool isNewer(CloudCopy copy);

  // Debug menu: the dialog with two made-up copies (nothing while a decision is pending).
  void TestLoadScene();
  engine::Task<void> testLoadScene();

  static void resetStatics();
  static void reflect(engine::TypeBuilder<iCloudDialogEventHandler_ConfirmScene>& t);

 private:
  engine::Task<void> showDialogAsync(std::shared_ptr<Essentials::Response> response);
};

// A choice button of the dialog; not interactable for the first second after it appears, so
// a click meant for what was on screen before does not decide.
class iCloudDialogEventHandler_SelectFileButton : public Essentials::VtButton<> {
  ENGINE_TYPE(iCloudDialogEventHandler_SelectFileButton, "Vt.FileSystem.iCloudDialogEventHandler_SelectFileButton",
              Essentials::VtButton<>)

 public:
  iCloudDialogEventHandler_SelectFileButton() = default;
  iCloudDialogEventHandler_SelectFileButton(const iCloudDialogEventHandler_SelectFileButton& o)
      : Essentials::VtButton<>(o), contentType(o.contentType), lockSeconds(o.lockSeconds) {}

  CloudCopy contentType = CloudCopy::Local;
  double lockSeconds = 1.0;

 protected:
  void onEnableEx() override;
  void onClicked() override;

 private:
  void setInteractable(bool interactable);
  engine::Task<void> lockForAMoment();
  engine::Ref<Essentials::InteractabilityHandler> interactabilityHandler;
};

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

// Builds the dialog scene (a title, one button with its copy's text per copy).
void buildCloudConflictScene(engine::SceneBuilder& b);
void registerCloudConflictTypes(engine::TypeRegistry& types);

}  // namespace Vt::FileSystem
