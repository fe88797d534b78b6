// check: the month's check before it is printed and signed, as "KONTROL" shows it. Reads only.
#include <cstdio>
#include <string>

#include "cli/Commands.h"
#include "store/Calendar.h"
#include "store/TermCalendar.h"
#include "workspace/MonthCheck.h"
#include "workspace/MonthDlg.h"

namespace dersova::cli {

namespace {

// A term day is turned into a date through the term's base date; 0 stands for no week or day and
// becomes JSON null.
std::string JsonTermDay(const TIOObj& io, int d) { return d ? JsonDate(TermDayToDate(io.TermBaseDate, d)) : "null"; }

// Gives the inside of a JSON object without braces, so callers can join it to other fields; a
// number not found among the teachers still gets an empty Name.
std::string JsonTeacher(const TIOObj& io, int no) {
  const TeacherType* t = io.Teachers.Find(no);
  return "\"No\": " + std::to_string(no) + ", \"Name\": " + JsonString(t ? t->Name.Get() : std::string());
}

int Check(TIOObj& io, const Args& args, std::ostream& out) {
  const ParsedArgs p = ParseArgs(args, 0, 0, {"--month"}, {});
  if (!p.ok) return UsageOf(args[0]);
  io.OpenTerm();
  DetermineCurrentMonth(io);
  // When given, --month replaces the month DetermineCurrentMonth chose: PayMonthOf's -1 (text not
  // MM.YYYY) is a usage error, its 0 (no pay month starts in that calendar month) exits 1.
  if (const std::string* month = p.Value("--month")) {
    const int m = PayMonthOf(io, *month);
    if (m < 0) return UsageOf(args[0]);
    if (m == 0) {
      std::fprintf(stderr, "%s ayında başlayan bir puantaj ayı yok (\"AYLAR\").\n", month->c_str());
      return 1;
    }
    ChooseMonth(io, m);  // in memory only: this command saves nothing
  }
  // The command line's timesheet lists every status without a school filter (export
  // timesheet): only a teacher of no known status is left out of it.
  ViewFilter everyone;
  // The first slot is off and the other four are on; as the comment above says, only a teacher of
  // no known status stays out.
  everyone.status = {false, true, true, true, true};
  const MonthCheck c = CheckMonth(io, &everyone);
  // When the month's dates are not inside the term, nothing goes to stdout and the exit is 1.
  if (!c.valid) {
    std::fprintf(stderr, "Puantaj ayının tarihleri dönem içinde değil. \"Puantaj Ayları\" bölümünden ayın "
                         "tarihlerini düzeltiniz.\n");
    return 1;
  }
  const MonthType* month = io.Months.Find(c.month);
  // The JSON is written by hand; a month number missing from Months still gets an empty Name.
  out << "{\n  \"month\": {\"No\": " << c.month << ", \"Name\": " << JsonString(month ? month->Name.Get() : "")
      << ", \"start\": " << JsonDate(c.first) << ", \"end\": " << JsonDate(c.last) << "},\n  \"findings\": [";
  // Each finding starts on its own line, with a comma before every one but the first.
  for (int i = 0; i < c.Count(); ++i) {
    const CheckFinding& f = c.findings[static_cast<size_t>(i)];
    out << (i ? ",\n" : "\n") << "    {\"kind\": " << JsonString(CheckKindKey(f.kind)) << ", "
        << JsonTeacher(io, f.teacher) << ", \"week\": " << JsonTermDay(io, f.week)
        << ", \"day\": " << JsonTermDay(io, f.day) << ", \"text\": " << JsonString(f.text);
    // Only a SamePerson finding names the second record, under "other".
    if (f.kind == CheckKind::SamePerson) out << ", \"other\": {" << JsonTeacher(io, f.other) << "}";
    out << "}";
  }
  // The closing bracket depends on whether any finding was written, so an empty list prints as []
  // on one line.
  out << (c.findings.empty() ? "],\n" : "\n  ],\n") << "  \"counts\": {";
  // counts has one entry for each CheckKind from 0 to kCheckKinds - 1, zeros included, keyed like
  // the findings' "kind".
  for (int k = 0; k < kCheckKinds; ++k)
    out << (k ? ", " : "") << JsonString(CheckKindKey(static_cast<CheckKind>(k))) << ": "
        << c.counts[static_cast<size_t>(k)];
  out << "}\n}\n";
  // The summary goes through Say to stderr, or nowhere after --quiet, so stdout holds only the
  // JSON; findings leave the exit at 0.
  Say() << "Denetlendi: " << c.Count() << " uyarı.\n";
  return 0;
}

// Registered as not writing, so it reads beside the window and other readers.
const Registrar kCheck({"check", "[--month AA.YYYY]",
                        "ayı yazdırmadan önce denetler (\"KONTROL\") ve bulunanları JSON olarak yazar", false, Check,
                        false,
                        "AA.YYYY takvim ayıdır (10.2025 = Ekim 2025): o ayda başlayan puantaj ayı (\"AYLAR\")\n"
                        "denetlenir; verilmezse geçerli ay. Her bulgu: \"kind\" (tür), öğretmenin \"No\" ve \"Name\"i,\n"
                        "\"week\" (haftanın pazartesisi) ve \"day\" (gün; yoksa null), \"text\" (ne yanlış, ne yapmalı);\n"
                        "\"same-person\" bulgusunda \"other\" öbür kaydı adlandırır. \"counts\" her türün sayısıdır.\n"
                        "Türler: tckn (ödenecek saati olanın T.C. kimlik numarası boş ya da geçersiz), same-person\n"
                        "(aynı kimlik numarası, ya da biri boşken aynı ad), kbs-code (saati olan bir tanımın KBS kodu\n"
                        "101..121 değil), stale (haftanın kayıtlı saatleri bugünkü hesaptan farklı), over-cap\n"
                        "(haftanın ücretli dersi sınırın üstünde), no-lessons-week (başka haftalarda dersi varken\n"
                        "tatilsiz, devamsızlıksız bir iş haftasında hiç dersi yok), left-out (ödenecek saati varken\n"
                        "puantaja girmiyor: komut satırının puantajı bütün durumları yazar, yalnızca durumu dört\n"
                        "durumdan biri olmayan kalır). Bulgu olsa da olmasa da denetlenebildiyse çıkış 0'dır."});

}  // namespace

}  // namespace dersova::cli
