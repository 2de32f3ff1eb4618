/*
 * Splits a text into rows and cells in one pass at construction and keeps them as unquoted
 * strings, which getRow then hands out by index.
 */
#include "core/localisation/table_reader.h"

#include "engine/base/exceptions.h"

namespace Vt::Essentials {

// The reference points into the reader's own table, so it must not outlive the reader.
const TableReader::Row& TableReader::getRow(int row) const {
  if (row < 0 || row >= rowCount())
    throw engine::ArgumentOutOfRangeError("Row " + std::to_string(row) + " is outside the table.", "row");
  return _table[static_cast<std::size_t>(row)];
}

std::string TabDelimitedTableReader::unquoteCell(std::string_view cell) {
  if (!cell.empty() && cell.front() == '"') {
    // A lone quote has no first and last character to lose; it stands for an empty text.
    if (cell.size() < 2) return {};
    cell = cell.substr(1, cell.size() - 2);
  }
  std::string out;
  out.reserve(cell.size());
  for (std::size_t i = 0; i < cell.size(); ++i) {
    out.push_back(cell[i]);
    // Skips the second quote of a pair: the cell "say ""hi""" loses its outer quotes and then
    // becomes say "hi". Pairs are also reduced in cells without an outer quote.
    if (cell[i] == '"' && i + 1 < cell.size() && cell[i + 1] == '"') ++i;
  }
  return out;
}

// A separator at the end still opens a new piece: "a", TAB, "b", CR LF gives the row {a, b} and
// then a row with one empty cell. A row therefore has at least one cell, and an empty text gives
// one row.
TabDelimitedTableReader::TabDelimitedTableReader(std::string_view text) {
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find("\r\n", start);
    const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    Row row;
    std::size_t cellStart = 0;
    while (true) {
      const std::size_t tab = line.find('\t', cellStart);
      row.push_back(unquoteCell(line.substr(cellStart, tab == std::string_view::npos ? std::string_view::npos
                                                                                       : tab - cellStart)));
      if (tab == std::string_view::npos) break;
      cellStart = tab + 1;
    }
    _table.push_back(std::move(row));
    if (end == std::string_view::npos) break;
    start = end + 2;
  }
}

}  // namespace Vt::Essentials
