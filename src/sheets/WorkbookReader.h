#pragma once
// Reading a workbook written by another program: sheet 1 of an .xls (BIFF, as the
// state school system exports it) or an .xlsx workbook, cell by cell as text.
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "store/IoError.h"

namespace dersova {

namespace fs = std::filesystem;

// A file that is missing, is not a workbook or cannot be read; the message is for the user.
class WorkbookError : public IoError {
 public:
  using IoError::IoError;
};

class Workbook {
 public:
  // The value of cell (row, column) of sheet 1 as text, rows and columns from 1;
  // empty text for an empty cell. Whole numbers read as plain decimals ("12").
  std::string ReadCell(int row, int column) const;
  // Highest row that holds a cell (0 for an empty sheet).
  int LastRow() const { return lastRow_; }

  void SetCell(int row, int column, std::string text);  // used by the readers

 private:
  std::map<std::pair<int, int>, std::string> cells_;
  int lastRow_ = 0;
};

// Opens the workbook at path and reads its first sheet. The kind is taken from the
// file's content, not its name, so a renamed file is read or refused for what it is.
// Throws WorkbookError.
Workbook OpenWorkbook(const fs::path& path);

// Text of a number cell: whole numbers without decimals, others with up to 15 digits.
std::string NumberText(double v);

}  // namespace dersova
