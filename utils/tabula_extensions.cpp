/*
 * Splits a whole CSV text with libcsv when the reader is built, then hands the records out one at
 * a time. The libcsv callbacks collect fields in a ParseState; its first record becomes the header
 * and the others the data that read() steps through. A syntax error is stored during parsing and
 * raised by read() only after the good records. The readCSV functions drive this loop and turn
 * exceptions into log lines, while their callbacks fetch typed values with safeTryGetField.
 */
#include "utils/tabula_extensions.h"

#include <csv.h>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "utils/culture_neutral_parse.h"
#include "utils/string_helper.h"

namespace Tabula {
namespace {

// Reaches both callbacks through libcsv's context pointer; current gathers fields until the record
// ends.
struct ParseState {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> current;
};

// Copies the field by its length, because libcsv reuses its buffer for the next one.
void onField(void* data, size_t length, void* context) {
  auto* state = static_cast<ParseState*>(context);
  state->current.emplace_back(static_cast<const char*>(data), length);
}

void onRecordEnd(int, void* context) {
  auto* state = static_cast<ParseState*>(context);
  // Blank lines carry no fields and are skipped.
  if (!state->current.empty()) state->records.push_back(std::move(state->current));
  state->current.clear();
}

// Spaces are data: fields are kept exactly as written.
int noSpace(unsigned char) { return 0; }

}  // namespace

CsvReader::CsvReader(std::string_view text) {
  // A UTF-8 byte order mark left in place would become part of the first column name, and a lookup
  // of that name would fail.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
    text.remove_prefix(3);
  csv_parser parser;
  // CSV_STRICT reports misplaced quotes as errors, and CSV_STRICT_FINI does the same for a quoted
  // field still open at the end of the text.
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    error_ = "The CSV parser could not be created.";
    return;
  }
  csv_set_space_func(&parser, noSpace);
  ParseState state;
  // csv_parse stops at an error, so a count below the text size marks the failure and its
  // position.
  const size_t used = csv_parse(&parser, text.data(), text.size(), onField, onRecordEnd, &state);
  if (used != text.size()) {
    error_ = std::string("Malformed CSV near byte ") + std::to_string(used) + ": " +
             csv_strerror(csv_error(&parser));
  } else if (csv_fini(&parser, onField, onRecordEnd, &state) != 0) {
    error_ = std::string("Malformed CSV at the end of the text: ") + csv_strerror(csv_error(&parser));
  }
  // Must follow the error handling above, which still asks the parser for its error.
  csv_free(&parser);
  // Records completed before an error are kept. If the error lies in the first record there is no
  // header, and read() raises the error at once.
  if (!state.records.empty()) {
    header_ = std::move(state.records.front());
    hasHeader_ = true;
    records_.assign(std::make_move_iterator(state.records.begin() + 1), std::make_move_iterator(state.records.end()));
  }
}

bool CsvReader::read() {
  if (!hasHeader_) {
    // error_ stays set here, so every further call raises the same error.
    throw engine::FormatError(error_.empty() ? std::string("No header record was found.") : error_);
  }
  // current_ is one-based: the first call makes it 1, which selects records_[0].
  if (current_ < records_.size()) {
    ++current_;
    return true;
  }
  if (!error_.empty()) {
    // Report the syntax error once, after the good records.
    std::string message = std::move(error_);
    // Emptied so that the next call returns false instead of raising again.
    error_.clear();
    throw engine::FormatError(message);
  }
  // One past the last record makes record() refuse access: with two records current_ becomes 3,
  // and it stays 3 on repeated calls.
  current_ = records_.size() + 1;
  return false;
}

// Names must match exactly; with duplicate column names the first one wins.
int CsvReader::columnIndex(std::string_view name) const {
  for (size_t i = 0; i < header_.size(); ++i)
    if (header_[i] == name) return static_cast<int>(i);
  return -1;
}

const std::vector<std::string>& CsvReader::record() const {
  if (current_ == 0 || current_ > records_.size())
    throw engine::InvalidOperationError("There is no current CSV record.");
  return records_[current_ - 1];
}

