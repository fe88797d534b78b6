// teachers and timesheet: the open term's teachers and one teacher's month, read only.
#include <cstdio>
#include <string>

#include "cli/Commands.h"
#include "engine/Engine.h"
#include "refdata/Months.h"
#include "store/Calendar.h"
#include "store/Codes.h"
#include "store/TermCalendar.h"
#include "workspace/PuanView.h"

namespace dersova::cli {

namespace {

int Teachers(TIOObj& io, const Args& args, std::ostream& out) {
  // Teachers takes no arguments. UsageOf gets the command name as it was typed.
  if (!ParseArgs(args, 0, 0, {}, {}).ok) return UsageOf(args[0]);
  io.OpenTerm();
  out << "[";
  bool first = true;
  // Writes one object per teacher. Strings go through JsonString, and the status is the name
  // StatusName gives for the personel field.
  for (const auto& t : io.Teachers) {
    out << (first ? "\n" : ",\n") << "  {\"No\": " << t->No << ", \"RecNo\": " << t->RecNo
        << ", \"Name\": " << JsonString(t->Name.Get()) << ", \"Branch\": " << JsonString(t->Branch.Get())
        << ", \"Id\": " << JsonString(t->Id.Get()) << ", \"Status\": " << JsonString(StatusName(t->personel))
        << "}";
    first = false;
  }
  // An empty list prints as "[]" on one line. Otherwise the closing bracket goes on its own line.
  out << (first ? "]\n" : "\n]\n");
  return 0;
}

int Timesheet(TIOObj& io, const Args& args, std::ostream& out) {
  // --teacher and --month are options that take values. No positional argument is accepted.
  const ParsedArgs p = ParseArgs(args, 0, 0, {"--teacher", "--month"}, {});
  int no = 0;
  // A missing or unparsable --teacher value is a usage error, reported before the data root is
  // read.
  if (!p.ok || !p.Value("--teacher") || !ParseNumber(*p.Value("--teacher"), no, 6)) return UsageOf(args[0]);
  io.OpenTerm();
  // An unknown teacher number fails with exit code 1 before any month is chosen.
  if (!io.Teachers.Find(no)) {
    std::fprintf(stderr, "%d numaralı öğretmen yok.\n", no);
    return 1;
  }
  // The current month is set first, so that without --month the timesheet shows it. A nonzero code
  // from UseMonthArgument is returned as it is.
  DetermineCurrentMonth(io);
  if (const int rc = UseMonthArgument(io, p.Value("--month"), args[0])) return rc;
  Engine engine(io);
  TeacherMonth tm;
  // ViewTeacherMonth fills tm. False means the month's dates fall outside the term, which is exit
  // code 1.
  if (!ViewTeacherMonth(engine, no, tm)) {
    std::fprintf(stderr, "Puantaj ayının tarihleri dönem içinde değil. \"Puantaj Ayları\" bölümünden ayın "
                         "tarihlerini düzeltiniz.\n");
    return 1;
  }
  const OptionRecord& o = io.Options;
  // The month may not be found. In that case its name is written as an empty string.
  const MonthType* month = io.Months.Find(io.CurrentMonthNo);
  // Find returned non-null above for the same number, so the pointer is dereferenced directly.
  const TeacherType& t = *io.Teachers.Find(no);
  out << "{\n  \"teacher\": {\"No\": " << no << ", \"Name\": " << JsonString(t.Name.Get())
      << ", \"Status\": " << JsonString(StatusName(t.personel)) << "},\n";
  out << "  \"month\": {\"No\": " << io.CurrentMonthNo << ", \"Name\": "
      << JsonString(month ? month->Name.Get() : std::string()) << ", \"first\": " << JsonDate(tm.first)
      << ", \"last\": " << JsonDate(tm.last) << ", \"firstDay\": " << tm.x1 << ", \"lastDay\": " << tm.x2 << "},\n";
  out << "  \"definitions\": [";
  // One definition is written per timesheet line, and its short name is looked up by the line's
  // definition number. Each day's "hours" array follows this order.
  for (size_t i = 0; i < tm.lines.size(); ++i) {
    const PayDefEntry& def = o.PayDef(tm.lines[i].def);
    out << (i ? ",\n" : "\n") << "    {\"no\": " << tm.lines[i].def << ", \"name\": " << JsonString(def.ShortName.Get())
        << ", \"total\": " << tm.lines[i].total << "}";
  }
  out << (tm.lines.empty() ? "],\n" : "\n  ],\n");
  out << "  \"days\": [";
  // Days run from x1 to x2 inclusive, and i = d - x1 indexes the per-day hours and absences. For
  // example, with x1 = 57 and x2 = 87 there are 31 days, and day 60 uses index 3.
  for (int d = tm.x1; d <= tm.x2; ++d) {
    const size_t i = static_cast<size_t>(d - tm.x1);
    out << (i ? ",\n" : "\n") << "    {\"date\": " << JsonDate(TermDayToDate(io.TermBaseDate, d)) << ", \"day\": " << d
        << ", \"hours\": [";
    for (size_t l = 0; l < tm.lines.size(); ++l) out << (l ? ", " : "") << tm.lines[l].hours[i];
    out << "]";
    // The absence key is written only for days that have an absence text.
    if (!tm.absences[i].empty()) out << ", \"absence\": " << JsonString(tm.absences[i]);
    out << "}";
  }
  // When x2 < x1 no day is written, and the brackets close on the same line.
  out << (tm.x2 >= tm.x1 ? "\n  ],\n" : "],\n");
  out << "  \"totals\": [";
  // Each summary entry pairs a definition number with its hours. The abbreviation is taken from
  // that definition.
  for (size_t i = 0; i < tm.summary.size(); ++i) {
    const PayDefEntry& def = o.PayDef(tm.summary[i].first);
    out << (i ? ",\n" : "\n") << "    {\"no\": " << tm.summary[i].first << ", \"abbrev\": " << JsonString(def.Abbrev.Get())
        << ", \"hours\": " << tm.summary[i].second << "}";
  }
  out << (tm.summary.empty() ? "],\n" : "\n  ],\n");
  out << "  \"extraTotal\": " << tm.extraTotal << "\n}\n";
  return 0;
}

const Registrar kTeachers({"teachers", "", "açık dönemin öğretmenlerini JSON olarak listeler", false, Teachers});
const Registrar kTimesheet({"timesheet", "--teacher NO [--month AA.YYYY]",
                            "bir öğretmenin ayını puantaj görünümündeki gibi JSON olarak yazar", false, Timesheet,
                            false,
                            "NO öğretmenin No'sudur (dersova-cli teachers). AA.YYYY takvim ayıdır (10.2025 = Ekim\n"
                            "2025): o ayda başlayan puantaj ayı (\"AYLAR\") gösterilir; verilmezse geçerli ay.\n"
                            "Her gün için öğretmenin satırlarındaki tanımların saatleri (\"hours\", \"definitions\"\n"
                            "sırasıyla), satır toplamları, özet sütunları (\"totals\") ve ayın ek ders toplamı\n"
                            "(\"extraTotal\") yazılır; dönemin dışındaki günler 0'dır. \"day\" öğretim yılının günüdür\n"
                            "(1 = 1 Eylül'ü içeren haftanın pazartesisi), \"date\" takvim tarihidir."});

}  // namespace

}  // namespace dersova::cli
