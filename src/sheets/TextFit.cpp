#include "sheets/TextFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dersova {

namespace {

// Advance widths (1/1000 em) of the printable ASCII characters 32..126, then of
// "ÇĞİÖŞÜçğıöşüÂâÎîÛû", read from LiberationSans-Regular and Carlito-Regular.
constexpr char32_t kExtra[] = U"ÇĞİÖŞÜçğıöşüÂâÎîÛû";
constexpr int kExtraCount = sizeof(kExtra) / sizeof(kExtra[0]) - 1;
constexpr short kArial[95 + kExtraCount] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556, 556, 556, 556,
    556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667,
    556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556, 333, 556,
    556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722,
    500, 500, 500, 334, 260, 334, 584, 722, 778, 278, 778, 667, 722, 500, 556, 278, 556, 500, 556, 667, 556, 278,
    278, 722, 556};
constexpr short kCalibri[95 + kExtraCount] = {
    226, 326, 401, 498, 507, 715, 682, 221, 303, 303, 498, 498, 250, 306, 252, 386, 507, 507, 507, 507, 507, 507,
    507, 507, 507, 507, 268, 268, 498, 498, 498, 463, 894, 579, 544, 533, 615, 488, 459, 631, 623, 252, 319, 520,
    420, 855, 646, 662, 517, 673, 543, 459, 487, 642, 567, 890, 519, 487, 468, 307, 386, 307, 498, 498, 291, 479,
    525, 423, 525, 498, 305, 471, 525, 229, 239, 455, 229, 799, 525, 527, 525, 525, 349, 391, 335, 525, 452, 715,
    433, 453, 395, 314, 460, 314, 498, 533, 631, 252, 662, 459, 642, 423, 471, 229, 527, 391, 525, 579, 479, 252,
    229, 642, 525};

bool IsCalibri(const std::string& font) { return font.empty() || font == "Calibri" || font == "Carlito"; }

// The next code point of a UTF-8 text; a broken sequence reads as one wide letter.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  char32_t cp = c & (0x3F >> more);
  for (; more > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; --more)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return more ? U'W' : cp;
}

int Advance(char32_t cp, const short* table) {
  if (cp >= 32 && cp <= 126) return table[cp - 32];
  for (int k = 0; k < kExtraCount; ++k)
    if (kExtra[k] == cp) return table[95 + k];
  return table['W' - 32];  // anything else: as wide as the widest letter
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    const size_t j = std::min(s.find_first_of(" \n", i), s.size());
    if (j > i) words.push_back(s.substr(i, j - i));
    i = j + 1;
  }
  return words;
}

}  // namespace

double TextWidth(std::string_view s, const std::string& font, double size, bool bold) {
  const short* table = IsCalibri(font) ? kCalibri : kArial;
  long units = 0;
  for (size_t i = 0; i < s.size();) units += Advance(NextCodePoint(s, i), table);
  // Bold letters are up to a tenth wider than regular ones.
  return units / 1000.0 * size * (bold ? 1.1 : 1.0);
}

double LongestWordWidth(std::string_view s, const std::string& font, double size, bool bold) {
  double widest = 0;
  for (std::string_view w : Words(s)) widest = std::max(widest, TextWidth(w, font, size, bold));
  return widest;
}

int WrapLines(std::string_view s, double widthPt, const std::string& font, double size, bool bold) {
  const double space = TextWidth(" ", font, size, bold);
  int lines = 0;
  size_t i = 0;
  while (i <= s.size()) {
    // One paragraph (up to a line feed) at a time.
    const size_t j = std::min(s.find('\n', i), s.size());
    ++lines;
    double used = -1;
    for (std::string_view w : Words(s.substr(i, j - i))) {
      const double ww = TextWidth(w, font, size, bold);
      if (used < 0) {
        used = ww;
      } else if (used + space + ww <= widthPt) {
        used += space + ww;
      } else {
        ++lines;
        used = ww;
      }
    }
    i = j + 1;
  }
  return lines;
}

double LineHeight(const std::string& font, double size) {
  // Ascent plus descent of Carlito (1.22 em) and of Liberation Sans (1.15 em).
  return size * (IsCalibri(font) ? 1.22 : 1.15);
}

double ColumnPoints(double width) {
  // The spreadsheet's rule: a unit is the 7-pixel digit of the default font,
  // plus 5 pixels of padding; widths under one unit are 12 pixels a unit.
  if (width <= 0) return 0;
  const double px = width < 1 ? std::floor(width * 12 + 0.5) : std::floor(width * 7 + 0.5) + 5;
  return px * 0.75;
}

}  // namespace dersova
