/*
 * Holds a whole workbook in memory as sheets of cells plus one shared table of distinct cell
 * styles, and offers the editing calls a report builder makes on the active sheet. Cells refer to
 * styles by index. Every range formatting call goes through Restyle, which copies a cell's style,
 * changes the copy and interns it, so equal styles share one index. Merges are kept in creation
 * order, with a per-row index that MergeRange keeps in step, and the page-setup calls only record
 * values on the Sheet.
 */
#include "sheets/WorkbookWriter.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "sheets/Office.h"

namespace dersova {

namespace fs = std::filesystem;

// Bijective base 26: each step takes the last letter from (n-1)%26 and continues with (n-1)/26.
// For 28, rem 1 gives "B" and n becomes 1, then rem 0 gives "A", so "AB". Zero or a negative n
// gives an empty string.
std::string ColumnLetters(int n) {
  std::string s;
  while (n > 0) {
    const int rem = (n - 1) % 26;
    s.insert(s.begin(), static_cast<char>('A' + rem));
    n = (n - 1) / 26;
  }
  return s;
}

// Column comes first, then row, so CellAddress(5, 4) is "E4".
std::string CellAddress(int column, int row) { return ColumnLetters(column) + std::to_string(row); }

std::string Range::Address() const { return CellAddress(c1, r1) + ":" + CellAddress(c2, r2); }

namespace {

// Accepts one to three letters in either case, then digits, and nothing else; "ab12" gives column
// 1*26+2 = 28 and row 12. A column past 16384, a fourth letter, a row past 1048576, a missing part
// or trailing text fails, and row and col are left untouched.
bool ParseCell(std::string_view s, int& row, int& col) {
  size_t i = 0;
  long c = 0, r = 0;
  while (i < s.size() && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z'))) {
    // OR with 0x20 folds upper case to lower, so 'A' and 'a' both count as 1.
    c = c * 26 + ((s[i] | 0x20) - 'a' + 1);
    if (c > 16384 || ++i > 3) return false;
  }
  const size_t digits = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    r = r * 10 + (s[i] - '0');
    // Checked on each digit, so a long digit string fails before r can overflow.
    if (r > 1048576) return false;
    ++i;
  }
  if (i != s.size() || digits == 0 || i == digits || c == 0 || r == 0) return false;
  row = static_cast<int>(r);
  col = static_cast<int>(c);
  return true;
}

}  // namespace

// Without a colon both corners come from the same text, so "E4" becomes E4:E4. The corners are
// then put in order, so "C3:A1" and "A3:C1" both yield A1:C3.
Range ParseRange(std::string_view a) {
  Range r;
  const size_t colon = a.find(':');
  const std::string_view first = a.substr(0, colon);
  const std::string_view second = colon == std::string_view::npos ? first : a.substr(colon + 1);
  if (!ParseCell(first, r.r1, r.c1) || !ParseCell(second, r.r2, r.c2))
    throw ReportError("Geçersiz hücre aralığı: " + std::string(a));
  if (r.r2 < r.r1) std::swap(r.r1, r.r2);
  if (r.c2 < r.c1) std::swap(r.c1, r.c2);
  return r;
}

std::uint32_t PaletteColor(int index) {
  static const std::uint32_t kPalette[56] = {
      0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
      0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
      0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
      0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
      0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
      0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
  // Index 1 reads the first entry; 0, negatives and anything past 56 give 0.
  return index >= 1 && index <= 56 ? kPalette[index - 1] : 0;
}

// Accepts an optional leading minus, then 1 to 15 decimal digits and nothing else. "0012" gives
// 12, while "", "-", "+5" and "1.0" give nullopt. With 15 digits the value stays below 10^15,
// which is exact in both long long and double.
std::optional<double> WholeNumberOf(std::string_view t) {
  size_t i = 0;
  const bool minus = !t.empty() && t[0] == '-';
  if (minus) i = 1;
  const size_t digits = t.size() - i;
  if (digits == 0 || digits > 15) return std::nullopt;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    v = v * 10 + (t[i] - '0');
  }
  return static_cast<double>(minus ? -v : v);
}

// ---- Sheet ----------------------------------------------------------------------

const Cell& Sheet::At(int row, int column) const {
  static const Cell kEmpty;
  // An out-of-range read returns one shared static empty cell and never grows the sheet.
  if (row < 1 || row > static_cast<int>(rows.size())) return kEmpty;
  const auto& r = rows[row - 1];
  if (column < 1 || column > static_cast<int>(r.size())) return kEmpty;
  return r[column - 1];
}

