/*
 * Reads the open term's months and teachers. It picks the current month and copies that month's
 * periods into the options, finds the span of the option periods, and looks up holiday kinds in
 * the teachers' days.
 */
#include "store/TermCalendar.h"

#include <cstring>

namespace dersova {

void DetermineCurrentMonth(TIOObj& io) {
  io.CurrentMonthNo = io.Months.Empty() ? 0 : io.Months[0].No;
  for (const auto& m : io.Months)
    if (m->Current > 0) {
      io.CurrentMonthNo = m->No;
      std::memcpy(io.Options.PeriodStart, m->pl_d1, sizeof m->pl_d1);
      std::memcpy(io.Options.PeriodEnd, m->pl_d2, sizeof m->pl_d2);
      break;
    }
}

int EarliestPeriodStart(const OptionRecord& o, int termBaseDate) {
  // Starts at the term's end, so if every start is later the result is termBaseDate + kTermDays.
  int v = termBaseDate + kTermDays;
  for (int s : o.PeriodStart)
    if (s < v) v = s;
  return v;
}

int LatestPeriodEnd(const OptionRecord& o, int termBaseDate) {
  int v = termBaseDate;
  for (int e : o.PeriodEnd)
    if (e > v) v = e;
  return v;
}

// The first teacher with a nonzero holiday on day d decides the result; 0 means no teacher has
// one.
int HolidayKindOfDay(const TeacherList& teachers, int d) {
  for (const auto& t : teachers)
    if (int k = t->Day(d).DayHoliday; k != 0) return k;
  return 0;
}

bool HolidayKindInUse(const TeacherList& teachers, int k) {
  for (const auto& t : teachers)
    for (const auto& day : t->Dy)
      if (day.DayHoliday == k) return true;
  return false;
}

}  // namespace dersova
