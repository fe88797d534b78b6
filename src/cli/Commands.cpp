/*
 * Keeps the command table behind dersova-cli and the helpers its commands share. Each command
 * file's static Registrar calls Register before main, and Run, FindCommand, AllCommands, UsageOf
 * and the help printer read that table afterwards. ParseArgs splits a command's arguments into
 * positionals, valued options and flags, and the number and month parsers check texts before
 * commands act on them. JsonString, JsonDate and IsoTime build the JSON that commands write to
 * their output stream, while Say carries messages to stderr unless SetQuiet turned them off.
 */
#include "cli/Commands.h"

#include "cli/Usage.h"
#include "refdata/Months.h"
#include "store/Calendar.h"
#include "workspace/MonthDlg.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <streambuf>

namespace dersova::cli {

namespace {

// A function-local static is built on the first Register call, whatever the order in which the
// registering files are initialised.
std::vector<Command>& Table() {
  static std::vector<Command> table;  // filled by static Registrars before main
  return table;
}

}  // namespace

void Register(Command c) { Table().push_back(std::move(c)); }

// The table keeps registration order, which FindCommand walks; only this copy of pointers is
// sorted. The pointers stay valid only while nothing more is registered, as push_back may
// reallocate.
std::vector<const Command*> AllCommands() {
  std::vector<const Command*> out;
  for (const auto& c : Table()) out.push_back(&c);
  std::sort(out.begin(), out.end(), [](const Command* a, const Command* b) { return a->name < b->name; });
  return out;
}

// A linear search where the first match wins, so of two commands with one name the later is never
// found.
const Command* FindCommand(const std::string& name) {
  for (const auto& c : Table())
    if (c.name == name) return &c;
  return nullptr;
}

// An unknown name returns 2 too, but prints nothing.
int UsageOf(const std::string& name) {
  const Command* c = FindCommand(name);
  if (!c) return 2;
  std::fprintf(stderr, "Kullanım: dersova-cli [--drive KLASÖR] %s%s%s\n  %s\nAyrıntılar: dersova-cli %s --help\n",
               c->name.c_str(), c->args.empty() ? "" : " ", c->args.c_str(), c->help.c_str(), c->name.c_str());
  return 2;
}

void PrintCommandHelp(std::FILE* to, const Command& c, const Args& args) {
  std::fprintf(to, "Kullanım: dersova-cli [--drive KLASÖR] [--quiet] %s%s%s\n\n  %s\n", c.name.c_str(),
               c.args.empty() ? "" : " ", c.args.c_str(), c.help.c_str());
  if (!c.details.empty()) std::fprintf(to, "\n%s\n", c.details.c_str());
  // The writes flag picks which of the two lock notes is printed.
  std::fprintf(to, c.writes ? "\nVerileri değiştirir: pencere aynı kök klasörde açıkken çalışmaz (çıkış 1); veri klasörünü\n"
                              "kullanan başka bir komutu en çok iki dakika bekler.\n"
                            : "\nVerileri değiştirmez: okuyan başka komutlarla ve pencereyle aynı anda çalışabilir; veri yazan\n"
                              "bir komutu en çok iki dakika bekler.\n");
  if (c.moreHelp) c.moreHelp(to, args);
  std::fprintf(to,
               "\nÇıkış kodları: 0 tamamlandı, 1 başarısız (nedeni standart hata çıktısında), "
               "2 kullanım hatası.\n");
}

// The search starts at 1 to skip the command name; --help or -h anywhere after it counts.
bool AsksForHelp(const Args& args) {
  for (size_t i = 1; i < args.size(); ++i)
    if (args[i] == "--help" || args[i] == "-h") return true;
  return false;
}

namespace {
bool gQuiet = false;
// Swallows what --quiet silences.
class NullBuffer : public std::streambuf {
 protected:
  // Every character is swallowed while something other than EOF is returned, so the stream never
  // enters a failed state; EOF itself gives 0.
  int overflow(int c) override { return c == EOF ? 0 : c; }
};
}  // namespace

void SetQuiet(bool quiet) { gQuiet = quiet; }
bool Quiet() { return gQuiet; }

// Both statics are built once, but the choice between them is made on each call, so SetQuiet
// affects every later Say.
std::ostream& Say() {
  static NullBuffer nothing;
  static std::ostream silent(&nothing);
  return gQuiet ? silent : std::cerr;
}

ParsedArgs ParseArgs(const Args& args, size_t minPositional, size_t maxPositional,
                     const std::set<std::string>& valued, const std::set<std::string>& flags) {
  ParsedArgs p;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only text longer than two characters that starts with -- is an option; a bare -- or a
    // one-dash text like -h is taken as a positional.
    if (a.size() > 2 && a.rfind("--", 0) == 0) {
      // For --out=a.xlsx, opt is --out and the value a.xlsx; without '=' the whole text is the
      // option name.
      const size_t eq = a.find('=');
      const std::string opt = a.substr(0, eq);
      if (valued.count(opt)) {
        if (eq != std::string::npos) {
          p.values[opt] = a.substr(eq + 1);
        } else {
          // A valued option at the end with no value after it returns p with ok still false.
          if (i + 1 >= args.size()) return p;
          p.values[opt] = args[++i];
        }
      } else if (flags.count(opt) && eq == std::string::npos) {
        p.flags.insert(opt);
      } else {
        return p;
      }
    } else {
      // Positionals keep their order; their count is checked only after all arguments are seen.
      p.positional.push_back(a);
    }
  }
  // ok is set only here, so each early return above leaves it false.
  p.ok = p.positional.size() >= minPositional && p.positional.size() <= maxPositional;
  return p;
}