// Checks the 1048576 × 16384 sheet limits, then grows the row list and that row only as far as
// needed. The returned reference stays valid only until this same row is grown again.
Cell& Sheet::Touch(int row, int column) {
  if (row < 1 || column < 1 || row > 1048576 || column > 16384)
    throw ReportError("Hücre çalışma sayfasının dışında: satır " + std::to_string(row) + ", sütun " +
                      std::to_string(column));
  if (static_cast<int>(rows.size()) < row) rows.resize(row);
  auto& r = rows[row - 1];
  if (static_cast<int>(r.size()) < column) r.resize(column);
  return r[column - 1];
}

int Sheet::LastColumn() const {
  size_t n = 0;
  for (const auto& r : rows) n = std::max(n, r.size());
  return static_cast<int>(n);
}

// ---- WorkbookWriter ---------------------------------------------------------------

WorkbookWriter::WorkbookWriter() {
  // Style 0 is the default style. It is entered in both the list and the map so that Intern finds
  // it.
  styles_.push_back(CellStyle{});
  styleIndex_[CellStyle{}] = 0;
  sheets_.push_back(Sheet{});
  sheets_[0].name = "Sayfa1";
}

void WorkbookWriter::AddSheet() {
  // The new sheet gets the lowest "SayfaN" no other sheet carries.
  int n = 1;
  auto taken = [this](const std::string& name) {
    return std::any_of(sheets_.begin(), sheets_.end(), [&](const Sheet& s) { return s.name == name; });
  };
  while (taken("Sayfa" + std::to_string(n))) ++n;
  Sheet s;
  s.name = "Sayfa" + std::to_string(n);
  // Inserting at the active position puts the new sheet where active_ points, so the new sheet
  // becomes active and the sheet that was active moves one place right.
  sheets_.insert(sheets_.begin() + active_, std::move(s));
}

void WorkbookWriter::NameSheet(int index, const std::string& name) {
  if (index < 1 || index > SheetCount()) throw ReportError("Çalışma sayfası yok: " + std::to_string(index));
  sheets_[index - 1].name = name;
}

void WorkbookWriter::Activate(int index) {
  if (index < 1 || index > SheetCount()) throw ReportError("Çalışma sayfası yok: " + std::to_string(index));
  active_ = index - 1;
}

const Sheet& WorkbookWriter::SheetAt(int index) const { return sheets_.at(index - 1); }

std::uint32_t WorkbookWriter::Intern(const CellStyle& s) {
  // try_emplace offers the next free index. For a known style it leaves the map alone and returns
  // the stored index, so the list grows only for new styles and list positions stay equal to map
  // values.
  auto [it, inserted] = styleIndex_.try_emplace(s, static_cast<std::uint32_t>(styles_.size()));
  if (inserted) styles_.push_back(s);
  return it->second;
}

template <class F>
void WorkbookWriter::Restyle(const Range& r, F change) {
  if (r.Empty()) return;
  Sheet& s = sheet();
  // Touching the far corner checks the limits and grows the row list to r2, so rows[row - 1] below
  // always exists.
  s.Touch(r.r2, r.c2);  // the checks of the far corner, once
  // A range has few distinct styles: remember each old → new once per call.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
  for (int row = r.r1; row <= r.r2; ++row) {
    auto& cells = s.rows[row - 1];
    // Each row is widened to c2 so that every cell in the range exists, even cells that were never
    // written.
    if (static_cast<int>(cells.size()) < r.c2) cells.resize(r.c2);
    for (int col = r.c1; col <= r.c2; ++col) {
      Cell& c = cells[col - 1];
      // change only ever sees a copy of the old style, so the same old style always gives the same
      // new one. A 3 × 3 block all in style 0 runs change and Intern once and reuses the result
      // for the other eight cells.
      auto hit = std::find_if(seen.begin(), seen.end(), [&](const auto& p) { return p.first == c.style; });
      if (hit == seen.end()) {
        CellStyle st = styles_[c.style];
        change(st);
        const std::uint32_t to = Intern(st);
        seen.emplace_back(c.style, to);
        c.style = to;
      } else {
        c.style = hit->second;
      }
    }
  }
}

