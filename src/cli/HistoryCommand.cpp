// history: who changed which hours of whose timesheet, from the term's change history.
#include <cstdio>
#include <ctime>
#include <string>

#include "cli/Commands.h"
#include "store/Calendar.h"
#include "store/History.h"
#include "store/TermCalendar.h"
#include "workspace/MonthDlg.h"

namespace dersova::cli {

namespace {

// "YYYY-MM-DD" as local midnight in seconds since 1970; false for anything else.
bool ParseSince(const std::string& text, long long& out) {
  // A shape check comes before any number parsing. It needs exactly ten characters with dashes at
  // positions 4 and 7, as in "2024-03-05".
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int y = 0, m = 0, d = 0;
  // Only the ranges 1..12 and 1..31 are checked here, so a day that is too large for its month is
  // left for mktime to catch.
  if (!ParseNumber(text.substr(0, 4), y, 4) || !ParseNumber(text.substr(5, 2), m, 2) ||
      !ParseNumber(text.substr(8, 2), d, 2) || m < 1 || m > 12 || d < 1 || d > 31)
    return false;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  // A value of -1 lets mktime work out daylight saving itself, so the result is local midnight in
  // either season.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  // mktime normalizes out-of-range dates. "2023-02-30" becomes 2 March, which sets tm_mday to 2,
  // and 2 != 30 rejects the input.
  if (t == static_cast<std::time_t>(-1) || tm.tm_mday != d) return false;
  out = static_cast<long long>(t);
  return true;
}

int History(TIOObj& io, const Args& args, std::ostream& out) {
  const ParsedArgs p = ParseArgs(args, 0, 0, {"--teacher", "--month", "--since"}, {});
  int teacher = 0;
  long long since = 0;
  if (!p.ok) return UsageOf(args[0]);
  // Zero is refused because it is the value teacher keeps when --teacher is absent. That same
  // value goes unchanged to QueryHistory.
  if (p.Value("--teacher") && (!ParseNumber(*p.Value("--teacher"), teacher, 6) || teacher == 0))
    return UsageOf(args[0]);
  if (p.Value("--since") && !ParseSince(*p.Value("--since"), since)) return UsageOf(args[0]);
  unsigned mm = 0;
  int yy = 0;
  // The month text is checked here so that bad input gives usage code 2 before the term is opened.
  // PayMonthOf below parses the original text again.
  if (p.Value("--month") && !ParseMonthText(*p.Value("--month"), mm, yy)) return UsageOf(args[0]);
  io.OpenTerm();
  // Without --month, every day of the term from 1 to kTermDays is queried.
  int firstDay = 1, lastDay = kTermDays;
  if (const std::string* month = p.Value("--month")) {
    const int m = PayMonthOf(io, *month);
    if (m == 0) {
      std::fprintf(stderr, "%s ayında başlayan bir puantaj ayı yok (\"AYLAR\").\n", month->c_str());
      return 1;
    }
    // ChooseMonth fills io.Options with the chosen month's periods. The first period's start and
    // end become the day bounds, converted to term days.
    ChooseMonth(io, m);  // in memory only: this command saves nothing
    firstDay = DateToTermDay(io.TermBaseDate, io.Options.PeriodStart[0]);
    lastDay = DateToTermDay(io.TermBaseDate, io.Options.PeriodEnd[0]);
  }
  const HistoryFile file = ReadHistoryFile(io.HistoryFile());
  // When --since is absent, since stays 0, the epoch, so it sets no lower time bound.
  const auto rows = QueryHistory(file.records, teacher, firstDay, lastDay, since);
  out << "[";
  for (size_t i = 0; i < rows.size(); ++i) {
    const HistoryRow& r = rows[i];
    out << (i ? ",\n" : "\n") << "  {\"time\": " << JsonString(HistoryTimeText(*r.record))
        << ", \"user\": " << JsonString(r.record->user) << ", \"machine\": " << JsonString(r.record->machine)
        << ", \"source\": " << JsonString(r.record->source) << ", \"No\": " << r.teacher->No
        << ", \"Name\": " << JsonString(r.teacher->Name) << ", \"changes\": [";
    for (size_t k = 0; k < r.cells.size(); ++k) {
      const HistoryCell& c = r.cells[k];
      out << (k ? ", " : "") << "{\"day\": " << JsonDate(TermDayToDate(io.TermBaseDate, c.day))
          << ", \"hour\": " << c.hour << ", \"def\": " << c.def << ", \"old\": " << c.oldCount
          << ", \"new\": " << c.newCount << "}";
    }
    out << "]}";
  }
  // An empty result prints "[]" on one line. Otherwise the closing bracket gets a line of its own
  // after the last record.
  out << (rows.empty() ? "]\n" : "\n]\n");
  // A damaged tail still ends with exit 0, because the records that could be read have already
  // been written to out.
  if (file.damagedTail())
    std::fprintf(stderr, "Değişiklik geçmişinin sonu okunamadı; okunabilen kayıtlar yazıldı: %s\n",
                 io.HistoryFile().c_str());
  return 0;
}

const Registrar kHistory({"history", "[--teacher NO] [--month AA.YYYY] [--since YYYY-AA-GG]",
                          "puantajlardaki saat değişikliklerinin geçmişini JSON olarak yazar", false, History, false,
                          "Her kayıt bir işlemin bir öğretmende değiştirdiği hücrelerdir, eskiden yeniye:\n"
                          "\"time\" (saat dilimiyle), \"user\", \"machine\", \"source\" (pencerede işlemin adı ya da\n"
                          "\"dersova-cli KOMUT\"), \"No\", \"Name\" ve \"changes\": gün (\"day\"), ders saati (\"hour\",\n"
                          "1..18), ücret tanımı (\"def\", 1..30), eski (\"old\") ve yeni (\"new\") saat sayısı.\n"
                          "--month AA.YYYY o takvim ayında başlayan puantaj ayının günlerini, --since YYYY-AA-GG o\n"
                          "günden bu yana yapılan işlemleri alır. Geçmiş yalnızca bu bilgisayardaki veri klasöründe\n"
                          "tutulur; yedeklere girmez."});

}  // namespace

}  // namespace dersova::cli
