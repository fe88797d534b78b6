#pragma once
// Reading the in-memory sheet back in the workbook tests.
#include <string>

#include "sheets/WorkbookWriter.h"

namespace dersova::test {

// A cell as text; a number as a whole number.
inline std::string Text(const WorkbookWriter& w, int row, int col) {
  const Cell& cell = w.Active().At(row, col);
  if (cell.type == CellType::Number) return std::to_string(static_cast<long long>(cell.number));
  return cell.text;
}

// The merged range that starts at the address's first cell ("A1:C3"); "" when none.
inline std::string MergeOf(const WorkbookWriter& w, const std::string& address) {
  const Range r = ParseRange(address);
  const auto m = w.MergeAt(r.r1, r.c1);
  return m ? m->Address() : "";
}

}  // namespace dersova::test
