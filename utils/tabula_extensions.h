// Reading CSV tables by column name (the level table and the instruction scripts):
// comma-separated, double-quote quoting, the first record names the columns.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Tabula {

// A whole CSV text split into records. Records after a malformed part are never delivered:
// read() raises the syntax error once the good records before it have been read.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text);

  // Moves to the next data record; false at the end. Raises engine::FormatError for a
  // malformed text or a text without a header record.
  bool read();
  const std::vector<std::string>& headerRecord() const { return header_; }
  bool hasColumn(std::string_view name) const { return columnIndex(name) >= 0; }
  // The current record's text in the named column; raises engine::KeyNotFoundError when the
  // header lacks the column or the record is too short, engine::InvalidOperationError
  // without a current record.
  const std::string& getField(std::string_view name) const;
  const std::vector<std::string>& record() const;
  // One-based number of the current data record (0 before the first read).
  int recordNumber() const { return static_cast<int>(current_); }

 private:
  int columnIndex(std::string_view name) const;

  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> records_;
  std::string error_;  // set when the text is malformed after the kept records
  bool hasHeader_ = false;
  size_t current_ = 0;
};

namespace TabulaExtensions {

using LineCallback = std::function<void(CsvReader&)>;
using FilterPredicate = std::function<bool(CsvReader&)>;

// Calls filterPredicate (when set) and then lineCallback (when set and the filter did not
// refuse) for every record. Any failure stops reading with the error log line
// "Could not load configuration! Reason: <failure>"; earlier records stay delivered.
void readCSV(std::string_view resourceName, std::string_view bytes, const LineCallback& lineCallback,
             const FilterPredicate& filterPredicate = {});
// The same with the bytes fetched from a source; a failure in getBytes logs
// "[TabulaExtensions] Error loading configuration from <name>:\n<failure>".
void readCSV(std::string_view resourceName, const std::function<std::string()>& getBytes,
             const LineCallback& lineCallback, const FilterPredicate& filterPredicate = {});

// A column missing from the header raises the reader's error (the double form with a
// default excepted).
bool safeTryGetField(CsvReader& reader, std::string_view name, std::string& value);
bool safeTryGetField(CsvReader& reader, std::string_view name, int& value);
// value := the text is exactly "1", "True", "true", "Yes" or "yes"; true whenever the column exists.
bool safeTryGetField(CsvReader& reader, std::string_view name, bool& value);
// A trailing "%" divides by 100; every "," reads as "." (so thousands separators fail).
bool safeTryGetField(CsvReader& reader, std::string_view name, float& value);
bool safeTryGetField(CsvReader& reader, std::string_view name, double& value);
// A missing column gives defaultValue and false, without an error.
bool safeTryGetField(CsvReader& reader, std::string_view name, double& value, double defaultValue);

}  // namespace TabulaExtensions
}  // namespace Tabula
