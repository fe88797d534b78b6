#include "engine/PuanObj.h"

#include "store/Calendar.h"
#include "store/TermCalendar.h"

namespace dersova {

int TPuanObj::HourValuePuan(int kind, const TeacherType& t, int d, int h, int f) {
  const HourEntry& e = t.Hour(d, h);
  if (kind != kPaidHours) return PlainKindValue(c_, kind, e, f);
  const int n = e.Counts[f - 1];
  if (n == 0) return 0;
  return c_.PeriodFactor(d, f) * n * c_.KindHolidayFactor(e, f) * EngineCore::AbsenceFactor(e);
}

int TPuanObj::HourValuePuan(int kind, int t, int d, int h, int f) {
  const TeacherType* r = c_.Teacher(t);
  return r ? HourValuePuan(kind, *r, d, h, f) : 0;
}

int TPuanObj::HourSum(int kind, const TeacherType& t, int d, int f) {
  int sum = 0;
  for (int h = 1; h <= kDayHours; ++h) sum += HourValuePuan(kind, t, d, h, f);
  return sum;
}

int TPuanObj::DayValuePuan(int kind, const TeacherType& t, int d, int f) {
  // Lessons, guidance lessons and salary hours always come from the hours.
  const bool frozen = f > 3 && t.Lk[d - 1];
  if (const int s = c_.SumDayOf(f); s != 0) {
    if (DayWeekday(d) != s) return 0;
    // A locked day's frozen value is what the day showed: the whole week on the
    // report weekday, 0 on the others. Adding it to the week's hours would count
    // the week twice (and again at every re-lock); a locked other day would
    // drop its hours. So the report weekday alone decides, as in the report
    // evaluator.
    if (frozen) return t.Locked(d, f);
    int sum = 0;
    const int monday = MondayOf(d);
    for (int day = monday; day < monday + 7; ++day) sum += HourSum(kind, t, day, f);
    return sum;
  }
  if (frozen) return t.Locked(d, f);
  return HourSum(kind, t, d, f);
}

int TPuanObj::DayValuePuan(int kind, int t, int d, int f) {
  const TeacherType* r = c_.Teacher(t);
  return r ? DayValuePuan(kind, *r, d, f) : 0;
}

int TPuanObj::DefDayValue(int kind, const TeacherType& t, int d, int f) {
  if (!c_.IsTotal(f)) return val_.DefValue(0, kPaidHours, t, d, f);
  int sum = 0;
  for (int m = 1; m <= kPayDefs; ++m)
    if (c_.AddsTo(f, m)) sum += DayValuePuan(kind, t, d, m);
  return sum;
}

int TPuanObj::DefDayValue(int kind, int t, int d, int f) {
  const TeacherType* r = c_.Teacher(t);
  return r ? DefDayValue(kind, *r, d, f) : 0;
}

long long TPuanObj::WeekValue(int t, int monday, int f) { return RangeValuePuan(kPaidHours, t, monday, monday + 6, f); }

long long TPuanObj::RangeValuePuan(int kind, int t, int d1, int d2, int f) {
  const TeacherType* r = c_.Teacher(t);
  if (!r) return 0;
  long long sum = 0;
  for (int d = d1 < 1 ? 1 : d1; d <= d2 && d <= kTermDays; ++d) sum += DefDayValue(kind, *r, d, f);
  return sum;
}

long long TPuanObj::MonthValue(int kind, int t, int f) {
  // The monthly sum always honours the periods; the switch is put back as it
  // was, so a view that had cleared it keeps showing in-period values.
  const bool saved = c_.IgnorePeriods;
  c_.IgnorePeriods = false;
  const int base = c_.io.TermBaseDate;
  const int d1 = DateToTermDay(base, EarliestPeriodStart(c_.io.Options, base));
  const int d2 = DateToTermDay(base, LatestPeriodEnd(c_.io.Options, base));
  const long long v = RangeValuePuan(kind, t, d1, d2, f);
  c_.IgnorePeriods = saved;
  return v;
}

long long TPuanObj::MonthExtraTotal(int kind, int t) {
  long long sum = 0;
  for (int f = 4; f <= kPayDefs; ++f) sum += MonthValue(kind, t, f);
  return sum;
}

long long TPuanObj::ListRangeValue(int kind, const std::vector<int>& rows, int d1, int d2, int f) {
  long long sum = 0;
  for (int t : rows) sum += RangeValuePuan(kind, t, d1, d2, f);
  return sum;
}

int TPuanObj::UnpaidDay(const TeacherType& t, int d, int f, int depth) {
  int sum = 0;
  // A total may list itself (a definition turned into a total keeps its own
  // mark); one level of members is all a total can mean.
  if (c_.IsTotal(f) && depth == 0) {
    for (int m = 1; m <= kPayDefs; ++m)
      if (c_.AddsTo(f, m)) sum += UnpaidDay(t, d, m, m == f ? 1 : depth + 1);
    return sum;
  }
  for (int h = 1; h <= kDayHours; ++h) {
    const HourEntry& e = t.Hour(d, h);
    if (e.Counts[f - 1] != 0 && EngineCore::AbsenceFactor(e) * c_.PeriodFactor(d, f) == 0) sum += e.Counts[f - 1];
  }
  return sum;
}

int TPuanObj::UnpaidDay(int t, int d, int f) {
  const TeacherType* r = c_.Teacher(t);
  return r ? UnpaidDay(*r, d, f, 0) : 0;
}

std::pair<std::string, std::string> TPuanObj::BalanceTexts(int t, int d) const {
  const TeacherType* r = c_.Teacher(t);
  if (!r) return {};
  const int b = r->f_top[WeekOf(d) - 1];
  if (b > 0) return {std::to_string(b), {}};
  if (b < 0) return {{}, std::to_string(-b)};
  return {};
}

}  // namespace dersova
