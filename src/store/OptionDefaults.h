#pragma once
#include "store/Records.h"

namespace dersova {

// Writes the defaults of a new option record; fields it does not name keep their value.
void SetOptionDefaults(OptionRecord& o);
// Resets pay definition f (1..30) to its default, members of a total computed from
// the entries before it.
void SetPayDefDefaults(OptionRecord& o, int f);

}  // namespace dersova
