// Prints what a "Profile.dat" holds: the container status, version, and each section with
// its size and, for sections that are containers themselves, their status and version; then
// the level progress (highest level won, each level's best cost and kills) and the stored
// constructions per level.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "persistence/container/proto_buf_models_serializer.h"
#include "persistence/models/saved_models.h"
#include "persistence/models/type_models.h"
#include "persistence/profile/profile_sections.h"
#include "scenes/constructions/level_constructions_profile.h"

using namespace Vt::Serializer;

namespace {

// A section that is itself a container: read its header only (any model type will do).
struct AnyModel {};
// Accepts any message body: each field is skipped by its tag until the input ends, and nothing is
// stored in the model. That lets main run the container deserialization on a section without
// knowing its real model.
struct HeaderOnlyCodec {
  void write(const AnyModel&, WireWriter&) const {}
  void read(WireReader& r, AnyModel&) const {
    while (!r.atEnd()) r.skip(r.readTag());
  }
};

// Reads the version straight from the front of a container: four bytes of header length, lowest
// byte first, then the header itself. Bytes 05 00 00 00 give a length of 5, so the header is bytes
// 4 to 8. An empty result stands for too few bytes, a length past the end, a header that throws
// while being read, or one without a version.
std::string headerVersion(std::span<const uint8_t> bytes) {
  if (bytes.size() < 4) return {};
  // The top byte is cast to unsigned first, because as an int a value of 0x80 or more would be
  // shifted into the sign bit.
  uint32_t h = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  // The size check above keeps this subtraction from wrapping below zero.
  if (h > bytes.size() - 4) return {};
  ProtoBufHeader header;
  try {
    WireReader r(bytes.subspan(4, h));
    ProtoBufSharedSerializer().read(r, header);
  } catch (const std::exception&) {
    return {};
  }
  return header.version.value_or("");
}

// Decodes the section a second time, now with the real profile codec, as main's pass over it only
// skipped the fields.
void printLevels(std::span<const uint8_t> data) {
  std::optional<SerializedLevels> levels;
  std::optional<MetaData> meta;
  if (ProtoBufModelsSerializer::deserialize(MornProfileSerializer(), data, levels, meta) != DeSerializationStatus::Success ||
      !levels) {
    std::printf("levels: unreadable\n");
    return;
  }
  std::printf("highest won level: %d\n", levels->HighestSucceededLevel);
  for (const auto& l : levels->Levels) {
    // These values are printed when a level has no stored number: a missing field counts as
    // passing below, so such a level shows best cost -1 and kills 0. Only a field that is present
    // and whose get returns false shows as failing its check.
    std::int32_t best = -1, kills = 0;
    const bool bestOk = !l.ResourcesBest || l.ResourcesBest->get(best);
    const bool killsOk = !l.UniqueKillsBest || l.UniqueKillsBest->get(kills);
    std::printf("level %s: best cost %s, kills %s\n", l.Name.value_or("").c_str(),
                bestOk ? std::to_string(best).c_str() : "(fails its check)",
                killsOk ? std::to_string(kills).c_str() : "(fails its check)");
  }
}

void printConstructions(std::span<const uint8_t> data) {
  using namespace Vt::GameSDK::SceneConstruction;
  std::optional<SerializedLevelsConstructions> all;
  std::optional<MetaData> meta;
  if (ProtoBufModelsSerializer::deserialize(LevelConstructionsSerializer(), data, all, meta) != DeSerializationStatus::Success ||
      !all) {
    std::printf("constructions: unreadable\n");
    return;
  }
  // A missing list is treated as an empty one at both levels, so it prints nothing and is not an
  // error. The loop keeps the temporary vector from value_or alive until it ends.
  for (const auto& level : all->LevelConstructions.value_or(std::vector<SerializedLevelConstructions>{})) {
    for (const auto& c : level.LevelConstructions.value_or(std::vector<SerializedLevelConstruction>{})) {
      std::printf("construction %s \"%s\": %zu bytes\n", level.LevelName.value_or("").c_str(),
                  c.ConstructionName.value_or("").c_str(), c.ConstructionData ? c.ConstructionData->size() : 0);
    }
  }
}

}  // namespace

// Exit codes: 2 for wrong usage or a file that cannot be opened, 1 when the profile container
// cannot be read, 0 otherwise. A single unreadable section still ends in 0.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s Profile.dat\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 2;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With the echo off, log messages reach the user through the listener alone, which puts them on
  // stdout between the report's own lines.
  engine::Log::setEchoToStderr(false);
  int logToken = engine::Log::addListener([](const std::string& text, const std::string&, engine::LogType) {
    std::printf("log: %s\n", text.c_str());
  });

  std::printf("file: %s (%zu bytes)\n", argv[1], bytes.size());
  // Taken from the raw bytes and not from the read result, so the version can still be shown when
  // reading the container fails below.
  std::string version = headerVersion(bytes);
  std::printf("version: %s\n", version.empty() ? "(unreadable)" : version.c_str());
  Vt::GameSDK::ProfileFileReadResult result = Vt::GameSDK::readProfileFile(bytes);
  std::printf("container: %s\n", toString(result.status));
  if (!result.ok()) {
    if (!result.failure.empty()) std::printf("sections: unreadable (%s)\n", result.failure.c_str());
    engine::Log::removeListener(logToken);
    return 1;
  }
  const auto& sections = result.profile->ProfileHandlersData;
  std::printf("sections: %zu\n", sections.size());
  for (const auto& section : sections) {
    if (!section.ProfileHandlerData) {
      std::printf("  \"%s\": no data\n", section.ProfileHandlerId.c_str());
      continue;
    }
    const auto& data = *section.ProfileHandlerData;
    std::optional<AnyModel> model;
    std::optional<MetaData> meta;
    engine::Log::removeListener(logToken);  // a section that is no container is not an error
    DeSerializationStatus status = ProtoBufModelsSerializer::deserialize(HeaderOnlyCodec(), data, model, meta);
    // Adding the listener again gives a new token, which must replace the old one: the next round
    // and the end of main remove the listener by it.
    logToken = engine::Log::addListener([](const std::string& text, const std::string&, engine::LogType) {
      std::printf("log: %s\n", text.c_str());
    });
    std::string inner = headerVersion(data);
    // Both tests must pass before a section is called a container; a successful read without a
    // readable version is still listed as raw.
    if (status == DeSerializationStatus::Success && !inner.empty())
      std::printf("  \"%s\": %zu bytes, container %s, version %s\n", section.ProfileHandlerId.c_str(), data.size(),
                  toString(status), inner.c_str());
    else
      std::printf("  \"%s\": %zu bytes, raw\n", section.ProfileHandlerId.c_str(), data.size());
  }
  // A second pass, so the full section list is printed before any details. Ids are matched by
  // their exact spelling, and a section with another id gets no detail lines.
  for (const auto& section : sections) {
    if (!section.ProfileHandlerData) continue;
    if (section.ProfileHandlerId == "Levels") printLevels(*section.ProfileHandlerData);
    if (section.ProfileHandlerId == "SceenConstructions") printConstructions(*section.ProfileHandlerData);
  }
  engine::Log::removeListener(logToken);
  return 0;
}
