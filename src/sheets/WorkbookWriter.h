#pragma once
// The spreadsheet writer every official workbook is built through.
//
// A workbook builder works on an in-memory model and never touches a file:
//
//   WorkbookWriter w;                 // StartSpreadsheet: one workbook, sheet "Sayfa1" active
//   w.AddSheet(); w.NameSheet(1, "Puantaj");
//   w.SetValue(1, 1, "0012");         // stored as the number 12; "" leaves the cell empty
//   w.MergeRange("A1:C3");            // or MergeRange(Range{1, 1, 3, 3})
//   w.SetBorders("A1:C3"); w.SetFont("A1:C3", "Arial", 10);
//   w.SetColumnWidth(2, 20); w.SetMargins(10, 10, 20, 10);
//   ...
//   w.SaveWorkbook(path);             // format by extension (.xls and .pdf through LibreOffice)
//
// Rows and columns count from 1. Styles are kept per cell and applied to ranges
// in the model; equal styles become one format when the file is written. Saving
// writes a file beside the target and renames it over the target, so a failed
// save never leaves a half-written file under the chosen name; a conversion by
// LibreOffice (.xls, .pdf) works in a private folder of its own, so nothing of it
// is ever left beside the target, even when it fails or is killed. Every failure
// is a ReportError with a Turkish message meant for the user.
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dersova {

class ReportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "A".."Z", "AA".."ZZ" and on (any n >= 1).
std::string ColumnLetters(int n);
// "E4" for column 5, row 4.
std::string CellAddress(int column, int row);

struct Range {
  int r1 = 1, c1 = 1, r2 = 1, c2 = 1;  // upper-left, lower-right
  bool Empty() const { return r2 < r1 || c2 < c1; }
  std::string Address() const;  // "A1:C3"
};
// "A1:C3" or "E4"; throws ReportError on anything else.
Range ParseRange(std::string_view address);
inline Range CellRange(int row, int column) { return {row, column, row, column}; }

// Constants of the spreadsheet automation interface the workbooks are written in.
constexpr int kCenter = -4108;
constexpr int kEdgeLeft = 7;
constexpr int kFillYellow = 6;
constexpr int kFillGrey25 = 15;
constexpr int kFillLightYellow = 19;
constexpr int kFillLightTurquoise = 34;
constexpr int kFormatByExtension = 0;  // .xls → 97–2003, anything else → .xlsx
constexpr int kFormatXlsx = 51;
constexpr int kFormatXls = 56;
constexpr int kFormatPdf = 57;  // the printed pages, as LibreOffice prints the workbook

// RGB of a colour index of the default 56-colour palette; 0 for an index outside 1..56.
std::uint32_t PaletteColor(int index);

enum class CellType : std::uint8_t { Empty, Number, Text };

struct CellStyle {
  std::string font;      // "" = the writer's default
  double size = 0;       // 0 = default
  bool bold = false;
  bool hCenter = false;
  bool vCenter = false;
  bool wrap = false;
  bool textUp = false;
  std::uint8_t fill = 0;        // colour index, 0 none
  std::uint8_t borders = 0;     // thin lines: 1 left, 2 right, 4 top, 8 bottom
  std::uint8_t leftWeight = 0;  // heavier left edge: weight of the automation interface (2 thin, 3 medium, 4 thick)
  auto operator<=>(const CellStyle&) const = default;
};

struct Cell {
  CellType type = CellType::Empty;
  std::uint32_t style = 0;  // index into the workbook's style table; 0 is the default style
  double number = 0;
  std::string text;
};

struct Sheet {
  std::string name;
  std::vector<std::vector<Cell>> rows;  // rows[r-1][c-1], grown on demand
  std::vector<Range> merges;  // in the order they were made: the file lists them so
  // Which merges (indexes into merges) lie over each row, rows[r-1]: a book of
  // thousands of teachers merges and fits row by row, and a look through every
  // merge at each step made its writing grow with the square of its teachers.
  std::vector<std::vector<std::uint32_t>> mergesByRow;
  std::map<int, double> columnWidths, rowHeights;
  std::vector<int> pageBreaks;  // a manual break above each row
  std::optional<double> marginTop, marginBottom, marginLeft, marginRight;  // points
  bool landscape = false;
  int printTitleFirst = 0, printTitleLast = 0;  // rows repeated on every page, 0 none
  int fitWide = 0;                              // scale to this many pages wide, 0 none
  int printScale = 0;                           // a fixed print scale in percent, 0 none
  bool centerOnPage = false;                    // printed centred between the side margins

  // A cell that was never written reads as an empty cell of the default style.
  const Cell& At(int row, int column) const;
  Cell& Touch(int row, int column);
  int LastRow() const { return static_cast<int>(rows.size()); }
  int LastColumn() const;
};

// Rows that print on one page together (a teacher's rows).
struct RowBlock {
  int first = 0, last = 0;
};

class WorkbookWriter {
 public:
  WorkbookWriter();  // StartSpreadsheet

  // Sheets: index 1 is the first; content operations act on the active sheet.
  void AddSheet();  // before the active sheet; the new one becomes sheet 1 and active
  void NameSheet(int index, const std::string& name);
  void Activate(int index);
  int SheetCount() const { return static_cast<int>(sheets_.size()); }
  const Sheet& SheetAt(int index) const;
  const Sheet& Active() const { return sheets_[active_]; }

  // Text that is the decimal form of a whole number is stored as a number; the
  // empty text leaves the cell empty; a line feed breaks the line inside the cell.
  void SetValue(int row, int column, std::string_view text);
  void SetNumber(int row, int column, double value);
  void MergeRange(const Range& r);
  void SetBorders(const Range& r);
  // A thin line under the range alone (a line to sign on).
  void SetBottomBorder(const Range& r);
  void SetEdgeWeight(const Range& r, int edge, int weight);
  void CenterHorizontally(const Range& r);
  void CenterVertically(const Range& r);
  void SetWrap(const Range& r);
  void SetTextUp(const Range& r);
  // Any of the three may be left out: an empty name, a size of 0, no bold.
  void SetFont(const Range& r, const std::string& name, double size, std::optional<bool> bold = std::nullopt);
  void SetFill(const Range& r, int colorIndex);
  void SetColumnWidth(int column, double width);
  void SetRowHeight(int row, double height);
  void SetPageBreak(int row);
  // Margins in points; a margin not given keeps the default.
  void SetMargins(std::optional<double> top, std::optional<double> bottom, std::optional<double> left,
                  std::optional<double> right);
  void SetLandscape();
  void SetPrintTitleRows(std::string_view rows);  // "1:9"
  void SetFitToPagesWide(int pages);
  // A fixed scale (10..100 percent) instead of fitting to pages.
  void SetPrintScale(int percent);
  void SetCenterOnPage();

  // Every text cell of the range prints whole: a cell whose longest word is wider
  // than the cell gets a smaller font (widths stay as set), and its rows the
  // height its lines need, wrapped at spaces only; turned text gets the height
  // of its longest line. Call it once widths, fonts and heights are set.
  void FitText(const Range& r);
  // Manual page breaks so that no block is cut by a printed page and the rows
  // after the last block up to tailLast (totals, signatures) print with it.
  // Breaks already set stay. Call it last: it reads widths, heights and the page setup.
  void KeepBlocksTogether(const std::vector<RowBlock>& blocks, int tailLast);
  // Points of rows a printed page holds under the repeated title rows (active sheet).
  double PageRowsHeight() const;
  // The printed height of a row, in points.
  double RowHeight(int row) const;

  // Range operations also take "A1:C3".
  void MergeRange(std::string_view a) { MergeRange(ParseRange(a)); }
  void SetBorders(std::string_view a) { SetBorders(ParseRange(a)); }
  void CenterHorizontally(std::string_view a) { CenterHorizontally(ParseRange(a)); }
  void CenterVertically(std::string_view a) { CenterVertically(ParseRange(a)); }
  void SetWrap(std::string_view a) { SetWrap(ParseRange(a)); }
  void SetTextUp(std::string_view a) { SetTextUp(ParseRange(a)); }
  void SetFont(std::string_view a, const std::string& name, double size, std::optional<bool> bold = std::nullopt) {
    SetFont(ParseRange(a), name, size, bold);
  }
  void SetFill(std::string_view a, int colorIndex) { SetFill(ParseRange(a), colorIndex); }

  const CellStyle& StyleOf(const Cell& c) const { return styles_[c.style]; }
  const CellStyle& StyleAt(int row, int column) const { return StyleOf(Active().At(row, column)); }
  // The merged range that holds the cell, if any (active sheet).
  std::optional<Range> MergeAt(int row, int column) const;
  const std::vector<CellStyle>& Styles() const { return styles_; }

  // Writes the workbook: kFormatByExtension, kFormatXlsx, or kFormatXls / kFormatPdf,
  // which fail unless the path ends in ".xls" / ".pdf" and LibreOffice can convert.
  void SaveWorkbook(const std::string& path, int format = kFormatByExtension) const;
  // The .xlsx bytes of the model, written straight to path (no rename, no conversion).
  void WriteXlsx(const std::string& path) const;

 private:
  Sheet& sheet() { return sheets_[active_]; }
  std::uint32_t Intern(const CellStyle& s);
  template <class F>
  void Restyle(const Range& r, F change);


  std::vector<Sheet> sheets_;
  int active_ = 0;
  std::vector<CellStyle> styles_;
  std::map<CellStyle, std::uint32_t> styleIndex_;
};

// Whether the text is stored as a number, and which: an optional minus and up to
// 15 decimal digits (longer digit strings stay text, so no digit is ever lost).
std::optional<double> WholeNumberOf(std::string_view text);

}  // namespace dersova
