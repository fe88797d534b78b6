#pragma once
// The line a command that changes something leaves in the program log, as the window's
// actions do: who ("dersova-cli"), what (the command and its arguments), the outcome.
#include <filesystem>
#include <string>

#include "cli/Commands.h"

namespace dersova::cli {

inline constexpr const char* kCliLogSource = "dersova-cli";

// The log's text for one run: the command line, then "tamamlandı" or "başarısız (çıkış rc)"
// with the reason when one is known.
std::string CommandLogText(const Args& args, int rc, const std::string& reason);

// Appends that one line to <dataRoot>/dersova.txt (the log the installed window writes),
// without the start and stop lines of a program run. Nothing when the data root does not
// exist: a command that failed before it found the data creates no folder for its log.
void LogCommand(const std::filesystem::path& dataRoot, const Args& args, int rc, const std::string& reason);

}  // namespace dersova::cli
