// export timesheet|weekly|kbs|approval|statement: the workbooks of the timesheet
// view and of the teacher list, with the content of their dialogs.
#include <cstdio>

#include "cli/Export.h"
#include "engine/Engine.h"
#include "reports/ApprovalBook.h"
#include "reports/KbsSheet.h"
#include "reports/Statement.h"
#include "reports/TimesheetBook.h"
#include "store/TermCalendar.h"

namespace dersova::cli {

namespace {

// FromView and Statement both print this message when ViewInputForMonth cannot build the month's
// input.
const char* kNoMonth =
    "Puantaj ayının tarihleri dönem içinde değil. \"Puantaj Ayları\" bölümünden ayın tarihlerini düzeltiniz.";

// The view's teachers (every status, no school filter) and period of the current month.
int FromView(TIOObj& io, const Args& args, std::ostream& out, bool weekly, bool kbs) {
  // No positional arguments are allowed, and a non-empty --out is required. Any failure prints
  // this kind's usage and returns 2.
  const ParsedArgs p = ParseArgs(args, 0, 0, {"--out"}, {});
  const std::string* path = p.Value("--out");
  if (!p.ok || !path || path->empty()) return ExportUsage(args[0]);
  io.OpenTerm();
  // The current month is settled on io before the Engine is built from io. The same order is used
  // by every export in this file.
  DetermineCurrentMonth(io);
  Engine engine(io);
  TimesheetInput in;
  // On failure, the message goes to stderr and the exit code is 1, with nothing written.
  if (!ViewInputForMonth(engine, in)) {
    std::fprintf(stderr, "%s\n", kNoMonth);
    return 1;
  }
  // weekly only affects TimesheetJob. The KBS job uses just the teachers and the in.F..in.L range.
  in.weekly = weekly;
  return WriteExport(*path, kbs ? KbsJob(engine, in.teachers, in.F, in.L) : TimesheetJob(engine, in), out);
}

// The three view kinds differ only in the two flags: timesheet uses neither, weekly sets weekly,
// and kbs sets kbs.
int Timesheet(TIOObj& io, const Args& a, std::ostream& out) { return FromView(io, a, out, false, false); }
int Weekly(TIOObj& io, const Args& a, std::ostream& out) { return FromView(io, a, out, true, false); }
int Kbs(TIOObj& io, const Args& a, std::ostream& out) { return FromView(io, a, out, false, true); }

// The teachers' statements of the current month (or --month): every teacher with
// hours in it, or --teacher alone, with the view's lines and columns.
int Statement(TIOObj& io, const Args& args, std::ostream& out) {
  const ParsedArgs p = ParseArgs(args, 0, 0, {"--out", "--month", "--teacher"}, {});
  const std::string* path = p.Value("--out");
  int teacher = 0;
  if (!p.ok || !path || path->empty()) return ExportUsage(args[0]);
  // A teacher number of 0 is refused, because 0 is the value used when --teacher is absent and
  // means every teacher.
  if (const std::string* no = p.Value("--teacher"); no && (!ParseNumber(*no, teacher, 6) || teacher == 0))
    return ExportUsage(args[0]);
  unsigned calendarMonth;
  int year;
  const std::string* month = p.Value("--month");
  // The month text is parsed only to reject a bad format with code 2 before opening the term.
  // UseMonthArgument receives the text itself.
  if (month && !ParseMonthText(*month, calendarMonth, year)) return ExportUsage(args[0]);
  io.OpenTerm();
  // The teacher's existence can only be checked after OpenTerm, once the term's teachers are
  // loaded.
  if (teacher && !io.Teachers.Find(teacher)) {
    std::fprintf(stderr, "%d numaralı öğretmen yok.\n", teacher);
    return 1;
  }
  DetermineCurrentMonth(io);
  // This runs after DetermineCurrentMonth, so a given --month replaces the default month. Any
  // nonzero code is returned unchanged.
  if (const int rc = UseMonthArgument(io, month, args[0])) return rc;
  Engine engine(io);
  TimesheetInput in;
  // Passing teacher = 0 keeps every teacher who has hours in the month. A nonzero number narrows
  // the input to that one teacher.
  if (!ViewInputForMonth(engine, in, teacher)) {
    std::fprintf(stderr, "%s\n", kNoMonth);
    return 1;
  }
  return WriteExport(*path, StatementJob(engine, in), out);
}

int Approval(TIOObj& io, const Args& args, std::ostream& out) {
  const ParsedArgs p = ParseArgs(args, 0, 0, {"--out", "--date"}, {});
  const std::string* path = p.Value("--out");
  if (!p.ok || !path || path->empty()) return ExportUsage(args[0]);
  io.OpenTerm();
  DetermineCurrentMonth(io);
  Engine engine(io);
  const std::string* date = p.Value("--date");
  // With no --date, an empty string is passed and ApprovalWeekOf picks the week. An empty result
  // is refused with exit code 1.
  const auto week = ApprovalWeekOf(engine, date ? *date : "");
  if (!week) {
    std::fprintf(stderr, "%s\n", kApprovalDateRefused);
    return 1;
  }
  // The approval book covers every teacher's number, with no status or school filter.
  return WriteExport(*path, ApprovalJob(engine, AllTeacherNumbers(io), *week), out);
}

const ExportRegistrar kTimesheet({"timesheet", "--out DOSYA",
                                  "EK DERS ÇİZELGESİ: geçerli ayın puantajı (bütün durumlar, okul süzgeci yok)",
                                  Timesheet});
const ExportRegistrar kWeekly({"weekly", "--out DOSYA", "EK DERS ÜCRET ÇİZELGESİ: geçerli ayın haftalık puantajı",
                               Weekly});
const ExportRegistrar kKbs({"kbs", "--out DOSYA", "KBS'ye yüklenecek aylık ek ders sayfası", Kbs});
const ExportRegistrar kStatement({"statement", "[--month AA.YYYY] [--teacher NO] --out DOSYA",
                                  "ÖĞRETMEN EK DERS BİLDİRİMİ: her öğretmene bir sayfa (ayda saati olan bütün "
                                  "öğretmenler ya da NO'lu öğretmen)",
                                  Statement});
const ExportRegistrar kApproval({"approval", "[--date gg.aa.yyyy] --out DOSYA",
                                 "ÜCRET ONAYI: tarihin haftası için DERS VE EKDERS SAATLERİ ÇİZELGESİ", Approval});

}  // namespace

}  // namespace dersova::cli
