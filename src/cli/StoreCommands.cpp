// info and resave: the open term as it is on disk.
#include "cli/Commands.h"

namespace dersova::cli {

namespace {

int Info(TIOObj& io, const Args& args, std::ostream& out) {
  // Info takes no positional arguments and no options. Anything extra returns the usage error of
  // info.
  if (!ParseArgs(args, 0, 0, {}, {}).ok) return UsageOf("info");
  io.OpenTerm();
  // Each list element is preceded by a newline if it is the first and by a comma and newline
  // otherwise, so no trailing comma is written.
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

int Resave(TIOObj& io, const Args& args, std::ostream&) {
  if (!ParseArgs(args, 0, 0, {}, {}).ok) return UsageOf("resave");
  // OpenTerm comes first so that RewriteAll has the open term's data in io to write back.
  io.OpenTerm();
  io.RewriteAll();
  return 0;
}

const Registrar kInfo({"info", "", "açık dönemin özetini JSON olarak yazar", false, Info});
const Registrar kResave({"resave", "", "açık dönemi okuyup bütün dosyalarını yeniden yazar", true, Resave});

}  // namespace

}  // namespace dersova::cli
