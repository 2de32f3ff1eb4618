// A row-major 2D grid over a flat list: cell (row, col) is element col + row * cols.
#pragma once
#include <type_traits>
#include <vector>

#include "engine/base/exceptions.h"

namespace Vt::Essentials {


template <typename T>
class List2D {
 public:
  List2D() { data.reserve(4); }
  List2D(int rows_, int cols_) : rows(rows_), cols(cols_), data(static_cast<size_t>(rows_ * cols_)) {}

  // Cells are reached through the flat index only: a column past cols reaches into the next
  // row; an index outside the data raises engine::IndexOutOfRangeError.
  T& get(int row, int col) { return data.at(flat(row, col)); }
  const T& get(int row, int col) const { return data.at(flat(row, col)); }
  template <typename V>
  T& get(const V& colRow) {
    return get(colRow.y, colRow.x);
  }
  void set(int row, int col, T value) { data.at(flat(row, col)) = std::move(value); }

  // Keeps the cells inside both shapes; residue (when given) receives the cut-off cells
  // that are set, cut columns first.
  void resize(int newRows, int newCols, std::vector<T>* residue = nullptr) {
    const int oldRows = rows, oldCols = cols;
    if (residue) {
      residue->clear();
      if (newRows * newCols > oldRows * oldCols) residue->reserve(static_cast<size_t>(newRows * newCols - oldRows * oldCols));
    }
    if (newRows == oldRows && newCols == oldCols) return;
    if (residue) {
      for (int c = newCols; c < oldCols; ++c)
        for (int r = 0; r < oldRows; ++r) collect(*residue, r, c);
      for (int r = newRows; r < oldRows; ++r)
        for (int c = 0; c < newCols && c < oldCols; ++c) collect(*residue, r, c);
    }
    std::vector<T> next(static_cast<size_t>(newRows * newCols));
    for (int r = 0; r < newRows; ++r)
      for (int c = 0; c < newCols; ++c)
        if (r < oldRows && c < oldCols) next[static_cast<size_t>(c + r * newCols)] = data[flat(r, c)];
    data = std::move(next);
    rows = newRows;
    cols = newCols;
  }

  void clear() { data.assign(static_cast<size_t>(rows * cols), T{}); }
  void clear(const T& val) { std::fill(data.begin(), data.end(), val); }

  int rows = 0;
  int cols = 0;
  std::vector<T> data;

 private:
  // Only nullable cells (pointers, optionals) can be null; values always count.
  static bool isNull(const T& cell) {
    if constexpr (std::is_pointer_v<T> || requires { cell == nullptr; })
      return cell == nullptr;
    else if constexpr (requires { cell.has_value(); })
      return !cell.has_value();
    else
      return false;
  }
  size_t flat(int row, int col) const {
    const long index = static_cast<long>(col) + static_cast<long>(row) * cols;
    if (index < 0 || static_cast<size_t>(index) >= data.size())
      throw engine::IndexOutOfRangeError("Index was outside the bounds of the grid.");
    return static_cast<size_t>(index);
  }
  void collect(std::vector<T>& residue, int r, int c) const {
    const T& cell = data[flat(r, c)];
    if (!isNull(cell)) residue.push_back(cell);
  }
};

}  // namespace Vt::Essentials