// record() runs first, so a missing current record is reported before an unknown column.
const std::string& CsvReader::getField(std::string_view name) const {
  const auto& rec = record();
  const int index = columnIndex(name);
  if (index < 0)
    throw engine::KeyNotFoundError("Field with name '" + std::string(name) + "' does not exist.");
  if (static_cast<size_t>(index) >= rec.size())
    throw engine::KeyNotFoundError("Field '" + std::string(name) + "' is missing in record " +
                                   std::to_string(current_) + ".");
  return rec[static_cast<size_t>(index)];
}

namespace TabulaExtensions {
namespace {

void readRecords(std::string_view bytes, const LineCallback& lineCallback, const FilterPredicate& filterPredicate) {
  // The callbacks run inside the try as well: a std::exception from one of them, such as an
  // unknown column in getField, ends the whole table and not just its record.
  try {
    CsvReader reader(bytes);
    while (reader.read()) {
      const bool pass = filterPredicate ? filterPredicate(reader) : true;
      if (lineCallback && pass) lineCallback(reader);
    }
  } catch (const std::exception& e) {
    engine::Log::error("Could not load configuration! Reason: " + engine::describeException(e));
  }
}

// "," reads as "." and a trailing "%" means hundredths.
template <typename F>
bool parsePercent(const std::string& text, F& value) {
  // Works on a copy so the stored field stays intact. For example "12,5%" loses its "%", becomes
  // "12.5" and yields about 0.125.
  std::string t = text;
  const bool percent = !t.empty() && t.back() == '%';
  if (percent) t.pop_back();
  for (char& c : t)
    if (c == ',') c = '.';
  std::optional<F> parsed;
  if constexpr (std::is_same_v<F, float>)
    parsed = Vt::Essentials::tryParseFloat(t);
  else
    parsed = Vt::Essentials::tryParseDouble(t);
  if (!parsed) {
    // A failed parse overwrites the caller's value with 0.
    value = 0;
    return false;
  }
  value = percent ? *parsed * static_cast<F>(0.01) : *parsed;
  return true;
}

}  // namespace

void readCSV(std::string_view, std::string_view bytes, const LineCallback& lineCallback,
             const FilterPredicate& filterPredicate) {
  readRecords(bytes, lineCallback, filterPredicate);
}

void readCSV(std::string_view resourceName, const std::function<std::string()>& getBytes,
             const LineCallback& lineCallback, const FilterPredicate& filterPredicate) {
  std::string bytes;
  // Fetching has its own try so that its log line can name the resource; after a failure nothing
  // is parsed and no callback runs.
  try {
    if (!getBytes) throw engine::NullReferenceError("The text resource is missing.");
    bytes = getBytes();
  } catch (const std::exception& e) {
    engine::Log::error("[TabulaExtensions] Error loading configuration from " + std::string(resourceName) + ":\n" +
                       engine::describeException(e));
    return;
  }
  readRecords(bytes, lineCallback, filterPredicate);
}

bool safeTryGetField(CsvReader& reader, std::string_view name, std::string& value) {
  value = reader.getField(name);
  return true;
}

bool safeTryGetField(CsvReader& reader, std::string_view name, int& value) {
  const auto parsed = Vt::Essentials::tryParseInt32(reader.getField(name));
  // Unreadable text stores 0 and returns false, so a value preset by the caller is lost.
  value = parsed.value_or(0);
  return parsed.has_value();
}

bool safeTryGetField(CsvReader& reader, std::string_view name, bool& value) {
  const std::string& t = reader.getField(name);
  // Other texts, such as "TRUE" or an empty field, store false while the function still returns
  // true.
  value = t == "1" || t == "True" || t == "true" || t == "Yes" || t == "yes";
  return true;
}

bool safeTryGetField(CsvReader& reader, std::string_view name, float& value) {
  return parsePercent(reader.getField(name), value);
}

bool safeTryGetField(CsvReader& reader, std::string_view name, double& value) {
  return parsePercent(reader.getField(name), value);
}

bool safeTryGetField(CsvReader& reader, std::string_view name, double& value, double defaultValue) {
  // The default covers only a column absent from the header. Unreadable text in an existing column
  // gives 0, and a record too short for the column still raises the reader's error.
  if (!reader.hasColumn(name)) {
    value = defaultValue;
    return false;
  }
  return safeTryGetField(reader, name, value);
}

}  // namespace TabulaExtensions
}  // namespace Tabula
