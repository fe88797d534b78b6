#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "store/TermStore.h"

namespace dersova::cli {

// "backup FILE" packs the open term's data into FILE; "restore FILE" replaces them from it.
int BackupCommand(TIOObj& io, const std::vector<std::string>& args, std::ostream& out);

}  // namespace dersova::cli
