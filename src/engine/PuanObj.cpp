#include "engine/PuanObj.h"

#include <bit>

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
  const TeacherType* r = c_.Teacher(t);
  if (!r) return 0;
  // MonthValue of every definition 4..30, from one table of the month's days.
  const bool saved = c_.IgnorePeriods;
  c_.IgnorePeriods = false;
  const int base = c_.io.TermBaseDate;
  const int d1 = DateToTermDay(base, EarliestPeriodStart(c_.io.Options, base));
  const int d2 = DateToTermDay(base, LatestPeriodEnd(c_.io.Options, base));
  const DefDayTable table = DefDayValues(kind, *r, d1, d2);
  c_.IgnorePeriods = saved;
  long long sum = 0;
  for (int f = 4; f <= kPayDefs; ++f) sum += table.Sum(f);
  return sum;
}

long long DefDayTable::Sum(int f) const {
  long long sum = 0;
  for (const auto& day : days) sum += day[f - 1];
  return sum;
}

DefDayTable TPuanObj::DefDayValues(int kind, const TeacherType& t, int d1, int d2) {
  DefDayTable table;
  table.first = d1 < 1 ? 1 : d1;
  table.last = d2 > kTermDays ? kTermDays : d2;
  if (table.last < table.first) {
    table.last = table.first - 1;
    return table;
  }
  // A definition that is not a total is read from the hours: its own value by the
  // report evaluator (DefDayValue), and as a member of totals by this one
  // (DayValuePuan). A total is the sum of its members.
  bool plain[kPayDefs], member[kPayDefs] = {};
  int sumDay[kPayDefs];
  std::vector<int> plains, members;
  std::vector<std::pair<int, std::vector<int>>> totals;  // a total and its members
  bool weeks = false;
  for (int f = 1; f <= kPayDefs; ++f) {
    plain[f - 1] = !c_.IsTotal(f);
    sumDay[f - 1] = c_.SumDayOf(f);
    if (plain[f - 1] && sumDay[f - 1] != 0) weeks = true;
    if (plain[f - 1]) {
      plains.push_back(f);
      continue;
    }
    totals.emplace_back(f, std::vector<int>{});
    for (int m = 1; m <= kPayDefs; ++m)
      if (c_.AddsTo(f, m)) {
        member[m - 1] = true;
        totals.back().second.push_back(m);
      }
  }
  for (int f : plains)
    if (member[f - 1]) members.push_back(f);
  // A definition counted on a report weekday takes its whole week's hours.
  const int h1 = weeks ? MondayOf(table.first) : table.first;
  const int h2 = weeks ? MondayOf(table.last) + 6 : table.last;
  std::vector<std::array<int, kPayDefs>> paid(h2 - h1 + 1), asMember(h2 - h1 + 1);
  for (int d = h1; d <= h2; ++d) {
    auto& pv = paid[d - h1];
    auto& mv = asMember[d - h1];
    for (int h = 1; h <= kDayHours; ++h) {
      // Both evaluators give 0 for an hour without a count of the definition: only
      // the counts that are there are visited, found eight at a time.
      std::uint64_t w[4];
      HourCountWords(t.Hour(d, h), w);
      w[3] &= kLastCountsMask;
      if ((w[0] | w[1] | w[2] | w[3]) == 0) continue;
      for (int i = 0; i < 4; ++i)
        for (std::uint64_t bits = w[i]; bits != 0;) {
          const int byte = std::countr_zero(bits) / 8;
          bits &= ~(0xFFull << (8 * byte));
          const int f = 8 * i + byte + 1;
          if (!plain[f - 1]) continue;
          pv[f - 1] += val_.HourValue(kPaidHours, t, d, h, f);
          if (member[f - 1]) mv[f - 1] += HourValuePuan(kind, t, d, h, f);
        }
    }
  }
  auto weekSum = [&](const std::vector<std::array<int, kPayDefs>>& v, int d, int f) {
    int sum = 0;
    const int monday = MondayOf(d);
    for (int day = monday; day < monday + 7; ++day) sum += v[day - h1][f - 1];
    return sum;
  };
  table.days.resize(table.last - table.first + 1);
  for (int d = table.first; d <= table.last; ++d) {
    auto& out = table.days[d - table.first];
    const int wd = DayWeekday(d);
    const bool locked = t.Lk[d - 1] != 0;
    int asPart[kPayDefs];
    for (int f : plains) {
      // TValObj::DayValue in mode 0, of the paid hours.
      const int s = sumDay[f - 1];
      out[f - 1] = s == 0 ? paid[d - h1][f - 1] : wd == s ? weekSum(paid, d, f) : 0;
    }
    for (int f : members) {
      // DayValuePuan: a locked day keeps what it showed, except for lessons,
      // guidance lessons and salary hours.
      const int s = sumDay[f - 1];
      const bool frozen = f > 3 && locked;
      if (s != 0)
        asPart[f - 1] = wd != s ? 0 : frozen ? t.Locked(d, f) : weekSum(asMember, d, f);
      else
        asPart[f - 1] = frozen ? t.Locked(d, f) : asMember[d - h1][f - 1];
    }
    for (const auto& [f, parts] : totals) {
      int sum = 0;
      for (int m : parts) sum += asPart[m - 1];
      out[f - 1] = sum;
    }
  }
  return table;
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
