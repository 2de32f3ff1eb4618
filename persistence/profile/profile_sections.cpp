/*
 * Converts between the list of sections in memory and the bytes of the profile file, in two
 * layers. The list is first encoded into one byte array, which then becomes the profileData of a
 * model that the container serializer packs. Reading undoes the layers in the opposite order and
 * gives a profile only when both succeed.
 */
#include "persistence/profile/profile_sections.h"

namespace Vt::GameSDK {

using Serializer::DeSerializationStatus;
using Serializer::HostSerializer;

// The encoding has no tags, so the order of these writes is the format: deserialize must read the
// id first and the data second.
void ProfileHandlerDataContainer::serialize(HostSerializer& s) const {
  HostSerializer::serialize(s, ProfileHandlerId);
  HostSerializer::serialize(s, ProfileHandlerData);
}

void ProfileHandlerDataContainer::deserialize(HostSerializer& s) {
  ProfileHandlerId = HostSerializer::deserializeString(s);
  ProfileHandlerData = HostSerializer::deserializeByteArray(s);
}

void ProfileContainer::serialize(HostSerializer& s) const { HostSerializer::serialize(s, ProfileHandlersData); }

void ProfileContainer::deserialize(HostSerializer& s) {
  ProfileHandlersData = HostSerializer::deserialize<std::vector<ProfileHandlerDataContainer>>(s);
}

const ProfileHandlerDataContainer* ProfileContainer::find(const std::string& id) const {
  for (const auto& section : ProfileHandlersData)
    if (section.ProfileHandlerId == id) return &section;
  return nullptr;
}

// A list A, B, A with A replaced becomes B, A, so a save also changes the file order.
void ProfileContainer::replace(const std::string& id, Serializer::HostBytes data) {
  std::erase_if(ProfileHandlersData, [&](const ProfileHandlerDataContainer& s) { return s.ProfileHandlerId == id; });
  ProfileHandlersData.emplace_back(id, std::move(data));
}

std::vector<uint8_t> encodeSectionList(const ProfileContainer& profile) {
  HostSerializer s;
  profile.serialize(s);
  return s.byteArray();
}

ProfileContainer decodeSectionList(std::span<const uint8_t> bytes) {
  HostSerializer s(bytes);
  ProfileContainer profile;
  HostSerializer::deserializeInto(s, profile);
  return profile;
}

// Callers must test ok() and not the status, which stays Success when the model or its section
// list is unusable.
ProfileFileReadResult readProfileFile(std::span<const uint8_t> bytes) {
  ProfileFileReadResult result;
  std::optional<SerializedProfile> model;
  std::optional<Serializer::MetaData> meta;
  result.status = Serializer::ProtoBufModelsSerializer::deserialize(Serializer::DataProfileSerializer(), bytes, model, meta);
  if (result.status != DeSerializationStatus::Success) return result;
  if (!model) {
    result.failure = "the profile file holds no model";
    return result;
  }
  if (!model->profileData) {
    result.failure = "the profile has no section list";
    return result;
  }
  // A decoding error becomes a failure text here, and the profile stays unset because the
  // assignment never happened.
  try {
    result.profile = decodeSectionList(*model->profileData);
  } catch (const std::exception& e) {
    result.failure = std::string("the section list cannot be decoded: ") + e.what();
  }
  return result;
}

DeSerializationStatus writeProfileFile(const ProfileContainer& profile, std::vector<uint8_t>& out) {
  SerializedProfile model;
  model.profileData = encodeSectionList(profile);
  return Serializer::ProtoBufModelsSerializer::serialize(Serializer::DataProfileSerializer(), &model, nullptr, true, out);
}

}  // namespace Vt::GameSDK
