/*
 * Edits one teacher's timesheet hour by hour and day by day, and renders it as text. It sets
 * definition counts, absences, holidays and day locks, and builds the cell and absence texts. Each
 * entry point first looks up the teacher by number; an unknown teacher makes it do nothing or
 * return an empty result. Absence and holiday edits end with Calc.RecalculateFrom(t, d), so the
 * weekly calculation is redone from the changed day. Hour absence edits and a cleared day absence
 * first refresh the total counts stored in the hour, because member values depend on the absence.
 */
#include "engine/Timesheet.h"

#include <cstring>

#include "store/Calendar.h"
#include "store/Cp1254.h"

namespace dersova {

namespace {

bool ValidKind(int k) { return k >= 1 && k <= kAbsenceKinds; }

Byte NoDeduction(const Engine& e, int k) { return e.Opt().AbsenceKinds[k - 1].NoDeduction != 0 ? 1 : 0; }

std::u32string FirstChars(std::string_view utf8, size_t n) {
  std::u32string s = Utf8ToU32(utf8);
  if (s.size() > n) s.resize(n);
  return s;
}

}  // namespace

bool IsEmptyHour(const Engine& e, int t, int d, int h) {
  const TeacherType* r = e.Teacher(t);
  return !r || HourIsEmpty(r->Hour(d, h));
}

// A count of 0 clears every count of the hour, whatever f is. It also reports whether a lesson
// (definition 1) or a guidance count (definition 2) was removed.
SetHourResult SetHour(Engine& e, int t, int d, int h, int f, int n) {
  SetHourResult res;
  TeacherType* r = e.Teacher(t);
  if (!r || n < 0) return res;
  HourEntry& hour = r->Hour(d, h);
  if (n == 0) {
    res.lessonRemoved = hour.Counts[0] != 0;
    res.guidanceRemoved = hour.Counts[1] != 0;
    std::memset(hour.Counts, 0, sizeof hour.Counts);
    res.changed = true;
    return res;
  }
  if (f == 1 || f == 2) {
    // A lesson may replace only calculated planning or guidance-pay hours and totals.
    for (int g = 1; g <= kPayDefs; ++g)
      if (hour.Counts[g - 1] != 0 && g != 5 && g != 8 && !e.IsTotal(g)) return res;
    // This point is reached only when n > 0. A lesson or guidance hour always gets a count of 1,
    // whatever n is.
    std::memset(hour.Counts, 0, sizeof hour.Counts);
    hour.Counts[f - 1] = 1;
    if (f == 1) hour.Counts[2] = 1;  // a new lesson starts as salary-paid
    res.changed = true;
    return res;
  }
  // Any other non-total count already in the hour blocks the edit. For example, setting definition
  // 6 on an hour that holds lesson 1 returns changed = false, and nothing is touched.
  for (int g = 1; g <= kPayDefs; ++g)
    if (g != f && hour.Counts[g - 1] != 0 && !e.IsTotal(g)) return res;
  hour.Counts[f - 1] = static_cast<Byte>(n > 255 ? 255 : n);  // a count is one byte; never wrap
  res.changed = true;
  return res;
}

void ClearDefinitionInWeek(Engine& e, int t, int monday, int f) {
  TeacherType* r = e.Teacher(t);
  if (!r) return;
  // Covers Monday through Sunday, and stops at the term's last day.
  for (int d = monday; d < monday + 7 && d <= kTermDays; ++d)
    for (HourEntry& hour : r->Day(d).Hours) hour.Counts[f - 1] = 0;
}

void RecomputeTotals(Engine& e, int t, int d, int h) {
  TeacherType* r = e.Teacher(t);
  if (!r) return;
  // Each total's count byte becomes the sum of its members' paid-hour values, saturated at 255.
  // Totals are visited in number order, so a total that lists a lower-numbered total reads that
  // total's freshly stored count.
  for (int T = 1; T <= kPayDefs; ++T) {
    if (!e.IsTotal(T)) continue;
    int sum = 0;
    for (int m = 1; m <= kPayDefs; ++m)
      if (e.AddsTo(T, m)) sum += e.Puan.HourValuePuan(kPaidHours, *r, d, h, m);
    // Saturate rather than wrap: a wrapped total would show a small wrong number.
    r->Hour(d, h).Counts[T - 1] = static_cast<Byte>(sum > 255 ? 255 : sum);
  }
}

void SetHourAbsence(Engine& e, int t, int d, int h, int k) {
  TeacherType* r = e.Teacher(t);
  if (!r || !ValidKind(k)) return;
  HourEntry& hour = r->Hour(d, h);
  hour.Absence = static_cast<Byte>(k);
  // NoDeduction is stored as 0 or 1. The totals are refreshed before the recalculation, since
  // members' values depend on the hour's absence.
  hour.AbsencePaid = NoDeduction(e, k);
  RecomputeTotals(e, t, d, h);
  e.Calc.RecalculateFrom(t, d);
}

void ClearHourAbsence(Engine& e, int t, int d, int h) {
  TeacherType* r = e.Teacher(t);
  if (!r) return;
  HourEntry& hour = r->Hour(d, h);
  hour.Absence = 0;
  hour.AbsencePaid = 0;
  RecomputeTotals(e, t, d, h);
  e.Calc.RecalculateFrom(t, d);
}

void SetDayAbsence(Engine& e, int t, int d, int k) {
  TeacherType* r = e.Teacher(t);
  if (!r || !ValidKind(k)) return;
  r->Day(d).DayAbsence = static_cast<Byte>(k);
  for (HourEntry& hour : r->Day(d).Hours) {
    hour.Absence = static_cast<Byte>(k);
    hour.AbsencePaid = NoDeduction(e, k);
  }
  e.Calc.RecalculateFrom(t, d);
}

void ClearDayAbsence(Engine& e, int t, int d) {
  TeacherType* r = e.Teacher(t);
  if (!r) return;
  r->Day(d).DayAbsence = 0;
  for (HourEntry& hour : r->Day(d).Hours) {
    hour.Absence = 0;
    hour.AbsencePaid = 0;
  }
  // Each hour's totals are refreshed, because their members no longer carry the absence.
  for (int h = 1; h <= kDayHours; ++h) RecomputeTotals(e, t, d, h);
  e.Calc.RecalculateFrom(t, d);
}

bool SetDayHoliday(Engine& e, int t, int d, int k) {
  TeacherType* r = e.Teacher(t);
  // Kinds outside 1..255, and kinds not found, return false with nothing changed. Only the hours
  // the holiday marks in hr get the kind.
  const HolType* hol = (k >= 1 && k <= 255) ? e.io.Holidays.Find(k) : nullptr;
  if (!r || !hol) return false;
  r->Day(d).DayHoliday = static_cast<Byte>(k);
  for (int h = 1; h <= kDayHours; ++h)
    if (hol->hr[h - 1]) r->Hour(d, h).Holiday = static_cast<Byte>(k);
  e.Calc.RecalculateFrom(t, d);
  return true;
}

void ClearDayHoliday(Engine& e, int t, int d) {
  TeacherType* r = e.Teacher(t);
  if (!r) return;
  r->Day(d).DayHoliday = 0;
  for (HourEntry& hour : r->Day(d).Hours) {
    hour.Holiday = 0;
    hour.reserved34 = 0;
  }
  e.Calc.RecalculateFrom(t, d);
}

void LockDay(Engine& e, int t, int d, bool on) {
  TeacherType* r = e.Teacher(t);
  if (!r) return;
  for (int f = 1; f <= kPayDefs; ++f) {
    // Each value is taken before Lk changes. On a day that is already locked, definitions above 3
    // therefore store their current frozen values again. Values are clamped to 0..255 to fit one
    // byte.
    const int v = e.Puan.DayValuePuan(kPaidHours, *r, d, f);
    r->Locked(d, f) = static_cast<Byte>(v < 0 ? 0 : (v > 255 ? 255 : v));
  }
  r->Lk[d - 1] = on ? 1 : 0;
}

std::string HourText(Engine& e, int t, int d, int h, int f, int kind) {
  TeacherType* r = e.Teacher(t);
  if (!r) return {};
  const HourEntry& hour = r->Hour(d, h);
  std::u32string marker;
  if (hour.Absence != 0) {
    const std::string abbrev = ValidKind(hour.Absence) ? e.Opt().AbsenceKinds[hour.Absence - 1].Abbrev.Get() : "";
    // FirstChars counts characters, not bytes, so "{" plus at most six characters of the
    // abbreviation is kept. When the hour is also a holiday, only "{" and the first letter remain:
    // an abbreviation starting with "R" gives "{RT}".
    marker = FirstChars("{" + abbrev, 7) + U"}";
    if (hour.Holiday != 0) marker = marker.substr(0, 2) + U"T}";
  } else if (hour.Holiday != 0) {
    marker = U"{T}";
  }
  const std::string mark = U32ToUtf8(marker);
  const int v = e.Puan.HourValuePuan(kind, *r, d, h, f);
  // Definitions 5 and 8 never show a value. Definitions 1..4 show "X" instead of a number.
  if (v == 0 || f == 5 || f == 8) return mark;
  if (f <= 4) return "X" + mark;
  return std::to_string(v) + mark;
}

std::string DayAbsenceName(const Engine& e, int t, int d) {
  const TeacherType* r = e.Teacher(t);
  if (!r) return {};
  const int k = r->Day(d).DayAbsence;
  return ValidKind(k) ? e.Opt().AbsenceKinds[k - 1].Abbrev.Get() : std::string();
}

int CountDayAbsences(const Engine& e, int t, int month, int k) {
  const TeacherType* r = e.Teacher(t);
  if (!r || month < 0 || month > 12) return 0;
  int d1 = 1, d2 = kTermDays;
  // Month 0 means the whole term. Months 1..12 are mapped to the term days of that calendar month,
  // then clamped to 1..kTermDays by the loop below.
  if (month != 0) {
    const int year = MonthYear(e.io.EduYear(), month);
    const int first = MakeDate(year, static_cast<unsigned>(month), 1);
    d1 = DateToTermDay(e.io.TermBaseDate, first);
    d2 = d1 + DaysInMonthOf(first) - 1;
  }
  int n = 0;
  for (int d = d1 < 1 ? 1 : d1; d <= d2 && d <= kTermDays; ++d) {
    const int a = r->Day(d).DayAbsence;
    // A kind of 0 counts every day with any day absence; any other kind counts only days with
    // exactly that kind.
    if (k == 0 ? a != 0 : a == k) ++n;
  }
  return n;
}

}  // namespace dersova
