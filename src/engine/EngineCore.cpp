#include "engine/EngineCore.h"

#include "store/Calendar.h"

namespace dersova {

HolidayResult EngineCore::HolidayFactor(const TeacherType& t, int d, int h, int f) const {
  if (io.Holidays.Empty() || IsTotal(f) || IsCalculated(f)) return {1, false};
  HolidayResult r{1, false};
  if (const HolType* hol = HolidayOf(t.Hour(d, h).Holiday)) {
    r.factor = hol->hl[f - 1] != 0 ? 1 : 0;
    if (hol->sz != 0 && t.personel == 2) r.factor = 0;
  }
  if (f > 6) {
    const HolType* day = HolidayOf(t.Day(d).DayHoliday);
    if (day && day->mi != 0) {
      r.factor = day->hl[f - 1] != 0 ? 1 : 0;
      r.half = true;
    }
  }
  return r;
}

int EngineCore::KindHolidayFactor(const HourEntry& h, int f) const {
  if (IsTotal(f) || IsCalculated(f) || !CarriesHoliday(h)) return 1;
  const int k = h.Holiday;
  // The switches the holiday was given with decide, as in the report evaluator: the
  // holiday kind with the same number is the "TATİL VER" dialog's working copy and
  // changes with every later use of it. Only a mark without a record (older data,
  // before its conversion) falls back to the kind.
  if (const HolType* hol = io.Holidays.Find(k)) return hol->hl[f - 1] != 0 ? 1 : 0;
  if (k <= kHolidayKinds) return io.Options.HolidayKinds[k - 1].Paid[f - 1] != 0 ? 1 : 0;
  return 1;
}

void EngineCore::DefinitionPeriod(int f, int& first, int& last) {
  OptionRecord& o = io.Options;
  if (o.PayDefs[f - 1].IsTotal) {
    int s = o.PeriodStart[f - 1], e = o.PeriodEnd[f - 1];
    for (int m = 1; m <= kPayDefs; ++m)
      if (o.PayDefs[f - 1].Members[m - 1]) {
        if (o.PeriodStart[m - 1] < s) s = o.PeriodStart[m - 1];
        if (o.PeriodEnd[m - 1] > e) e = o.PeriodEnd[m - 1];
      }
    o.PeriodStart[f - 1] = s;
    o.PeriodEnd[f - 1] = e;
  }
  first = DateToTermDay(io.TermBaseDate, o.PeriodStart[f - 1]);
  last = DateToTermDay(io.TermBaseDate, o.PeriodEnd[f - 1]);
}

int EngineCore::PeriodFactor(int d, int f) {
  if (IgnorePeriods) return 1;
  const int s = SumDayOf(f);
  const int check = s == 0 ? d : MondayOf(d) + s - 1;
  return InPeriod(f, check) ? 1 : 0;
}

}  // namespace dersova
