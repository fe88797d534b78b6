// Lesson programs: the companion program list and loading a week from an applied program.
#include <cstdio>
#include <string>

#include "cli/Commands.h"
#include "engine/Engine.h"
#include "schedule/PrmObj.h"
#include "schedule/ProgramLoad.h"
#include "store/TermCalendar.h"
#include "workspace/Workspace.h"

namespace dersova::cli {

namespace {

bool ParseNumber(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::stoi(s);
  return true;
}

int Programs(TIOObj& io, const Args& args, std::ostream& out) {
  if (!ParseArgs(args, 0, 0, {}, {}).ok) return UsageOf("programs");
  TPrmObj prm;
  prm.CompanionRoot = io.CompanionRoot;
  prm.ReadPrograms();
  out << "[";
  bool first = true;
  for (const PrgProgram& p : prm.Programs.Items) {
    out << (first ? "\n" : ",\n") << "  {\"no\": " << p.ProgramNo << ", \"name\": " << JsonString(p.ProgramName.Get())
        << ", \"folder\": " << JsonString(prm.ProgramFolder(p.ProgramNo).string()) << "}";
    first = false;
  }
  out << (first ? "]\n" : "\n]\n");
  return 0;
}

int LoadProgram(TIOObj& io, const Args& args, std::ostream& out) {
  const ParsedArgs a = ParseArgs(args, 1, 1, {"--week", "--teacher"}, {"--no-recalc"});
  int week = 0, teacher = 0;
  if (!a.ok || !a.Value("--week") || !ParseNumber(*a.Value("--week"), week)) return UsageOf("load-program");
  if (a.Value("--teacher") && !ParseNumber(*a.Value("--teacher"), teacher)) return UsageOf("load-program");
  if (week < 1 || week > kTermWeeks) {
    std::fprintf(stderr, "Hafta numarası 1 ile %d arasında olmalı.\n", kTermWeeks);
    return 1;
  }
  const bool recalc = !a.Has("--no-recalc");

  io.OpenTerm();
  if (a.Value("--teacher") && !io.Teachers.Find(teacher)) {
    std::fprintf(stderr, "%d numaralı öğretmen yok.\n", teacher);
    return 1;
  }
  Engine engine(io);
  engine.IgnorePeriods = true;  // as the timesheet window works
  DisplayPeriod period;
  if (recalc) {
    // Checked before anything changes: without a month there is nothing to recalculate.
    DetermineCurrentMonth(io);
    period = ComputeDisplayPeriod(io);
    if (!period.Valid()) {
      std::fprintf(stderr, "Hesaplanacak puantaj ayı yok: önce dönem içinde bir ay tanımlayın.\n");
      return 1;
    }
  }
  const int monday = (week - 1) * 7 + 1;
  LoadProgramArchive(engine, a.positional[0], monday, teacher, /*saveTerm=*/false);
  if (recalc) {
    engine.RecalcWeeks = period.WC;
    engine.Calc.RecalculateAll(period.p_x1);
  }
  io.SaveAll();
  out << "{\"week\": " << week << ", \"firstDay\": " << monday << ", \"teachers\": "
      << (teacher ? 1 : io.Teachers.Count()) << ", \"recalculated\": " << (recalc ? "true" : "false") << "}\n";
  return 0;
}

const Registrar kPrograms({"programs", "", "ders programı yazılımındaki programları JSON olarak listeler", false,
                           Programs});
const Registrar kLoadProgram({"load-program", "ARŞİV --week N [--teacher NO] [--no-recalc]",
                              "uygulanan programdan N. haftanın derslerini puantaja alır", true, LoadProgram});

}  // namespace

}  // namespace dersova::cli
