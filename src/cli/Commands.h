#pragma once
// Commands of dersova-cli; each subsystem adds its own in Commands.cpp.
#include <ostream>
#include <string>
#include <vector>

#include "store/TermStore.h"

namespace dersova::cli {

// Runs args[0] with its arguments; returns the process exit code (2 unknown command).
int Run(TIOObj& io, const std::vector<std::string>& args, std::ostream& out);

std::string JsonString(const std::string& utf8);

}  // namespace dersova::cli