int Run(TIOObj& io, const Args& args, std::ostream& out) {
  // args must hold at least the command name, as args[0] is read without a check.
  const Command* c = FindCommand(args[0]);
  if (!c) {
    std::fprintf(stderr, "Bilinmeyen komut: %s\n\n", args[0].c_str());
    PrintUsage(stderr);
    return 2;
  }
  return c->run(io, args, out);
}

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  // Bytes are read as unsigned so UTF-8 bytes above 0x7F pass through unchanged instead of being
  // taken for control codes.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string IsoTime(std::chrono::system_clock::time_point t) {
  const std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[40];
  const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S%z", &tm);
  std::string s(buf, n);
  // If strftime fails, n is 0 and the string stays empty; the size check keeps the colon from
  // being inserted then.
  if (s.size() >= 5) s.insert(s.size() - 2, ":");  // +0300 -> +03:00
  return s;
}

bool ParseNumber(const std::string& s, int& out, size_t maxDigits) {
  // Digits are checked before std::stoi, which would accept a sign or leading blanks; with the
  // default of 9 digits the value always fits in an int.
  if (s.empty() || s.size() > maxDigits) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::stoi(s);
  return true;
}

bool ParseMonthText(const std::string& text, unsigned& month, int& year) {
  // Fixed layout: "10.2025" gives month 10 and year 2025, "13.2025" parses but returns false, and
  // "9.2025" has length 6 and fails.
  if (text.size() != 7 || text[2] != '.') return false;
  for (size_t i : {0u, 1u, 3u, 4u, 5u, 6u})
    if (text[i] < '0' || text[i] > '9') return false;
  month = static_cast<unsigned>(std::stoi(text.substr(0, 2)));
  year = std::stoi(text.substr(3));
  return month >= 1 && month <= 12;
}

// -1 for bad text is kept apart from PayMonthStartingIn's result (0 for none), so callers can tell
// a usage error from a missing month.
int PayMonthOf(const TIOObj& io, const std::string& text) {
  unsigned month;
  int year;
  if (!ParseMonthText(text, month, year)) return -1;
  return PayMonthStartingIn(io.Months, year, month);
}

int UseMonthArgument(TIOObj& io, const std::string* month, const std::string& command) {
  if (!month) return 0;
  const int m = PayMonthOf(io, *month);
  if (m < 0) return UsageOf(command);
  if (m == 0) {
    std::fprintf(stderr, "%s ayında başlayan bir puantaj ayı yok (\"AYLAR\").\n", month->c_str());
    return 1;
  }
  ChooseMonth(io, m);  // in memory only
  return 0;
}

std::string JsonDate(int date) {
  // Dates at or below 0 mean none. DayToDate's "29.09.2025" is cut as substr(6) = 2025, substr(3,
  // 2) = 09 and substr(0, 2) = 29, giving "2025-09-29".
  if (date <= 0) return "null";
  const std::string t = DayToDate(date);  // dd.mm.yyyy
  return "\"" + t.substr(6) + "-" + t.substr(3, 2) + "-" + t.substr(0, 2) + "\"";
}

}  // namespace dersova::cli
