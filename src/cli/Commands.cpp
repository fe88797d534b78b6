#include "cli/Commands.h"

#include <cstdio>

#include "cli/BackupCommands.h"
#include "cli/EngineCommands.h"

namespace dersova::cli {

std::string JsonString(const std::string& s) {
  std::string out = "\"";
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

namespace {

int Info(TIOObj& io, std::ostream& out) {
  io.OpenTerm();
  out << "{\n  \"terms\": [";
  bool first = true;
  for (const auto& p : io.Progs) {
    out << (first ? "\n" : ",\n") << "    {\"No\": " << p->No << ", \"EduYear\": " << p->EduYear
        << ", \"Current\": " << p->Current << "}";
    first = false;
  }
  out << "\n  ],\n  \"termFolder\": " << JsonString(io.TermFolder.string()) << ",\n";
  out << "  \"teacherCount\": " << io.Teachers.Count() << ",\n";
  out << "  \"monthCount\": " << io.Months.Count() << ",\n";
  out << "  \"holidayCount\": " << io.Holidays.Count() << ",\n";
  out << "  \"macroCount\": " << io.Macros.Count() << ",\n";
  out << "  \"teachers\": [";
  first = true;
  for (const auto& t : io.Teachers) {
    out << (first ? "\n" : ",\n") << "    {\"No\": " << t->No << ", \"RecNo\": " << t->RecNo
        << ", \"Name\": " << JsonString(t->Name.Get()) << "}";
    first = false;
  }
  out << "\n  ]\n}\n";
  return 0;
}

int Resave(TIOObj& io) {
  io.OpenTerm();
  io.SaveAll();
  return 0;
}

}  // namespace

int Run(TIOObj& io, const std::vector<std::string>& args, std::ostream& out) {
  const std::string& cmd = args[0];
  if (cmd == "info") return Info(io, out);
  if (cmd == "resave") return Resave(io);
  if (cmd == "backup" || cmd == "restore") return BackupCommand(io, args, out);
  if (cmd == "recalc") return Recalc(io, out);
  std::fprintf(stderr, "Bilinmeyen komut: %s\n", cmd.c_str());
  return 2;
}

}  // namespace dersova::cli
