#pragma once
#include <ostream>

#include "store/TermStore.h"

namespace dersova::cli {

// "recalc": the weekly calculation of every teacher over the current month's
// display period, then the term is saved.
int Recalc(TIOObj& io, std::ostream& out);

}  // namespace dersova::cli
