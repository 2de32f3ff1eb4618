/*
 * Turns a comma-separated table into per-material damage settings and looks them up when something
 * is hit. Parsing builds an ordered list of mappings, and the first lookup indexes that list by
 * name, so the list has to be complete by then. A query goes from material to mapping, then from
 * mapping and layer to a constant and a factor. Both steps have a neutral answer, so callers get a
 * usable result even for a material or layer the table doesn't cover.
 */
#include "entities/humanoid/damage/physics_material_damage_mappings.h"

#include <cmath>
#include <memory>
#include <optional>

#include "engine/assets/builtin_resources.h"
#include "engine/base/log.h"
#include "utils/culture_neutral_parse.h"

namespace Morn::Entities::Humanoid {
namespace {

// The carriage return is stripped at the back only, because lines are cut at '\n' and a CRLF file
// leaves it there. The result is a view into the caller's text.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Empty fields are kept: "a,,b" gives three and "a," gives two. The field count can therefore be
// compared with the header's. Quotes have no special meaning.
std::vector<std::string_view> split(std::string_view line, char sep) {
  std::vector<std::string_view> out;
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find(sep, start);
    out.push_back(trim(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

// "All", or layer numbers 0..31 joined by '|'.
std::optional<engine::LayerMask> parseLayers(std::string_view text) {
  if (text == "All") return engine::LayerMask::all();
  engine::LayerMask mask{};
  for (std::string_view part : split(text, '|')) {
    const std::optional<int32_t> layer = Vt::Essentials::tryParseInt32(part);
    // One bad part rejects the whole text. The range test must precede the shift below, since
    // shifting a 32-bit value by 32 or more is undefined. "0|3" gives 1 | 8 = 9.
    if (!layer || *layer < 0 || *layer > 31) return std::nullopt;
    mask.value |= 1u << *layer;
  }
  return mask;
}

const PhysicsMaterialDamageMapping& emptyMapping() {
  // Static, so the returned reference outlives the call.
  static const PhysicsMaterialDamageMapping empty;
  return empty;
}

}  // namespace

const PhysicsMaterialDamageMapping& PhysicsMaterialDamageMappings::getDamageMapping(
    const engine::PhysicsMaterial2D* material) const {
  if (!material) return emptyMapping();
  // A flag rather than a test for an empty index, so an empty table isn't indexed again on each
  // call.
  if (!built_) {
    built_ = true;
    // Stores positions instead of pointers, so the index still fits when the whole table is copied
    // or moved.
    for (std::size_t i = 0; i < mappings.size(); ++i) lookUpTable_.try_emplace(mappings[i].physicsMaterial, i);
  }
  const auto it = lookUpTable_.find(std::string_view(material->name()));
  return it == lookUpTable_.end() ? emptyMapping() : mappings[it->second];
}

std::pair<float, float> PhysicsMaterialDamageMappings::entryFor(const PhysicsMaterialDamageMapping& mapping, int layer) {
  if (mapping.physicsMaterial.empty()) return {0.0f, 1.0f};
  // The first match wins, so an entry for single layers must stand before an "All" entry of the
  // same material, or it is never reached. An entry of (5, 0.5) turns an impulse damage of 20 into
  // 15.
  for (const PhysicsMaterialDamageLayer& l : mapping.layers)
    if (l.layerMask.contains(layer)) return {l.constantDamage, l.damageFactor};
  return {0.0f, 1.0f};
}

PhysicsMaterialDamageMappings PhysicsMaterialDamageMappings::parse(std::string_view fileName, std::string_view text,
                                                                   std::vector<std::string>* problems) {
  PhysicsMaterialDamageMappings result;
  auto report = [&](int line, const std::string& what) {
    std::string t = "[PhysicsMaterialDamageMappings] ";
    t.append(fileName).append(":").append(std::to_string(line)).append(": ").append(what);
    engine::Log::warning(t);
    if (problems) problems->push_back(std::move(t));
  };
  // Drops a UTF-8 byte order mark, which would otherwise cling to the first column name and make
  // the header check fail.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  static constexpr const char* kColumns[] = {"Material", "Layers", "ConstantDamage", "DamageFactor"};
  int lineNumber = 0;
  bool headerSeen = false;
  int column[4] = {-1, -1, -1, -1};
  std::size_t columns = 0;
  // A last line without a newline sets `start` to size + 1, which ends the loop. Text ending in a
  // newline gives one more, empty line, skipped below.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trim(text.substr(start, end - start));
    start = end + 1;
    // Counted before blank and comment lines are skipped, so reported numbers match the file.
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string_view> fields = split(line, ',');
    if (!headerSeen) {
      headerSeen = true;
      columns = fields.size();
      // Columns are found by name, so their order is free and extra ones are ignored.
      for (int c = 0; c < 4; ++c)
        for (std::size_t f = 0; f < fields.size(); ++f)
          if (fields[f] == kColumns[c]) column[c] = static_cast<int>(f);
      for (int c = 0; c < 4; ++c)
        if (column[c] < 0) {
          report(lineNumber, std::string("the header lacks the column \"") + kColumns[c] + "\"; no mapping is read");
          return PhysicsMaterialDamageMappings{};
        }
      continue;
    }
    // Guards the indexing below: each column index is smaller than the header's field count.
    if (fields.size() != columns) {
      report(lineNumber, "expected " + std::to_string(columns) + " fields, found " + std::to_string(fields.size()) +
                             "; the line is skipped");
      continue;
    }
    const std::string_view material = fields[static_cast<std::size_t>(column[0])];
    const std::optional<engine::LayerMask> layers = parseLayers(fields[static_cast<std::size_t>(column[1])]);
    const std::optional<float> constant = Vt::Essentials::tryParseFloat(fields[static_cast<std::size_t>(column[2])]);
    const std::optional<float> factor = Vt::Essentials::tryParseFloat(fields[static_cast<std::size_t>(column[3])]);
    if (material.empty()) {
      report(lineNumber, "no material named; the line is skipped");
      continue;
    }
    if (!layers) {
      report(lineNumber, "the layers must be \"All\" or numbers 0 to 31 joined by '|'; the line is skipped");
      continue;
    }
    if (!constant || !factor || !std::isfinite(*constant) || !std::isfinite(*factor)) {
      report(lineNumber, "the damage values must be finite numbers; the line is skipped");
      continue;
    }
    PhysicsMaterialDamageMapping* mapping = nullptr;
    // Lines of one material are joined even when other materials stand between them. The search is
    // repeated per line because a push_back may move the mappings and leave an older pointer
    // dangling.
    for (PhysicsMaterialDamageMapping& m : result.mappings)
      if (m.physicsMaterial == material) mapping = &m;
    if (!mapping) {
      result.mappings.push_back({std::string(material), {}});
      mapping = &result.mappings.back();
    }
    mapping->layers.push_back({*layers, *constant, *factor});
  }
  return result;
}

PhysicsMaterialDamageMappings PhysicsMaterialDamageMappings::loadBuiltin() {
  const std::shared_ptr<engine::TextAsset> asset = engine::BuiltinResources::global().load(resourcePath);
  if (!asset) {
    engine::Log::warning("[PhysicsMaterialDamageMappings] no table found; every collision hurts by its impulse alone");
    return {};
  }
  const std::string text = asset->text();
  // The local text may go afterwards, as the result holds its own copies of the material names.
  return parse(std::string(resourcePath) + ".csv", text);
}

}  // namespace Morn::Entities::Humanoid
