/*
 * Files constructions under the selected level's name inside the profile record and finds them
 * there again. A save encodes the blocks to bytes, replaces or adds the entry of that name, stamps
 * it and then runs the profile writer. Lookups go through the const record and create nothing,
 * while a save creates the level's entry on demand. The level identifier has to be set beforehand,
 * since without it saves are refused and lookups find nothing.
 */
#include "scenes/constructions/level_constructions_hander.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

#include "engine/base/log.h"
#include "persistence/profile/profiles_handler.h"

namespace Vt::GameSDK::SceneConstruction {

using Serializer::HostSerializer;

// The default writer looks up the profile owner at each save, not here, so the owner may appear
// later. Without an owner it returns false, which a save reports as ProfileNotWritten.
LevelConstructionsHander::LevelConstructionsHander(LevelConstructionsProfile& profile, ProfileWriter writer)
    : profile_(profile), writer_(std::move(writer)) {
  if (!writer_) {
    writer_ = [] {
      Profiles::ProfilesHandler* p = Profiles::ProfilesHandler::instance();
      return p && Profiles::ProfilesHandler::profileWritten(p->save());
    };
  }
}

void LevelConstructionsHander::setLevelIdentifier(std::optional<std::string> identifier) {
  // An empty string counts as blank too, because all_of is true for an empty range. The unsigned
  // char parameter matters: std::isspace is undefined for negative values, which bytes of
  // non-ASCII names can be.
  const bool blank = !identifier || std::all_of(identifier->begin(), identifier->end(),
                                                [](unsigned char c) { return std::isspace(c) != 0; });
  levelIdentifier_ = blank ? std::nullopt : std::move(identifier);
  if (!levelIdentifier_) engine::Log::warning("[LevelConstructionsHandler] No selectedLevel set. Will not save anything!");
}

// The result refers into the profile's own vectors. Adding another level may move them, so do not
// keep the reference across a later call.
std::vector<SerializedLevelConstruction>& LevelConstructionsHander::getOrCreateLevelConstructions(
    const std::string& levelName) {
  std::vector<SerializedLevelConstructions>& levels = profile_.levelConstructions();
  auto it = std::find_if(levels.begin(), levels.end(),
                         [&](const SerializedLevelConstructions& l) { return l.LevelName == levelName; });
  if (it == levels.end()) {
    SerializedLevelConstructions entry;
    entry.LevelName = levelName;
    levels.push_back(std::move(entry));
    it = std::prev(levels.end());
  }
  // A level entry may exist with its list unset, and dereferencing that would be undefined.
  if (!it->LevelConstructions) it->LevelConstructions.emplace();
  return *it->LevelConstructions;
}

LevelConstructionsHander::SaveResult LevelConstructionsHander::saveLevelConstruction(
    const std::string& name, const std::vector<SceneConstructionData>& blocks) {
  if (!levelIdentifier_) {
    engine::Log::warning("[LevelConstructionsHandler] No selectedLevel set. Will not save anything!");
    return SaveResult::NoLevel;
  }
  std::vector<SerializedLevelConstruction>& list = getOrCreateLevelConstructions(*levelIdentifier_);
  SceneConstruction c;
  c.ConstructionName = name;
  c.ConstructionData = blocks;
  HostSerializer s;
  // Encoding comes before the entry is added, so an exception here leaves no construction entry
  // without data.
  c.serialize(s);
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const SerializedLevelConstruction& e) { return e.ConstructionName == name; });
  // Names stay unique within a level: saving "auto" twice leaves one entry with the second data
  // and time stamp.
  if (it == list.end()) {
    SerializedLevelConstruction e;
    e.ConstructionName = name;
    list.push_back(std::move(e));
    it = std::prev(list.end());
  }
  it->ConstructionData = s.byteArray();
  it->TimeStamp = nowLocalTicks();
  // The record in memory is already changed here, so after ProfileNotWritten a later profile save
  // can still carry the construction.
  return writer_() ? SaveResult::Saved : SaveResult::ProfileNotWritten;
}

LevelConstructionsHander::SaveResult LevelConstructionsHander::saveLevelConstruction(const SceneConstruction& c) {
  // A construction without a list is stored as one with no blocks, and it reads back as valid.
  static const std::vector<SceneConstructionData> kNone;
  return saveLevelConstruction(c.ConstructionName, c.ConstructionData ? *c.ConstructionData : kNone);
}

// The pointer leads into the profile record and holds only until its lists change.
const SerializedLevelConstruction* LevelConstructionsHander::find(const std::string& name) const {
  if (!levelIdentifier_ || !profile_.record().LevelConstructions) return nullptr;
  for (const SerializedLevelConstructions& l : *profile_.record().LevelConstructions) {
    if (l.LevelName != *levelIdentifier_) continue;
    if (!l.LevelConstructions) return nullptr;
    for (const SerializedLevelConstruction& c : *l.LevelConstructions)
      if (c.ConstructionName == name) return &c;
    // The search ends at the first entry of the level's name, the same one
    // getOrCreateLevelConstructions() would pick.
    return nullptr;
  }
  return nullptr;
}

SceneConstruction LevelConstructionsHander::getLevelConstruction(const std::string& name) const {
  SceneConstruction out;
  // A new SceneConstruction starts with an empty list and would count as valid; resetting it lets
  // callers tell "nothing stored" from "stored but empty".
  out.ConstructionData.reset();
  const SerializedLevelConstruction* c = find(name);
  if (!c || !c->ConstructionData) return out;
  HostSerializer s(*c->ConstructionData);
  out.deserialize(s);
  return out;
}

bool LevelConstructionsHander::hasLevelConstructionSaved(const std::string& name) const { return find(name) != nullptr; }

bool LevelConstructionsHander::hasAnyConstructionSaved(const std::vector<std::string>& excluded) const {
  if (!levelIdentifier_ || !profile_.record().LevelConstructions) return false;
  for (const SerializedLevelConstructions& l : *profile_.record().LevelConstructions) {
    if (l.LevelName != *levelIdentifier_) continue;
    if (!l.LevelConstructions) return false;
    // With "auto" and "1" stored, excluding "auto" gives true because "1" remains; with "auto"
    // alone it gives false. An unset name is compared as an empty string.
    return std::any_of(l.LevelConstructions->begin(), l.LevelConstructions->end(), [&](const SerializedLevelConstruction& c) {
      return std::find(excluded.begin(), excluded.end(), c.ConstructionName.value_or("")) == excluded.end();
    });
  }
  return false;
}

int64_t LevelConstructionsHander::getConstructionTimeStamp(const std::string& name) const {
  const SerializedLevelConstruction* c = find(name);
  return c ? c->TimeStamp : -1;
}

int64_t LevelConstructionsHander::nowLocalTicks() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // Days from 0001-01-01 to 1970-01-01.
  constexpr int64_t kEpochTicks = 621355968000000000LL;
  // One second is 10,000,000 ticks; anything finer than 100 ns is cut off.
  const int64_t unix100ns = duration_cast<duration<int64_t, std::ratio<1, 10000000>>>(now.time_since_epoch()).count();
  // tm_gmtoff is in seconds east of UTC, so at UTC+2 its 7200 s add 72,000,000,000 ticks.
  return kEpochTicks + unix100ns + static_cast<int64_t>(local.tm_gmtoff) * 10000000LL;
}

}  // namespace Vt::GameSDK::SceneConstruction
