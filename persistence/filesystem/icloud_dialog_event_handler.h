// The conflict dialog contract of the cloud file handler: show both copies and answer the
// response with Ok to take the cloud copy or Error to keep the local one.
#pragma once
#include <memory>

#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/routines/response.h"
#include "persistence/filesystem/content_with_tail.h"

namespace Vt::FileSystem {

class IiCloudDialogEventHandler {
 public:
  virtual ~IiCloudDialogEventHandler() = default;
  virtual void showDialog(const ContentWithTail& localFile, const ContentWithTail& cloudFile,
                          std::shared_ptr<Essentials::Response> response) = 0;
};

// The dialog as a scene component; the cloud handler finds it in the loaded scenes.
class AiCloudDialogEventHandler : public Essentials::InitializationBehaviour<>, public IiCloudDialogEventHandler {
  ENGINE_TYPE(AiCloudDialogEventHandler, "Vt.FileSystem.AiCloudDialogEventHandler", Essentials::InitializationBehaviour<>)

 public:
  AiCloudDialogEventHandler() = default;
  AiCloudDialogEventHandler(const AiCloudDialogEventHandler& o) : Essentials::InitializationBehaviour<>(o) {}
};

}  // namespace Vt::FileSystem
