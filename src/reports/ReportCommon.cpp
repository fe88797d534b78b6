/*
 * Small lookups the reports share: month and absence texts, the current month's budget year and
 * name, and dates of term days.
 */
#include "reports/ReportCommon.h"

#include "store/Calendar.h"

namespace dersova {

std::string MonthName(int month) {
  static const char* kNames[] = {"Ocak",   "Şubat",  "Mart",  "Nisan", "Mayıs", "Haziran",
                                 "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};
  return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

std::string DayMark(const EngineCore& e, const TeacherType& t, int d) {
  if (d < 1 || d > kTermDays) return "";
  const int k = t.Day(d).DayAbsence;
  return k >= 1 && k <= kAbsenceKinds ? e.Opt().AbsenceKind(k).Abbrev.Get() : "";
}

int BudgetYear(const TIOObj& io) {
  const MonthType* m = io.Months.Find(io.CurrentMonthNo);
  // No current month, or a first start day of 0 or below, gives 0. A start in the last eight days
  // of December counts toward the next year.
  if (!m || m->pl_d1[0] <= 0) return 0;
  int y;
  unsigned mo, d;
  SplitDate(m->pl_d1[0] + 8, y, mo, d);
  return y;
}

std::string CurrentMonthName(const TIOObj& io) {
  const MonthType* m = io.Months.Find(io.CurrentMonthNo);
  return m ? m->Name.Get() : "";
}

int DateOfTermDay(const TIOObj& io, int d) { return TermDayToDate(io.TermBaseDate, d); }

}  // namespace dersova
