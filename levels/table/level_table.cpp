/*
 * Parses the CSV level table into numbered Level objects. readLevelTable splits the text into
 * lines, validates the header once, then gives data lines one at a time to a CsvReader, so an
 * error in one line does not affect the next. faultyColumn checks the quoting before the reader
 * sees a line, and Reporter logs each problem and collects it in the result. Lines are cut before
 * quotes are looked at, so a quoted field cannot span two lines.
 */
#include "levels/table/level_table.h"

#include <exception>

#include "engine/base/log.h"
#include "utils/tabula_extensions.h"

namespace Vt::GameSDK::Levels {
namespace {

constexpr const char* kSceneFileName = "SceneFileName";
constexpr const char* kLevelNameLokaKey = "LevelNameLokaKey";
constexpr const char* kLevelDescriptionLokaKey = "LevelDescriptionLokaKey";

bool isBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') return false;
  return true;
}

// The 1-based column whose quoting is broken, or 0 when the line's quoting is sound.
int faultyColumn(std::string_view line) {
  // Example: in a,"b"c the second field closes its quote and goes on with c instead of a comma, so
  // 2 is returned.
  int column = 1;
  size_t i = 0;
  while (true) {
    if (i < line.size() && line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '"') {
          // A doubled quote is an escaped one and leaves the field open, so both characters are
          // passed over.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        ++i;
      }
      if (!closed || (i < line.size() && line[i] != ',')) return column;
    } else {
      while (i < line.size() && line[i] != ',') {
        // A field that does not start with a quote may not contain one: a"b is faulty.
        if (line[i] == '"') return column;
        ++i;
      }
    }
    // Also reached right after a trailing comma, where the last field is empty and therefore
    // sound.
    if (i >= line.size()) return 0;
    ++i;  // the comma
    ++column;
  }
}

// Column 0 means that no single column is to blame; the text then reads file:line: message,
// without a column.
struct Reporter {
  std::string_view file;
  LevelTableResult& result;
  void operator()(int line, int column, const std::string& what) const {
    std::string text = "[LevelsManager] ";
    text.append(file).append(":").append(std::to_string(line));
    if (column > 0) text.append(":").append(std::to_string(column));
    text.append(": ").append(what);
    engine::Log::warning(text);
    result.problems.push_back(std::move(text));
  }
};

}  // namespace

bool isPlainSceneFileName(std::string_view name) {
  // Two dots are refused anywhere in the name, so a..b fails as well.
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

LevelTableResult readLevelTable(std::string_view fileName, std::string_view text, const LevelTableOptions& options) {
  LevelTableResult result;
  Reporter report{fileName, result};
  // Drops a UTF-8 byte order mark, which would otherwise become part of the first column's name.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF)
    text.remove_prefix(3);

  std::vector<std::string_view> lines;
  // With <=, an empty text still yields one empty line, and a text that ends in a newline yields a
  // last empty one; start then lies past the end and the loop stops.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }

  size_t headerIndex = 0;
  while (headerIndex < lines.size() && isBlank(lines[headerIndex])) ++headerIndex;
  if (headerIndex == lines.size()) {
    report(1, 0, "the level table is empty");
    return result;
  }
  const std::string header(lines[headerIndex]);
  // Blank lines were kept in lines, so index plus one is the line number in the file.
  const int headerLine = static_cast<int>(headerIndex) + 1;
  if (int column = faultyColumn(header); column > 0) {
    report(headerLine, column, "malformed header; no level is read");
    return result;
  }
  {
    Tabula::CsvReader headerReader(header);
    for (const char* name : {kSceneFileName, kLevelNameLokaKey, kLevelDescriptionLokaKey}) {
      if (!headerReader.hasColumn(name)) {
        report(headerLine, 0, std::string("the header lacks the column \"") + name + "\"; no level is read");
        return result;
      }
    }
  }

  // Advances only when a Level is stored, so skipped lines leave no gap: if the second of three
  // rows is faulty, the third becomes level 2.
  std::int32_t number = 1;
  for (size_t i = headerIndex + 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const int lineNumber = static_cast<int>(i) + 1;
    if (isBlank(line)) continue;
    if (int column = faultyColumn(line); column > 0) {
      report(lineNumber, column, "malformed quoting; the line is skipped");
      continue;
    }
    // The header goes in front of each line so that the fields can be fetched by column name,
    // whatever the column order.
    std::string chunk = header;
    chunk += '\n';
    chunk += line;
    std::string values[3];
    try {
      Tabula::CsvReader reader(chunk);
      if (!reader.read()) continue;
      const char* names[3] = {kSceneFileName, kLevelNameLokaKey, kLevelDescriptionLokaKey};
      bool complete = true;
      for (int n = 0; n < 3 && complete; ++n) {
        // A short line may leave out the keys; without a scene file name it is no level.
        try {
          values[n] = reader.getField(names[n]);
        } catch (const std::exception&) {
          if (n == 0) complete = false;
        }
      }
      if (!complete) {
        // Looks up where the header puts the scene file name, so that the report can point at that
        // column.
        int column = 0;
        const auto& h = reader.headerRecord();
        for (size_t c = 0; c < h.size(); ++c)
          if (h[c] == kSceneFileName) column = static_cast<int>(c) + 1;
        report(lineNumber, column, "the line has no \"SceneFileName\" field; the line is skipped");
        continue;
      }
    } catch (const std::exception& e) {
      report(lineNumber, 0, std::string("malformed line (") + e.what() + "); the line is skipped");
      continue;
    }
    // A row without a scene file name is not a level and takes no number.
    if (isBlank(values[0])) continue;
    if (!isPlainSceneFileName(values[0])) {
      report(lineNumber, 0, "the scene file name \"" + values[0] + "\" is not a plain file name; the line is skipped");
      continue;
    }
    if (options.sceneFileExists && !options.sceneFileExists(values[0])) {
      report(lineNumber, 0, "no scene file \"" + values[0] + "\" was found; the line is skipped");
      continue;
    }
    result.levels.push_back(std::make_unique<Level>(number++, std::move(values[0]), std::move(values[1]),
                                                    std::move(values[2])));
  }
  return result;
}

}  // namespace Vt::GameSDK::Levels
