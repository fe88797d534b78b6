#pragma once
// Commands of dersova-cli. Each subsystem registers its commands in its own
// file (a static Registrar), so the usage text and the dispatch are one table.
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "store/TermStore.h"

namespace dersova::cli {

using Args = std::vector<std::string>;  // args[0] is the command name

struct Command {
  std::string name;
  std::string args;     // usage of the arguments, e.g. "DOSYA [--yes]"
  std::string help;     // one line in Turkish
  bool writes = false;  // changes the data root (scripts must not race the window)
  std::function<int(TIOObj&, const Args&, std::ostream&)> run;
  // Leaves its line in the log although it changes no data file (a backup, an upload).
  bool logged = false;
  // More of "COMMAND --help": what the arguments mean, in Turkish; may hold line breaks.
  std::string details;
  // Further help printed after the rest (the export kinds); gets the command's arguments.
  std::function<void(std::FILE*, const Args&)> moreHelp;
};

void Register(Command c);
// Every registered command, sorted by name.
std::vector<const Command*> AllCommands();
const Command* FindCommand(const std::string& name);

struct Registrar {
  explicit Registrar(Command c) { Register(std::move(c)); }
};

// Runs args[0] with its arguments; returns the process exit code (2 unknown command).
int Run(TIOObj& io, const Args& args, std::ostream& out);

// Prints the usage of one command on stderr; returns 2.
int UsageOf(const std::string& name);
// "COMMAND --help": the command's usage, its details and whether it writes.
void PrintCommandHelp(std::FILE* to, const Command& c, const Args& args);
// True when the command's own arguments ask for its help (--help or -h).
bool AsksForHelp(const Args& args);

// Success messages ("Veriler yedeklendi: ..."): on stderr, so that stdout holds only data,
// and nowhere after --quiet, so that cron mails only failures.
void SetQuiet(bool quiet);
bool Quiet();
std::ostream& Say();

// Arguments of one command: positionals and --options. Options listed in
// `valued` take the next argument (or --opt=value); those in `flags` take none.
// Anything else, or a wrong count of positionals, is a usage error (ok = false).
struct ParsedArgs {
  bool ok = false;
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  bool Has(const std::string& f) const { return flags.count(f) > 0; }
  const std::string* Value(const std::string& o) const {
    auto it = values.find(o);
    return it == values.end() ? nullptr : &it->second;
  }
};
ParsedArgs ParseArgs(const Args& args, size_t minPositional, size_t maxPositional,
                     const std::set<std::string>& valued, const std::set<std::string>& flags);

// A whole number of at most maxDigits decimal digits, nothing else (no sign, no blanks).
bool ParseNumber(const std::string& s, int& out, size_t maxDigits = 9);
// "MM.YYYY": two digits, a dot, four digits, the month 1..12.
bool ParseMonthText(const std::string& text, unsigned& month, int& year);
// The pay month whose first definition's period starts in the calendar month "MM.YYYY":
// its No, 0 for none, -1 when the text is not "MM.YYYY".
int PayMonthOf(const TIOObj& io, const std::string& text);
// "--month MM.YYYY" of a command that reads a month: that pay month becomes the
// current one in memory only (nothing is saved). Returns 0 when done (or month is
// null), else the exit code after printing why: 2 usage, 1 no such pay month.
int UseMonthArgument(TIOObj& io, const std::string* month, const std::string& command);

std::string JsonString(const std::string& utf8);
// A date number as ISO 8601 ("2025-09-29"), quoted for JSON; null for no date.
std::string JsonDate(int date);
// A moment as ISO 8601 local time with its zone: "2025-09-29T10:15:03+03:00".
std::string IsoTime(std::chrono::system_clock::time_point t);

}  // namespace dersova::cli
