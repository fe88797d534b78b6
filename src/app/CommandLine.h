#pragma once
// --help and --version of the window program, answered before the log, the
// single-instance lock or any window: they work without a display.

namespace dersova {

// Prints the help or the version to stdout and returns 0 when one is asked for;
// returns -1 otherwise.
int AppHelpOrVersion(int argc, char** argv);

}  // namespace dersova
