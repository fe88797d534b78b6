#include "engine/Settings.h"

#include <cstring>

namespace dersova {

// The 32-bit settings are unaligned inside the byte block; copy, never cast.
int CalcSettings::Int(int off) const {
  Integer v;
  std::memcpy(&v, &o_.Settings[off - 6552], sizeof v);
  return v;
}

void CalcSettings::SetInt(int off, int v) {
  const Integer x = v;
  std::memcpy(&o_.Settings[off - 6552], &x, sizeof x);
}

}  // namespace dersova
