/*
 * Evaluates hour counts at widening scopes: one hour cell, one day, one pay definition, a day
 * range and a list of teachers. Each scope sums the next narrower one, so HourValue is the only
 * place a count is weighted by absence and holiday factors. The overloads taking a teacher number
 * look the record up and give 0 for an unknown number. The text variants only format the range or
 * list sum with NumText.
 */
#include "engine/ValObj.h"

#include "store/Text.h"

namespace dersova {

int PlainKindValue(const EngineCore& c, int kind, const HourEntry& h, int f) {
  const int n = h.Counts[f - 1];
  switch (kind) {
    case kRawHours: return n;
    // Only definition 1 can be lost. Absence 0 loses nothing, 1 counts as Devamsız and 2 or above
    // as another absence kind.
    case kLostToAbsence: return (f == 1 && h.Absence >= 2) ? n : 0;
    case kLostToDevamsiz: return (f == 1 && h.Absence == 1) ? n : 0;
    case kLostToHoliday: return (f == 1 && c.CarriesHoliday(h)) ? n : 0;
    default: return 0;
  }
}

int TValObj::HourValue(int kind, const TeacherType& t, int d, int h, int f) const {
  const HourEntry& e = t.Hour(d, h);
  if (kind != kPaidHours) return PlainKindValue(c_, kind, e, f);
  const int n = e.Counts[f - 1];
  if (n == 0) return 0;
  const HolidayResult hol = c_.HolidayFactor(t, d, h, f);
  // A half holiday halves the weighted value, rounding up, but leaves 0 and 1 as they are. For
  // example, n = 3 with both factors 1 gives v = 3 and then (3 + 1) / 2 = 2.
  const int v = n * EngineCore::AbsenceFactor(e) * hol.factor;
  return (hol.half && v > 1) ? (v + 1) / 2 : v;
}

int TValObj::HourValue(int /*mode*/, int kind, int t, int d, int h, int f) const {
  const TeacherType* r = c_.Teacher(t);
  return r ? HourValue(kind, *r, d, h, f) : 0;
}

int TValObj::HourSum(int kind, const TeacherType& t, int d, int f) const {
  int sum = 0;
  for (int h = 1; h <= kDayHours; ++h) sum += HourValue(kind, t, d, h, f);
  return sum;
}

int TValObj::DayValue(int mode, int kind, const TeacherType& t, int d, int f) {
  int v = 0;
  // A definition with a sum day s puts the whole Monday-to-Sunday week on the one day whose
  // weekday equals s. Every other day of that week reads 0.
  if (const int s = c_.SumDayOf(f); s == 0) {
    v = HourSum(kind, t, d, f);
  } else if (DayWeekday(d) == s) {
    const int monday = MondayOf(d);
    for (int day = monday; day < monday + 7; ++day) v += HourSum(kind, t, day, f);
  }
  // The lock is applied first and the period check after it, so a locked day outside the
  // definition's period still reads 0.
  if (mode == 1) {
    if (t.Lk[d - 1]) v = t.Locked(d, f);
    if (!c_.InPeriod(f, d)) v = 0;
  }
  return v;
}

int TValObj::DayValue(int mode, int kind, int t, int d, int f) {
  const TeacherType* r = c_.Teacher(t);
  return r ? DayValue(mode, kind, *r, d, f) : 0;
}

int TValObj::DefValue(int mode, int kind, const TeacherType& t, int d, int f) {
  // A total definition sums the day values of every definition 1..kPayDefs that AddsTo it. Those
  // members go through DayValue directly, not through DefValue.
  if (!c_.IsTotal(f)) return DayValue(mode, kind, t, d, f);
  int sum = 0;
  for (int m = 1; m <= kPayDefs; ++m)
    if (c_.AddsTo(f, m)) sum += DayValue(mode, kind, t, d, m);
  return sum;
}

int TValObj::DefValue(int mode, int kind, int t, int d, int f) {
  const TeacherType* r = c_.Teacher(t);
  return r ? DefValue(mode, kind, *r, d, f) : 0;
}

long long TValObj::RangeValue(int mode, int kind, int t, int d1, int d2, int f) {
  const TeacherType* r = c_.Teacher(t);
  if (!r) return 0;
  long long sum = 0;
  // d1 is raised to 1 and d2 is capped at kTermDays. A d1 above d2 sums nothing and gives 0.
  for (int d = d1 < 1 ? 1 : d1; d <= d2 && d <= kTermDays; ++d) sum += DefValue(mode, kind, *r, d, f);
  return sum;
}

long long TValObj::ListValue(int mode, int kind, const std::vector<int>& rows, int d1, int d2, int f) {
  long long sum = 0;
  for (int t : rows) sum += RangeValue(mode, kind, t, d1, d2, f);
  return sum;
}

std::string TValObj::RangeText(int mode, int kind, int t, int d1, int d2, int f) {
  return NumText(RangeValue(mode, kind, t, d1, d2, f));
}

std::string TValObj::ListText(int mode, int kind, const std::vector<int>& rows, int d1, int d2, int f) {
  return NumText(ListValue(mode, kind, rows, d1, d2, f));
}

std::string TValObj::LessonGuidanceText(int t, int monday) const {
  const TeacherType* r = c_.Teacher(t);
  if (!r) return {};
  int lessons = 0, guidance = 0;
  // Walks seven days from monday, stopping at the term's end. It sums paid hours of definition 1
  // as lessons and definition 2 as guidance.
  for (int d = monday; d < monday + 7 && d <= kTermDays; ++d)
    for (int h = 1; h <= kDayHours; ++h) {
      lessons += HourValue(kPaidHours, *r, d, h, 1);
      guidance += HourValue(kPaidHours, *r, d, h, 2);
    }
  std::string text;
  // A part that is zero is left out, so a week with neither gives an empty string.
  if (lessons > 0) text += std::to_string(lessons) + " ders   ";
  if (guidance > 0) text += std::to_string(guidance) + " rehberlik";
  return text;
}

}  // namespace dersova
