// The scene-based conflict dialog: loads the dialog scene additively for each conflict and
// unloads it after the answer. The pending decision and both copies are class-level, so the
// scene's buttons and texts reach them without a reference to the handler.
#pragma once
#include <memory>
#include <string>

#include "engine/async/task.h"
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

}  // namespace Vt::FileSystem
