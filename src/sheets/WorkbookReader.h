#pragma once
// Reading a workbook written by another program: sheet 1 of an .xls (BIFF, as the
// state school system exports it) or an .xlsx workbook, cell by cell as text.
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "store/IoError.h"

namespace dersova {

namespace fs = std::filesystem;

// A file that is missing, is not a workbook or cannot be read; the message is for the user.
class WorkbookError : public IoError {
 public:
  using IoError::IoError;
};

// The part of sheet 1 a reader keeps. Cells outside it are not stored, and rows after
// lastRow that hold something are only counted, so a sheet of a million rows costs no memory.
struct WorkbookRange {
  int lastRow = 65536;  // the most rows an .xls sheet can have
  int lastColumn = 256;
};

// The most a workbook may inflate to, or an .xls file may be: a staff list is well under 1 MB.
constexpr long long kMaxWorkbookBytes = 32ll << 20;

class Workbook {
 public:
  explicit Workbook(WorkbookRange range = {}) : range_(range) {}

  // The value of cell (row, column) of sheet 1 as text, rows and columns from 1;
  // empty text for an empty cell. Whole numbers read as plain decimals ("12").
  std::string ReadCell(int row, int column) const;
  // Highest row that holds a cell (0 for an empty sheet).
  int LastRow() const { return lastRow_; }
  // Rows after the range's last row that hold a cell in its columns (not stored).
  int RowsBeyond() const { return rowsBeyond_; }
  WorkbookRange Range() const { return range_; }

  // Used by the readers: a cell out of the range is dropped or counted.
  void SetCell(int row, int column, std::string text);
  void AddRowsBeyond(int n) { rowsBeyond_ += n; }
  const std::map<std::pair<int, int>, std::string>& Cells() const { return cells_; }

 private:
  WorkbookRange range_;
  std::map<std::pair<int, int>, std::string> cells_;
  int lastRow_ = 0;
  int rowsBeyond_ = 0;
  std::vector<bool> seenBeyond_;  // by row - range_.lastRow, so a row is counted once
};

// Opens the workbook at path and reads its first sheet. The kind is taken from the
// file's content, not its name, so a renamed file is read or refused for what it is.
// An .xls is read in a child process (see ChildRead.h), so a file that crashes the
// reader is refused instead of taking the program down. A package that would inflate
// past kMaxWorkbookBytes is refused before it is inflated. Throws WorkbookError.
Workbook OpenWorkbook(const fs::path& path, WorkbookRange range = {});

// Text of a number cell: whole numbers without decimals, others with up to 15 digits.
std::string NumberText(double v);

}  // namespace dersova
