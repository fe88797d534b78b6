#pragma once
// The usage text of dersova-cli. It is built from the command table, so a command
// registered in any file appears in --help (and in the manual page made from it).
#include <cstdio>

namespace dersova::cli {

// The whole usage: synopsis, options, every command with its arguments, exit codes.
void PrintUsage(std::FILE* to);

// --help or --version before the command name (after any --drive): prints to stdout
// and returns 0. Returns -1 when neither is asked for.
int HelpOrVersion(int argc, char** argv);

}  // namespace dersova::cli
