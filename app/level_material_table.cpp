/*
 * Turns a text table of whitespace-separated fields into link material rows, with a compiled-in
 * set to fall back on. loadLinkMaterials reads the file and hands its text to parseLinkMaterials,
 * which goes on after a bad row so that one pass reports them all. The result is all or nothing: a
 * single bad row rejects the table, and the loader then returns the built-in rows, not a mixture
 * of the two.
 */
#include "app/level_material_table.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/base/log.h"
#include "engine/loop/application.h"

namespace app {

// Values stand in the order LinkMaterialRow declares its fields, so a field added in the middle
// there must be added here too. The rows are built on the first call and the reference stays
// valid.
const std::vector<LinkMaterialRow>& builtInLinkMaterials() {
  // The shipped table's rows (content/materials/link_materials.txt): the shipped bridges and
  // levels are calibrated on them.
  static const std::vector<LinkMaterialRow> rows{
      {2, "Wood", LinkMaterialKind::Deck, 100, 3.0f, 0.5f, 100000.0f, 100000.0f, 550.0f, 550.0f, 5000.0f, std::nullopt,
       LinkMaterialLook::Planks},
      {3, "Steel", LinkMaterialKind::Deck, 250, 4.0f, 1.5f, 150000.0f, 150000.0f, 1000.0f, 1000.0f, 2000.0f,
       std::array<float, 3>{0x8c / 255.0f, 0x99 / 255.0f, 0xad / 255.0f},
       LinkMaterialLook::Girder},
      {4, "Cable", LinkMaterialKind::Cable, 60, 5.0f, 0.3f, 60000.0f, 0.0f, 500.0f, 1.0f, 10000.0f, std::nullopt,
       LinkMaterialLook::Line},
  };
  return rows;
}

namespace {

// The whole word must be a number: "3.0x" stops early and fails, a leading plus is refused, and
// the finite check drops "inf" and "nan", which from_chars accepts.
bool readNumber(const std::string& word, float& out) {
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc{} && p == end && std::isfinite(out);
}

bool readColor(const std::string& word, std::array<float, 3>& out) {
  if (word.size() != 6) return false;
  for (int k = 0; k < 3; ++k) {
    unsigned value = 0;
    auto [p, ec] = std::from_chars(word.data() + 2 * k, word.data() + 2 * k + 2, value, 16);
    // Parsing stops at the first non-hex character, so "8g" would pass as 8 without the check that
    // both digits were used. "8c" is 140, stored as 140 / 255, about 0.55.
    if (ec != std::errc{} || p != word.data() + 2 * k + 2) return false;
    out[static_cast<std::size_t>(k)] = static_cast<float>(value) / 255.0f;
  }
  return true;
}

}  // namespace

std::optional<std::vector<LinkMaterialRow>> parseLinkMaterials(const std::string& text, const std::string& fileName,
                                                               std::vector<std::string>& errors) {
  std::vector<LinkMaterialRow> rows;
  std::set<std::int32_t> ids;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  const std::size_t errorsBefore = errors.size();
  auto fail = [&](const std::string& message) {
    errors.push_back(fileName + ":" + std::to_string(lineNo) + ": " + message);
  };
  while (std::getline(in, line)) {
    ++lineNo;
    // A '#' starts a comment anywhere in the line, which is why a colour must be written without
    // one.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    if (w.size() < 11 || w.size() > 13) {
      fail("expected 11 to 13 fields (id name kind cost reach mass stretch compress breakStretch breakCompress damping "
           "[colour] [look]), found " + std::to_string(w.size()));
      continue;
    }
    LinkMaterialRow r;
    float id = 0, cost = 0;
    // Read as a float, which holds whole numbers exactly up to 16777216, so the cap of 1000000
    // keeps the later cast exact.
    if (!readNumber(w[0], id) || id != std::floor(id) || id < 1 || id > 1000000) {
      fail("bad id '" + w[0] + "'");
      continue;
    }
    r.id = static_cast<std::int32_t>(id);
    r.name = w[1];
    if (w[2] == "deck") {
      r.kind = LinkMaterialKind::Deck;
    } else if (w[2] == "cable") {
      r.kind = LinkMaterialKind::Cable;
    } else {
      fail("unknown kind '" + w[2] + "' (deck or cable)");
      continue;
    }
    float* numbers[] = {&r.reach, &r.massPerLength, &r.stretch, &r.compress, &r.breakStretch, &r.breakCompress, &r.damping};
    bool ok = readNumber(w[3], cost) && cost == std::floor(cost) && cost >= 0 && cost <= 1000000;
    if (!ok) {
      fail("bad cost '" + w[3] + "'");
      continue;
    }
    r.cost = static_cast<std::int32_t>(cost);
    // The pointers follow the column order: k = 2 reads w[6] into stretch and is reported as field
    // 7, counted from 1. Zero passes here, and compress may stay 0, as in the built-in cable.
    for (int k = 0; k < 7 && ok; ++k) {
      if (!readNumber(w[4 + k], *numbers[k]) || *numbers[k] < 0) {
        fail("bad number '" + w[4 + k] + "' (field " + std::to_string(5 + k) + ")");
        ok = false;
      }
    }
    if (!ok) continue;
    r.look = r.kind == LinkMaterialKind::Cable ? LinkMaterialLook::Line : LinkMaterialLook::Planks;
    bool haveColor = false, haveLook = false;
    for (std::size_t k = 11; k < w.size() && ok; ++k) {
      // The look ends the row: "8c99ad girder" is accepted, while "girder 8c99ad", a second colour
      // or a second look falls through to the error.
      if (!haveLook && (w[k] == "planks" || w[k] == "girder" || w[k] == "line")) {
        r.look = w[k] == "planks" ? LinkMaterialLook::Planks : w[k] == "girder" ? LinkMaterialLook::Girder : LinkMaterialLook::Line;
        haveLook = true;
        continue;
      }
      std::array<float, 3> color{};
      if (haveColor || haveLook || !readColor(w[k], color)) {
        fail("bad field '" + w[k] + "' (a colour of six hex digits, then planks, girder or line)");
        ok = false;
        break;
      }
      r.color = color;
      haveColor = true;
    }
    if (!ok) continue;
    // A material that breaks under no load or cannot reach a grid step cannot be built with.
    if (r.reach < 1.0f || r.massPerLength <= 0 || r.stretch <= 0 || r.breakStretch <= 0 || r.breakCompress <= 0) {
      fail("reach below 1, or mass, stretch or a break force not above 0");
      continue;
    }
    // Ids are claimed only by rows that passed everything else, so a rejected row does not make a
    // later one a duplicate.
    if (!ids.insert(r.id).second) {
      fail("id " + std::to_string(r.id) + " used twice");
      continue;
    }
    rows.push_back(std::move(r));
  }
  // Compared with the count at entry, as the caller's list may already hold messages.
  if (errors.size() != errorsBefore) return std::nullopt;
  if (rows.empty()) {
    errors.push_back(fileName + ": no materials");
    return std::nullopt;
  }
  return rows;
}

std::vector<LinkMaterialRow> loadLinkMaterials(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A missing file is only a warning, while a malformed one is logged as errors; both end in a
  // copy of the built-in rows.
  if (!file) {
    engine::Log::warning("[LinkMaterials] No table at " + path + "; using the built-in materials");
    return builtInLinkMaterials();
  }
  std::stringstream text;
  text << file.rdbuf();
  std::vector<std::string> errors;
  auto rows = parseLinkMaterials(text.str(), path, errors);
  if (!rows) {
    for (const auto& e : errors) engine::Log::error("[LinkMaterials] " + e);
    engine::Log::error("[LinkMaterials] Using the built-in materials");
    return builtInLinkMaterials();
  }
  return *rows;
}

std::string linkMaterialTablePath() {
  return (std::filesystem::path(engine::Application::dataDir()) / "materials" / "link_materials.txt").string();
}

}  // namespace app
