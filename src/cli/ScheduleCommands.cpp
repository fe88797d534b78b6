// Lesson programs: the companion program list and loading a week from an applied program.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "store/HourWatch.h"
#include "engine/Engine.h"
#include "refdata/Months.h"
#include "schedule/PrmObj.h"
#include "schedule/ProgramLoad.h"
#include "store/Calendar.h"
#include "store/TermCalendar.h"
#include "workspace/Workspace.h"

namespace dersova::cli {

namespace {

const char* kWeekHelp =
    "--week ile --month'tan biri verilir. N öğretim yılının haftasıdır, 1..60: 1. hafta 1 Eylül'ü\n"
    "içeren haftanın pazartesisinde başlar (2025 - 2026 için 01.09.2025 pazartesi), N. hafta\n"
    "(N-1)*7 gün sonra. Çıktıdaki \"firstDay\" o pazartesinin öğretim yılındaki gün numarası,\n"
    "\"monday\" tarihidir.\n"
    "--month AA.YYYY o takvim ayında başlayan puantaj ayının (\"AYLAR\") dokunduğu bütün pazartesi-\n"
    "pazar haftalarını sırayla alır (pencerede \"Ayın bütün haftaları\"), sonra o ayın haftalık\n"
    "hesabını bir kez yapar ve bir kez kaydeder; sonuç haftaları --week ile tek tek alıp recalc\n"
    "çalıştırmakla aynıdır. Çıktıya \"weeks\": [{\"week\", \"monday\"}] eklenir, \"matched\",\n"
    "\"unmatched\" ve \"ambiguous\" bütün ay içindir.\n"
    "--teacher NO yalnızca o öğretmeni (No, dersova-cli teachers) alır; --no-recalc haftalık hesabı\n"
    "yapmaz (--week ile geçerli ayın, --month ile alınan ayın hesabı).";

// [{"No": n, "Name": "…"}] of the given teachers.
std::string TeacherListJson(const TIOObj& io, const std::vector<int>& nos) {
  // A number with no teacher still appears, with an empty name. For example, {7} with no teacher 7
  // gives [{"No": 7, "Name": ""}].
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
  // The programs are read from the companion root copied out of io. Each entry is printed with its
  // number, its name and the folder ProgramFolder gives for that number.
  prm.ReadPrograms();
  out << "[";
  bool first = true;
  for (const PrgProgram& p : prm.Programs.Items) {
    out << (first ? "\n" : ",\n") << "  {\"no\": " << p.ProgramNo << ", \"name\": " << JsonString(p.ProgramName.Get())
        << ", \"folder\": " << JsonString(prm.ProgramFolder(p.ProgramNo).string()) << "}";
    first = false;
  }
  // first stays true when the list is empty, so the output is "[]".
  out << (first ? "]\n" : "\n]\n");
  return 0;
}

// The JSON of a load: the week (the first of a month), the teachers and the report.
void PrintLoad(std::ostream& out, const TIOObj& io, int monday, int teacher, bool recalc, const LoadReport& report,
               const std::vector<MonthLoadReport::Week>* weeks) {
  // "week" is derived from the Monday's term day. For --month, that Monday is the start of the pay
  // month's first week.
  out << "{\"week\": " << WeekOfTermDay(monday) << ", \"firstDay\": " << monday
      << ", \"monday\": " << JsonDate(TermDayToDate(io.TermBaseDate, monday));
  if (weeks) {
    out << ", \"weeks\": [";
    for (size_t i = 0; i < weeks->size(); ++i)
      out << (i ? ", " : "") << "{\"week\": " << (*weeks)[i].week
          << ", \"monday\": " << JsonDate(TermDayToDate(io.TermBaseDate, (*weeks)[i].monday)) << "}";
    out << "]";
  }
  // "teachers" is 1 when --teacher is given and otherwise the term's whole teacher count. It is
  // not the number of teachers matched.
  out << ", \"teachers\": " << (teacher ? 1 : io.Teachers.Count()) << ", \"recalculated\": " << (recalc ? "true" : "false")
      << ", \"matched\": " << report.matched.size() << ", \"unmatched\": " << TeacherListJson(io, report.unmatched)
      << ", \"ambiguous\": " << TeacherListJson(io, report.ambiguous) << "}\n";
}

// --month: the weeks of the pay month that starts in that calendar month.
int LoadProgramMonthCommand(TIOObj& io, const std::string& archive, const std::string& text, int year, unsigned month,
                            int teacher, bool recalc, std::ostream& out) {
  // A return of 0 means no pay month in io.Months starts in that calendar month.
  const int no = PayMonthStartingIn(io.Months, year, month);
  if (no == 0) {
    std::fprintf(stderr, "%s ayında başlayan bir puantaj ayı yok (\"AYLAR\").\n", text.c_str());
    return 1;
  }
  // The month's dates are checked against the term before anything is loaded.
  const DisplayPeriod period = DisplayPeriodOf(*io.Months.Find(no), io.TermBaseDate);
  if (!period.Valid()) {
    std::fprintf(stderr, "Puantaj ayının tarihleri dönem içinde değil. \"Puantaj Ayları\" bölümünden ayın "
                         "tarihlerini düzeltiniz.\n");
    return 1;
  }
  // The options keep the current month's periods as the active ones, as the window and a
  // week load with its calculation leave them.
  if (recalc) DetermineCurrentMonth(io);
  Engine engine(io);
  engine.IgnorePeriods = true;  // as the timesheet window works
  MonthLoadReport report;
  // LoadProgramMonth loads each week of the period. With recalc, it then calculates the month
  // once; the results go into report.
  LoadProgramMonth(engine, archive, period, teacher, recalc, report);
  // The period's first day, p_x1, is passed as the Monday, and report.weeks adds the per-week
  // list.
  PrintLoad(out, io, period.p_x1, teacher, recalc, report.teachers, &report.weeks);
  return 0;
}

int LoadProgram(TIOObj& io, const Args& args, std::ostream& out) {
  const ParsedArgs a = ParseArgs(args, 1, 1, {"--week", "--month", "--teacher"}, {"--no-recalc"});
  int week = 0, teacher = 0;
  // One of --week and --month, not both.
  if (!a.ok || !a.Value("--week") == !a.Value("--month")) return UsageOf("load-program");
  // Unlike --teacher in the other commands, no digit width is given here. The range is checked
  // further down instead.
  if (a.Value("--week") && !ParseNumber(*a.Value("--week"), week)) return UsageOf("load-program");
  if (a.Value("--teacher") && !ParseNumber(*a.Value("--teacher"), teacher)) return UsageOf("load-program");
  unsigned month = 0;
  int year = 0;
  if (a.Value("--month") && !ParseMonthText(*a.Value("--month"), month, year)) return UsageOf("load-program");
  // An out-of-range week is a value error with code 1, not usage. It is checked before the term is
  // opened.
  if (a.Value("--week") && (week < 1 || week > kTermWeeks)) {
    std::fprintf(stderr, "Hafta numarası 1 ile %d arasında olmalı.\n", kTermWeeks);
    return 1;
  }
  const bool recalc = !a.Has("--no-recalc");

  io.OpenTerm();
  if (a.Value("--teacher") && !io.Teachers.Find(teacher)) {
    std::fprintf(stderr, "%d numaralı öğretmen yok.\n", teacher);
    return 1;
  }
  if (a.Value("--month")) return LoadProgramMonthCommand(io, a.positional[0], *a.Value("--month"), year, month, teacher, recalc, out);
  Engine engine(io);
  engine.IgnorePeriods = true;  // as the timesheet window works
  DisplayPeriod period;
  // period is computed only for recalc. Without recalc it stays default-constructed and only the
  // load itself happens.
  if (recalc) {
    // Checked before anything changes: without a month there is nothing to recalculate.
    DetermineCurrentMonth(io);
    period = ComputeDisplayPeriod(io);
    if (!period.Valid()) {
      std::fprintf(stderr, "Hesaplanacak puantaj ayı yok: önce dönem içinde bir ay tanımlayın.\n");
      return 1;
    }
  }
  // Week N starts on term day (N-1)*7+1. For example, week 1 starts on day 1 and week 3 on day 15.
  const int monday = (week - 1) * 7 + 1;
  // The load and the recalculation it causes are one record of the history.
  HourWatch watch(io);
  if (teacher) watch.Teacher(teacher);
  // With --teacher and no recalc, only that teacher's week is watched. Otherwise all teachers are
  // watched over the union of the loaded week and the recalculated weeks. For example, with Monday
  // 15, p_x1 8 and WC 4, the range is min(15,8)=8 to max(21,8+28-1)=35.
  if (!teacher || recalc)
    watch.AllTeachers(recalc ? std::min(monday, period.p_x1) : monday,
                      recalc ? std::max(monday + 6, period.p_x1 + 7 * period.WC - 1) : monday + 6);
  // saveTerm is false so that the only write is the SaveAll below, after the recalculation and the
  // history record.
  const LoadReport report = LoadProgramArchive(engine, a.positional[0], monday, teacher, /*saveTerm=*/false);
  if (recalc) {
    // The recalculation covers WC weeks starting at the month's first day, p_x1.
    engine.RecalcWeeks = period.WC;
    engine.Calc.RecalculateAll(period.p_x1);
  }
  // The history record is closed with this source text before the term is saved.
  watch.Finish("dersova-cli load-program");
  io.SaveAll();
  PrintLoad(out, io, monday, teacher, recalc, report, nullptr);
  return 0;
}

const Registrar kPrograms({"programs", "", "ders programı yazılımındaki programları JSON olarak listeler", false,
                           Programs});
const Registrar kLoadProgram({"load-program", "ARŞİV --week N|--month AA.YYYY [--teacher NO] [--no-recalc]",
                              "uygulanan programdan N. haftanın ya da bir puantaj ayının bütün haftalarının "
                              "derslerini puantaja alır",
                              true, LoadProgram, false, kWeekHelp});

}  // namespace

}  // namespace dersova::cli
