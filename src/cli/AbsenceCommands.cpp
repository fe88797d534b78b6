// export absence-month|absence-year: the absence books of "DEVAMSIZLIK", with
// the content of their dialogs.
#include <cstdio>

#include "cli/Export.h"
#include "engine/Engine.h"
#include "reports/AbsenceBook.h"
#include "store/Calendar.h"
#include "store/TermCalendar.h"

namespace dersova::cli {

namespace {

// "MM.YYYY" of a month of the open school year; 0 for anything else.
int MonthDate(const TIOObj& io, const std::string& text) {
  // A well-formed month is still refused when its year is not the one MonthYear gives for that
  // month in the open school year, so the caller sees 0 for bad text and for a month outside the
  // year alike.
  unsigned month;
  int year;
  if (!ParseMonthText(text, month, year) || year != MonthYear(io.EduYear(), static_cast<int>(month))) return 0;
  return MakeDate(year, month, 1);
}

// Every status ticked, as the command line has no boxes to untick.
int Month(TIOObj& io, const Args& args, std::ostream& out) {
  const ParsedArgs p = ParseArgs(args, 0, 0, {"--out", "--month"}, {});
  const std::string* path = p.Value("--out");
  const std::string* month = p.Value("--month");
  // A missing or empty --out, a missing --month, an unlisted option or any positional argument
  // prints this kind's usage and exits 2.
  if (!p.ok || !path || path->empty() || !month) return ExportUsage(args[0]);
  io.OpenTerm();
  DetermineCurrentMonth(io);
  const int date = MonthDate(io, *month);
  if (date == 0) {
    std::fprintf(stderr, "Ay geçerli değil: öğretim yılı içinde bir ayı AA.YYYY biçiminde yazınız (%s).\n",
                 EduYearText(io.EduYear()).c_str());
    return 1;
  }
  Engine engine(io);
  return WriteExport(*path, AbsenceMonthJob(engine, AbsenceBookTeachers(io, true, true, true), date), out);
}

int Year(TIOObj& io, const Args& args, std::ostream& out) {
  const ParsedArgs p = ParseArgs(args, 0, 0, {"--out", "--teacher"}, {});
  const std::string* path = p.Value("--out");
  const std::string* teacher = p.Value("--teacher");
  if (!p.ok || !path || path->empty() || !teacher) return ExportUsage(args[0]);
  int no = 0;
  // --teacher must be decimal digits only, e.g. "123" builds 1, 12, 123. Refusing once no passes
  // 100000 before the next digit keeps no * 10 + 9 far inside int range. An empty value leaves the
  // loop with no = 0.
  for (char c : *teacher) {
    if (c < '0' || c > '9' || no > 100000) return ExportUsage(args[0]);
    no = no * 10 + (c - '0');
  }
  io.OpenTerm();
  DetermineCurrentMonth(io);
  Engine engine(io);
  // The number is checked against the engine's teachers only after the term is open; an unknown
  // number goes to stderr with exit 1.
  if (!engine.Teacher(no)) {
    std::fprintf(stderr, "%s numaralı öğretmen yok.\n", teacher->c_str());
    return 1;
  }
  return WriteExport(*path, AbsenceYearJob(engine, no), out);
}

// These static registrars add both kinds to the export table before main. Export hands each run
// function the arguments from the kind name on, so args[0] here is the kind, and
// ExportUsage(args[0]) shows that kind alone.
const ExportRegistrar kMonth({"absence-month", "--month AA.YYYY --out DOSYA",
                              "DEVAMSIZLIK DEFTERİ: ayın devamsızlık çizelgesi (bütün durumlar)", Month});
const ExportRegistrar kYear({"absence-year", "--teacher NO --out DOSYA",
                             "YILLIK DEVAMSIZLIK DEFTERİ: bir öğretmenin Eylül..Ağustos devamsızlık çizelgesi", Year});

}  // namespace

}  // namespace dersova::cli