void WorkbookWriter::SetValue(int row, int column, std::string_view text) {
  Cell& c = sheet().Touch(row, column);
  // Any earlier text is dropped first, whatever the new type is.
  c.text.clear();
  if (text.empty()) {
    c.type = CellType::Empty;
  } else if (auto n = WholeNumberOf(text)) {
    c.type = CellType::Number;
    c.number = *n;
  } else {
    c.type = CellType::Text;
    c.text.assign(text);
    // As the spreadsheet application does when a value carries a line break.
    if (text.find('\n') != std::string_view::npos && !styles_[c.style].wrap) {
      CellStyle st = styles_[c.style];
      st.wrap = true;
      c.style = Intern(st);
    }
  }
}

void WorkbookWriter::SetNumber(int row, int column, double value) {
  Cell& c = sheet().Touch(row, column);
  c.type = CellType::Number;
  c.number = value;
  c.text.clear();
}

namespace {

// Adds merges from..end to the sheet's index by row (from 0: the index is made anew).
void IndexMerges(Sheet& s, std::uint32_t from) {
  if (from == 0) s.mergesByRow.clear();
  for (std::uint32_t i = from; i < s.merges.size(); ++i) {
    const Range& m = s.merges[i];
    // Grows the index to cover the merge's last row. Each merge index is listed once under every
    // row the merge spans.
    if (static_cast<int>(s.mergesByRow.size()) < m.r2) s.mergesByRow.resize(m.r2);
    for (int row = m.r1; row <= m.r2; ++row) s.mergesByRow[row - 1].push_back(i);
  }
}

}  // namespace

void WorkbookWriter::MergeRange(const Range& r) {
  if (r.Empty()) throw ReportError("Birleştirilecek aralık boş: " + r.Address());
  Sheet& s = sheet();
  s.Touch(r.r2, r.c2);
  auto& merges = s.merges;
  // Two ranges overlap unless one lies wholly above, below, left or right of the other.
  auto overlaps = [&](const Range& m) { return !(m.r2 < r.r1 || r.r2 < m.r1 || m.c2 < r.c1 || r.c2 < m.c1); };
  // A merge over an existing one replaces it, as in the spreadsheet application.
  bool replaces = false;
  // Only the new range's rows need scanning, because rows past the index's end hold no merges; the
  // scan stops at the first overlap.
  for (int row = r.r1; row <= r.r2 && row <= static_cast<int>(s.mergesByRow.size()) && !replaces; ++row)
    for (std::uint32_t i : s.mergesByRow[row - 1])
      if (overlaps(merges[i])) replaces = true;
  if (replaces) {
    // Every overlapping merge is removed. Erasing shifts positions, so the index is rebuilt from
    // scratch. With A1:B2 present, merging B2:C3 drops A1:B2 and adds B2:C3.
    merges.erase(std::remove_if(merges.begin(), merges.end(), overlaps), merges.end());
    IndexMerges(s, 0);
  }
  // A one-cell range is never stored as a merge, so merging a single cell only removes the merges
  // over it.
  if (r.r1 != r.r2 || r.c1 != r.c2) {
    merges.push_back(r);
    IndexMerges(s, static_cast<std::uint32_t>(merges.size() - 1));
  }
}

std::optional<Range> WorkbookWriter::MergeAt(int row, int column) const {
  const Sheet& s = Active();
  if (row < 1 || row > static_cast<int>(s.mergesByRow.size())) return std::nullopt;
  // Merges never overlap: at most one holds the cell.
  for (std::uint32_t i : s.mergesByRow[row - 1]) {
    const Range& m = s.merges[i];
    if (m.c1 <= column && column <= m.c2) return m;
  }
  return std::nullopt;
}

void WorkbookWriter::SetBorders(const Range& r) {
  // 15 sets all four thin lines (1|2|4|8) and replaces whatever borders were there.
  Restyle(r, [](CellStyle& s) { s.borders = 15; });
}

void WorkbookWriter::SetBottomBorder(const Range& r) {
  // Only the range's last row is restyled, and bit 8 is added to the borders it already has.
  Restyle(Range{r.r2, r.c1, r.r2, r.c2}, [](CellStyle& s) { s.borders |= 8; });
}

