#pragma once
// Whole look of a multi-line grid cell, decided by the core; a grid widget only
// paints it.
#include <string>
#include <vector>

#include "store/Records.h"

namespace dersova {

struct GridLine {
  std::string text;
  Integer color = 0;  // text colour, BGR
};
struct GridCell {
  std::vector<GridLine> lines;  // one per line, top to bottom
  Integer back = 0xFFFFFF;
  bool rightAligned = false;
  bool bold = false;
  bool header = false;
};

}  // namespace dersova
