#pragma once
// Whole look of a multi-line grid cell, decided by the core; a grid widget only
// paints it.
#include <algorithm>
#include <string>
#include <vector>

#include "store/Records.h"

namespace dersova {

// The text colour to paint on a background: the stored one, unless it is (nearly) the
// background itself, which would hide the text; then black or white, whichever shows.
// The stored colours stay as they are.
inline Integer ReadableTextColor(Integer back, Integer text) {
  auto channel = [](Integer c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  int far = 0;
  for (int shift : {0, 8, 16}) {
    const int d = channel(back, shift) - channel(text, shift);
    far = std::max(far, d < 0 ? -d : d);
  }
  if (far > 24) return text;
  // Luminance of the background (BGR: red in the low byte).
  const int luma = 299 * channel(back, 0) + 587 * channel(back, 8) + 114 * channel(back, 16);
  return luma > 128000 ? 0x000000 : 0xFFFFFF;
}

struct GridLine {
  std::string text;
  Integer color = 0;  // text colour, BGR
};
struct GridCell {
  std::vector<GridLine> lines;  // one per line, top to bottom
  Integer back = 0xFFFFFF;
  // Colour of diagonal lines drawn over the background (an hour that is taken
  // elsewhere), -1 for none: it tells such a cell from any plain colour.
  Integer hatch = -1;
  bool rightAligned = false;
  bool bold = false;
  bool header = false;
};

}  // namespace dersova
