// Printed pages: texts that print whole and page breaks that keep blocks together.
#include <algorithm>
#include <cmath>

#include "sheets/TextFit.h"
#include "sheets/WorkbookWriter.h"

namespace dersova {

namespace {

double ColumnWidthOf(const Sheet& s, int column) {
  const auto it = s.columnWidths.find(column);
  return it == s.columnWidths.end() ? 8.43 : it->second;  // the default column
}

// Paragraphs of a text: the longest printed line when nothing wraps.
double WidestParagraph(std::string_view text, const std::string& font, double size, bool bold) {
  double widest = 0;
  size_t i = 0;
  while (i <= text.size()) {
    const size_t j = std::min(text.find('\n', i), text.size());
    widest = std::max(widest, TextWidth(text.substr(i, j - i), font, size, bold));
    i = j + 1;
  }
  return widest;
}

double Ceil4(double v) { return std::ceil(v * 4) / 4; }

}  // namespace

double WorkbookWriter::RowHeight(int row) const {
  const auto& h = Active().rowHeights;
  const auto it = h.find(row);
  return it == h.end() ? kDefaultRowHeight : it->second;
}

void WorkbookWriter::FitText(const Range& r) {
  if (r.Empty()) return;
  Sheet& s = sheet();
  // Rows grow by the needs of the cells over them: spread over a block of rows
  // (a teacher's name beside its lines), or the last row of turned heads.
  auto grow = [&](const Range& area, double need, bool spread) {
    double have = 0;
    for (int row = area.r1; row <= area.r2; ++row) have += RowHeight(row);
    if (have + 0.01 >= need) return;
    const int rows = area.r2 - area.r1 + 1;
    if (spread) {
      const double extra = (need - have) / rows;
      for (int row = area.r1; row <= area.r2; ++row) s.rowHeights[row] = Ceil4(RowHeight(row) + extra);
    } else {
      s.rowHeights[area.r2] = Ceil4(RowHeight(area.r2) + need - have);
    }
  };
  const int lastRow = std::min(r.r2, s.LastRow());
  for (int row = r.r1; row <= lastRow; ++row) {
    const int lastCol = std::min<int>(r.c2, static_cast<int>(s.rows[row - 1].size()));
    for (int col = r.c1; col <= lastCol; ++col) {
      const Cell& cell = s.At(row, col);
      if (cell.type != CellType::Text) continue;
      const Range area = MergeAt(row, col).value_or(CellRange(row, col));
      if (area.r1 != row || area.c1 != col) continue;  // a merge shows its upper-left cell only
      const CellStyle st = styles_[cell.style];
      const std::string font = st.font.empty() ? kDefaultFont : st.font;
      double size = st.size > 0 ? st.size : kDefaultFontSize;
      double width = 0, height = 0;
      for (int c = area.c1; c <= area.c2; ++c) width += ColumnPoints(ColumnWidthOf(s, c));
      for (int rr = area.r1; rr <= area.r2; ++rr) height += RowHeight(rr);
      const std::string& text = cell.text;
      if (st.textUp) {
        // Lines run up the row and stand side by side across the column: the
        // row is made as tall as the longest line, wrapped so the lines fit
        // across (the spreadsheet lets a line use the cell's padding there).
        const double across = width * 1.05, lh = LineHeight(font, size);
        double length = WidestParagraph(text, font, size, st.bold);
        if (st.wrap) {
          const double full = length;
          length = LongestWordWidth(text, font, size, st.bold);
          while (length < full && WrapLines(text, length, font, size, st.bold) * lh > across) length += 1;
        }
        grow(area, length + kCellPadding, false);
        continue;
      }
      const double avail = width - kCellPadding;
      const double longest =
          st.wrap ? LongestWordWidth(text, font, size, st.bold) : WidestParagraph(text, font, size, st.bold);
      if (longest > avail && avail > 0) {
        // Shrunk to fit, in quarter points: the widths are the school's to set.
        const double fitted = std::max(1.0, std::floor(size * avail / longest * 4) / 4);
        SetFont(CellRange(row, col), "", fitted);
        size = fitted;
      }
      int lines = 1;
      if (st.wrap) {
        lines = WrapLines(text, avail, font, size, st.bold);
      } else {
        lines += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
      }
      grow(area, lines * LineHeight(font, size) + 1, true);
    }
  }
}

double WorkbookWriter::PageRowsHeight() const {
  const Sheet& s = Active();
  double pageW = 595.28, pageH = 841.89;  // A4
  if (s.landscape) std::swap(pageW, pageH);
  // The writer's defaults where a margin was not set: 0.7" left and right, 0.75" top and bottom.
  const double top = s.marginTop.value_or(54), bottom = s.marginBottom.value_or(54);
  const double left = s.marginLeft.value_or(50.4), right = s.marginRight.value_or(50.4);
  double scale = s.printScale > 0 ? s.printScale / 100.0 : 1;
  if (s.fitWide > 0) {
    double used = 0;
    for (int c = 1; c <= s.LastColumn(); ++c) used += ColumnPoints(ColumnWidthOf(s, c));
    const double room = (pageW - left - right) * s.fitWide;
    // Scaled in whole percents, down.
    if (used > room) scale = std::floor(room / used * 100) / 100;
  }
  double titles = 0;
  for (int row = s.printTitleFirst; row >= 1 && row <= s.printTitleLast; ++row) titles += RowHeight(row);
  // A point kept back: the spreadsheet rounds heights to its own units.
  return (pageH - top - bottom - 1) / scale - titles;
}

void WorkbookWriter::KeepBlocksTogether(const std::vector<RowBlock>& blocks, int tailLast) {
  if (blocks.empty()) return;
  const Sheet& s = Active();
  const double room = PageRowsHeight();
  auto height = [this](int a, int b) {
    double h = 0;
    for (int row = a; row <= b; ++row) h += RowHeight(row);
    return h;
  };
  double titles = 0;
  for (int row = s.printTitleFirst; row >= 1 && row <= s.printTitleLast; ++row) titles += RowHeight(row);
  // The first page holds everything above the first block, title rows included.
  double used = height(1, blocks.front().first - 1) - titles;
  const std::vector<int> given = s.pageBreaks;
  bool pageHasBlock = false;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const RowBlock& b = blocks[i];
    const bool last = i + 1 == blocks.size();
    const double need = height(b.first, last ? std::max(b.last, tailLast) : b.last);
    if (std::find(given.begin(), given.end(), b.first) != given.end()) {
      used = 0;
    } else if (pageHasBlock && used + need > room) {
      SetPageBreak(b.first);
      used = 0;
    }
    used += height(b.first, b.last);
    pageHasBlock = true;
  }
}

}  // namespace dersova
