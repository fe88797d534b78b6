#pragma once
// A table view binds a list (or a table of the option record) to a grid: which
// record each grid row shows and what each column shows. ViewCell decides the
// whole look of a cell; a grid painter only draws what it returns.
#include <array>
#include <string>

#include "store/TermStore.h"

namespace dersova {

enum ViewKind { kViewPayDefs = 1, kViewAbsenceKinds = 2, kViewTeachers = 3, kViewMonths = 4, kViewTerms = 5, kViewHolidayKinds = 6 };

constexpr int kHeaderKinds = 21;
constexpr int kViewColumns = 16;
using HeaderArray = std::array<std::string, kHeaderKinds>;

// The shared header texts of a view kind (1..6).
const HeaderArray& HeaderSet(int viewKind);

struct TViewObj {
  int ViewKind = 0;
  int RowCount = 0;
  // Indexed by grid row; row 0 is the header, so 2000 records need 2001 slots.
  std::array<int, kMaxRecords + 1> Rows{};
  std::array<int, kMaxRecords + 1> RowTags{};
  std::array<int, kViewColumns> ColKinds{};
  HeaderArray Headers{};
};

void ClearRowTags(TViewObj& v);
// The number grid row `row` shows, 0 outside the data rows.
int NumberAtRow(const TViewObj& v, int row);
// The grid row that shows number n, 0 when no row does.
int RowOfNumber(const TViewObj& v, int n);
// Row count a grid gets for n data rows: a header row, and one empty row for an empty list.
inline int GridRowCount(int n) { return n == 0 ? 2 : n + 1; }

// Pay-definition view kind 19: the definition's own number in its colours (lists
// that show a selection of definitions, where the row number would mislead).
constexpr int kDefNumberKind = 19;

enum class CellAlign { Left, Center };

struct CellContent {
  std::string text;  // UTF-8
  Integer back = 0;  // 0x00BBGGRR
  Integer fore = 0;
  CellAlign align = CellAlign::Left;
  int x = 5;  // offset from the cell's left edge (Left); Center uses HeaderXOffset
  int y = 2;
  bool header = false;
  bool selected = false;
};

constexpr Integer kColorSilver = 0xC0C0C0;
constexpr Integer kColorSkyBlue = 0xF0CAA6;
constexpr Integer kColorBlack = 0x000000;
constexpr Integer kColorWhite = 0xFFFFFF;
constexpr Integer kColorBlue = 0xFF0000;

// Content of grid cell (row, col). selected: the cell is in the selection;
// gridFocused: the grid has the input focus.
CellContent ViewCell(const TViewObj& v, const TIOObj& io, int row, int col, bool selected, bool gridFocused);
// Offset of centred header text: (column - text) div 2, or 1 when the column is
// less than 3 pixels wider than the text.
int HeaderXOffset(int colWidth, int textWidth);

}  // namespace dersova
