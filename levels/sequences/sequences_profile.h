// The names of the sequences that ran to their end, each once in the order they finished,
// kept in the profile section "Sequences".
#pragma once
#include <string>
#include <vector>

#include "persistence/models/saved_models.h"
#include "persistence/profile/a_profile_data_handler.h"

namespace Vt::GameSDK::Levels {

class SequencesProfile : public Profiles::AProfileDataHandler {
  ENGINE_TYPE(SequencesProfile, "Vt.GameSDK.Levels.SequencesProfile", Profiles::AProfileDataHandler)

 public:
  SequencesProfile() = default;
  SequencesProfile(const SequencesProfile& o) : Profiles::AProfileDataHandler(o) {}

  std::string profileDataHandlerId() const override { return "Sequences"; }
  void createInitialProfile() override { serializedSequences = SerializedSequences{}; }
  void clearData() override { createInitialProfile(); }
  Serializer::HostBytes serialize() override;
  bool deserialize(const Serializer::HostBytes& data) override;

  [[nodiscard]] const std::vector<std::string>& finishedSequences() const { return serializedSequences.FinishedSequences; }
  void setFinishedSequences(std::vector<std::string> names) { serializedSequences.FinishedSequences = std::move(names); }
  [[nodiscard]] bool isFinished(const std::string& name) const;
  // Adds the name unless it is there; reaches the file with the next profile save.
  void addFinished(const std::string& name);

 private:
  SerializedSequences serializedSequences;
  // What a failed write stores instead: the section as it was last read or written.
  Serializer::HostBytes lastGoodBytes_;
};

}  // namespace Vt::GameSDK::Levels
