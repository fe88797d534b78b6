#pragma once
// The copy of another term into the open one as the window and the command line run
// it: the open term is backed up first, so a wrong copy can be undone from "Yedekleme".
#include <ctime>
#include <functional>
#include <string>

#include "store/Prog.h"

namespace dersova {

// Refuses the open term itself as source, backs the open term up into its "yedekler"
// folder, then CopyTerm from term sourceNo's folder. onStep names each long step as it
// begins (a copy of 2000 teachers takes seconds).
TermCopyOutcome CopyTermFrom(TIOObj& io, int sourceNo, std::time_t now,
                             const std::function<void(const std::string&)>& onStep = {});

}  // namespace dersova
