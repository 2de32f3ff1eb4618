// Rows of cell texts read from a table file; the tab-separated form splits at CR LF and TAB
// and strips one level of double quotes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Vt::Essentials {

class TableReader {
 public:
  using Row = std::vector<std::string>;
  virtual ~TableReader() = default;

  int rowCount() const { return static_cast<int>(_table.size()); }
  // Throws engine::ArgumentOutOfRangeError outside [0, rowCount()).
  const Row& getRow(int row) const;

 protected:
  std::vector<Row> _table;
};

class TabDelimitedTableReader : public TableReader {
 public:
  // Only CR LF ends a row (a bare LF or CR stays in the cell); splitting happens before quotes
  // are looked at, so quotes never protect a TAB or a line break. No escapes are interpreted.
  explicit TabDelimitedTableReader(std::string_view text);

  // One cell as the table gives it: a leading quote drops the first and the last character,
  // then every doubled quote becomes one. A lone quote gives the empty text.
  static std::string unquoteCell(std::string_view cell);
};

}  // namespace Vt::Essentials