void WorkbookWriter::SetEdgeWeight(const Range& r, int edge, int weight) {
  // Any edge other than kEdgeLeft throws.
  if (edge != kEdgeLeft) throw ReportError("Desteklenmeyen kenar: " + std::to_string(edge));
  // The left edge of a range is the left line of its first column.
  const std::uint8_t w = static_cast<std::uint8_t>(std::clamp(weight, 1, 4));
  Restyle(Range{r.r1, r.c1, r.r2, r.c1}, [w](CellStyle& s) { s.leftWeight = w; });
}

void WorkbookWriter::CenterHorizontally(const Range& r) {
  Restyle(r, [](CellStyle& s) { s.hCenter = true; });
}
void WorkbookWriter::CenterVertically(const Range& r) {
  Restyle(r, [](CellStyle& s) { s.vCenter = true; });
}
void WorkbookWriter::SetWrap(const Range& r) {
  Restyle(r, [](CellStyle& s) { s.wrap = true; });
}
void WorkbookWriter::SetTextUp(const Range& r) {
  Restyle(r, [](CellStyle& s) { s.textUp = true; });
}

void WorkbookWriter::SetFont(const Range& r, const std::string& name, double size, std::optional<bool> bold) {
  // Each part changes only when it is given, so SetFont(r, "", 12) changes the size alone.
  Restyle(r, [&](CellStyle& s) {
    if (!name.empty()) s.font = name;
    if (size > 0) s.size = size;
    if (bold) s.bold = *bold;
  });
}

void WorkbookWriter::SetFill(const Range& r, int colorIndex) {
  // 0 is allowed and clears the fill.
  if (colorIndex < 0 || colorIndex > 56) throw ReportError("Geçersiz renk numarası: " + std::to_string(colorIndex));
  Restyle(r, [&](CellStyle& s) { s.fill = static_cast<std::uint8_t>(colorIndex); });
}

void WorkbookWriter::SetColumnWidth(int column, double width) {
  if (column < 1 || column > 16384) throw ReportError("Geçersiz sütun: " + std::to_string(column));
  // Keyed by the 1-based column; a later call for the same column replaces the width.
  sheet().columnWidths[column] = width;
}

void WorkbookWriter::SetRowHeight(int row, double height) {
  if (row < 1 || row > 1048576) throw ReportError("Geçersiz satır: " + std::to_string(row));
  sheet().rowHeights[row] = height;
}

void WorkbookWriter::SetPageBreak(int row) {
  if (row < 2 || row > 1048576) return;  // no break can stand above the first row
  auto& b = sheet().pageBreaks;
  // A row already listed is not added twice, and the list keeps call order.
  if (std::find(b.begin(), b.end(), row) == b.end()) b.push_back(row);
}

void WorkbookWriter::SetMargins(std::optional<double> top, std::optional<double> bottom, std::optional<double> left,
                                std::optional<double> right) {
  Sheet& s = sheet();
  // A margin passed as nullopt keeps its earlier value.
  if (top) s.marginTop = top;
  if (bottom) s.marginBottom = bottom;
  if (left) s.marginLeft = left;
  if (right) s.marginRight = right;
}

void WorkbookWriter::SetLandscape() { sheet().landscape = true; }

// Takes "first:last" or a single row, where "9" means rows 9 to 9. Each part must be a whole
// number of at least 1, so "0:3", "1:" and "9:1" throw.
void WorkbookWriter::SetPrintTitleRows(std::string_view rows) {
  const size_t colon = rows.find(':');
  auto num = [](std::string_view t) {
    auto n = WholeNumberOf(t);
    return n && *n >= 1 ? static_cast<int>(*n) : 0;
  };
  const int a = num(rows.substr(0, colon));
  const int b = colon == std::string_view::npos ? a : num(rows.substr(colon + 1));
  if (a == 0 || b < a) throw ReportError("Geçersiz başlık satırları: " + std::string(rows));
  sheet().printTitleFirst = a;
  sheet().printTitleLast = b;
}

// A negative count becomes 0, which means no fitting.
void WorkbookWriter::SetFitToPagesWide(int pages) { sheet().fitWide = std::max(0, pages); }

void WorkbookWriter::SetPrintScale(int percent) {
  // Clamped, so 5 becomes 10 and 150 becomes 100.
  sheet().printScale = std::clamp(percent, 10, 100);
  sheet().fitWide = 0;  // one or the other: a fitted page has no fixed scale
}

void WorkbookWriter::SetCenterOnPage() { sheet().centerOnPage = true; }

}  // namespace dersova
