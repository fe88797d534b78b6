// Lesson programs: the companion program list and loading a week from an applied program.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "store/HourWatch.h"
#include "engine/Engine.h"
#include "schedule/PrmObj.h"
#include "schedule/ProgramLoad.h"
#include "store/Calendar.h"
#include "store/TermCalendar.h"
#include "workspace/Workspace.h"

namespace dersova::cli {

namespace {

const char* kWeekHelp =
    "N öğretim yılının haftasıdır, 1..60: 1. hafta 1 Eylül'ü içeren haftanın pazartesisinde\n"
    "başlar (2025 - 2026 için 01.09.2025 pazartesi), N. hafta (N-1)*7 gün sonra. Çıktıdaki\n"
    "\"firstDay\" o pazartesinin öğretim yılındaki gün numarası, \"monday\" tarihidir.\n"
    "--teacher NO yalnızca o öğretmeni (No, dersova-cli teachers) alır; --no-recalc geçerli ayın\n"
    "haftalık hesabını yapmaz.";

// [{"No": n, "Name": "…"}] of the given teachers.
std::string TeacherListJson(const TIOObj& io, const std::vector<int>& nos) {
  std::string s = "[";
  for (size_t i = 0; i < nos.size(); ++i) {
    const TeacherType* t = io.Teachers.Find(nos[i]);
    s += (i ? ", " : "") + std::string("{\"No\": ") + std::to_string(nos[i]) +
         ", \"Name\": " + JsonString(t ? t->Name.Get() : std::string()) + "}";
  }
  return s + "]";
}

int Programs(TIOObj& io, const Args& args, std::ostream& out) {
  if (!ParseArgs(args, 0, 0, {}, {}).ok) return UsageOf("programs");
  // A folder without Dersova data (an unmounted share, a typo) fails as for every command.
  io.TeacherRecordsWanted = false;
  io.OpenTerm();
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
  // The load and the recalculation it causes are one record of the history.
  HourWatch watch(io);
  if (teacher) watch.Teacher(teacher);
  if (!teacher || recalc)
    watch.AllTeachers(recalc ? std::min(monday, period.p_x1) : monday,
                      recalc ? std::max(monday + 6, period.p_x1 + 7 * period.WC - 1) : monday + 6);
  const LoadReport report = LoadProgramArchive(engine, a.positional[0], monday, teacher, /*saveTerm=*/false);
  if (recalc) {
    engine.RecalcWeeks = period.WC;
    engine.Calc.RecalculateAll(period.p_x1);
  }
  watch.Finish("dersova-cli load-program");
  io.SaveAll();
  out << "{\"week\": " << week << ", \"firstDay\": " << monday
      << ", \"monday\": " << JsonDate(TermDayToDate(io.TermBaseDate, monday)) << ", \"teachers\": "
      << (teacher ? 1 : io.Teachers.Count()) << ", \"recalculated\": " << (recalc ? "true" : "false")
      << ", \"matched\": " << report.matched.size() << ", \"unmatched\": " << TeacherListJson(io, report.unmatched)
      << ", \"ambiguous\": " << TeacherListJson(io, report.ambiguous) << "}\n";
  return 0;
}

const Registrar kPrograms({"programs", "", "ders programı yazılımındaki programları JSON olarak listeler", false,
                           Programs});
const Registrar kLoadProgram({"load-program", "ARŞİV --week N [--teacher NO] [--no-recalc]",
                              "uygulanan programdan N. haftanın derslerini puantaja alır", true, LoadProgram, false,
                              kWeekHelp});

}  // namespace

}  // namespace dersova::cli
