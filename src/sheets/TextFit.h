#pragma once
// How wide a text prints, so a workbook can keep every word of a cell whole.
//
// A spreadsheet does not grow a row when it opens a file, and it breaks a word
// that is wider than its cell in the middle ("MATEM" / "ATİK"). The writer
// measures texts with the advance widths of the fonts the workbooks name
// ("Arial" prints as Liberation Sans, "Calibri" as Carlito: the same widths),
// shrinks a cell whose longest word does not fit, and gives rows the height
// their lines need (WorkbookWriter::FitText).
#include <string>
#include <string_view>

namespace dersova {

// The font a cell prints in when its style names none, and its size.
constexpr const char* kDefaultFont = "Calibri";
constexpr double kDefaultFontSize = 11;
// The height of a row whose height was never set, in points.
constexpr double kDefaultRowHeight = 15;

// Printed width of a text on one line, in points (line feeds are not breaks here).
double TextWidth(std::string_view utf8, const std::string& font, double size, bool bold = false);
// The width of the widest word (words are split at spaces and line feeds).
double LongestWordWidth(std::string_view utf8, const std::string& font, double size, bool bold = false);
// Lines the text takes in a cell of that width when it wraps at spaces and line
// feeds only; a word wider than the width takes a line of its own.
int WrapLines(std::string_view utf8, double widthPt, const std::string& font, double size, bool bold = false);
// Height of one printed line of the font, in points.
double LineHeight(const std::string& font, double size);
// Printed width of a column of the given width (spreadsheet units), in points.
double ColumnPoints(double width);
// What a cell keeps for its text of that width or height: the cell's padding.
constexpr double kCellPadding = 4.5;

}  // namespace dersova
