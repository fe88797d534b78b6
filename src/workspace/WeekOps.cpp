/*
 * Changes teachers' hour entries by day or by week and builds the week dialogs' choice lists. Each
 * command takes a teacher number, with 0 meaning all, and loops over what TeachersFor returns.
 * GiveHoliday adds the holiday record, saves the list, then marks the day on every teacher.
 */
#include "workspace/WeekOps.h"

#include "engine/Holidays.h"
#include "engine/Timesheet.h"

namespace dersova {

std::vector<int> TeachersFor(const Engine& e, int t) {
  std::vector<int> out;
  // An unknown teacher number yields an empty list, so the command does nothing.
  if (t != 0) {
    if (e.Teacher(t)) out.push_back(t);
    return out;
  }
  for (const auto& r : e.io.Teachers) out.push_back(r->No);
  return out;
}

namespace {

int LastHourHolding(const TeacherType& r, int day, int f) {
  // Scans from the last hour down, so the latest hour holding f is found; returns 0 when none
  // holds it.
  for (int h = kDayHours; h >= 1; --h)
    if (r.Hour(day, h).Counts[f - 1] != 0) return h;
  return 0;
}

int LastEmptyHour(const TeacherType& r, int day) {
  for (int h = kDayHours; h >= 1; --h)
    if (HourIsEmpty(r.Hour(day, h))) return h;
  return kDayHours;
}

}  // namespace

void GiveToDay(Engine& e, int t, int day, int f, int n) {
  const TeacherType* r = e.Teacher(t);
  if (!r || f < 1 || f > kPayDefs) return;
  const int holding = LastHourHolding(*r, day, f);
  if (n <= 0) {
    // Only that one hour is cleared; earlier hours holding f keep their counts.
    if (holding) SetHour(e, t, day, holding, f, 0);
    return;
  }
  SetHour(e, t, day, holding ? holding : LastEmptyHour(*r, day), f, n > 255 ? 255 : n);
}

std::array<int, 5> SpreadShares(int n) {
  std::array<int, 5> share{};
  n = n < 0 ? 0 : n > 255 ? 255 : n;
  // Passes in the order 1, 2, 0: Monday and Friday, Wednesday, Tuesday and Thursday.
  static const std::vector<int> kPasses[3] = {{0, 4}, {2}, {1, 3}};
  // Trace for n = 7: Monday and Friday (2), Wednesday (3), Tuesday and Thursday (5), then Monday
  // and Friday again (7), giving {2, 1, 1, 1, 2}.
  for (int given = 0, pass = 0; given < n; pass = (pass + 1) % 3)
    for (int wd : kPasses[pass]) {
      if (given == n) break;
      ++share[wd];
      ++given;
    }
  return share;
}

void SpreadOverWeek(Engine& e, int t, int day, int f, int n) {
  const TeacherType* r = e.Teacher(t);
  if (!r || f < 1 || f > kPayDefs) return;
  const int monday = MondayOf(day);
  // Clearing the week first makes a repeated spread replace the earlier one rather than add to it;
  // with n = 0 the week is only cleared.
  ClearDefinitionInWeek(e, t, monday, f);
  const auto share = SpreadShares(n);
  for (int i = 0; i < 5; ++i)
    if (share[i] > 0) SetHour(e, t, monday + i, LastEmptyHour(*r, monday + i), f, share[i]);
}

bool RepeatExtraHours(Engine& e, const LastExtraHours& last, int t, int day) {
  if (!last.Usable()) return false;
  if (last.week)
    SpreadOverWeek(e, t, day, last.f, last.n);
  else
    GiveToDay(e, t, day, last.f, last.n);
  return true;
}

namespace {

void Zero(HourEntry& h, int f) {
  if (f >= 1 && f <= kPayDefs) h.Counts[f - 1] = 0;
}

bool Switched(const OptionRecord& o, const std::vector<int>& listed, int f) {
  for (int x : listed)
    if (x == f) return o.PayDef(f).CopyWithWeek != 0;
  return false;
}

}  // namespace

void CopyWeek(Engine& e, int t, int s, int g, const std::vector<int>& listed) {
  const OptionRecord& o = e.Opt();
  // Both weeks' seven days must lie inside the term; otherwise nothing is copied.
  if (s < 1 || g < 1 || s + 6 > kTermDays || g + 6 > kTermDays) return;
  const bool lessons = Switched(o, listed, 1);
  const bool guidance = Switched(o, listed, 2);
  for (int no : TeachersFor(e, t)) {
    TeacherType& r = *e.Teacher(no);
    r.Week(WeekOf(g)) = r.Week(WeekOf(s));
    for (int i = 0; i < 7; ++i)
      for (int h = 1; h <= kDayHours; ++h) {
        const HourEntry& S = r.Hour(s + i, h);
        HourEntry& G = r.Hour(g + i, h);
        if (lessons) {
          // When lessons are copied, the source's definition 1 is the only count of this set left
          // in the target hour; Zero skips any number outside 1..kPayDefs.
          for (int f : {1, 3, 4, 6, 8, r.upl, r.hpl, r.spl}) Zero(G, f);
          G.Counts[0] = S.Counts[0];
        }
        if (guidance) {
          for (int f : {5, r.rpl, r.spl}) Zero(G, f);
          G.Counts[1] = S.Counts[1];
        }
        for (int f = 7; f <= kPayDefs; ++f)
          if (Switched(o, listed, f) && !o.PayDef(f).IsCalculated) G.Counts[f - 1] = S.Counts[f - 1];
      }
  }
}

void ClearWeek(Engine& e, int t, int monday) {
  OptionRecord& o = e.io.Options;
  // Clearing definition 1 sets definition 3's clear flag in the options themselves, so it stays
  // set after this call.
  if (o.PayDef(1).ClearWithWeek) o.PayDef(3).ClearWithWeek = 1;
  for (int no : TeachersFor(e, t))
    for (int f = 1; f <= kPayDefs; ++f)
      if (o.PayDef(f).ClearWithWeek && !o.PayDef(f).IsCalculated) ClearDefinitionInWeek(e, no, monday, f);
}

void LockDays(Engine& e, int t, int day, bool on) {
  for (int no : TeachersFor(e, t)) LockDay(e, no, day, on);
}

void SetWeekManual(Engine& e, int t, int week) {
  if (week < 1 || week > kTermWeeks) return;
  for (int no : TeachersFor(e, t)) e.Teacher(no)->ot[week - 1] = 0;
}

void SetWeekAutomatic(Engine& e, int t, int week) {
  if (week < 1 || week > kTermWeeks) return;
  for (int no : TeachersFor(e, t)) e.Teacher(no)->ot[week - 1] = 1;
}

HolidayOutcome GiveHoliday(Engine& e, const HolidayInput& in) {
  HolidayList& list = e.io.Holidays;
  HolType r;
  NewRecord(list, r);
  // A day entry carries the holiday number in one byte: a record above 255 could
  // never be marked on a timesheet, so it is not created.
  if (r.no == 0 || r.no > 255)
    return {0, "Tatil kaydı verilemedi: en fazla 255 tatil tanımlanabilir. Kullanılmayan tatilleri silin."};
  // The day is checked after a number was given but before AddRecord, so a refused day adds no
  // record.
  if (in.day < 1 || in.day > kTermDays) return {0, "Tatil günü dönem içinde değil."};
  r.ix = in.day;
  r.name.Set(in.name);
  for (int f = 0; f < kPayDefs; ++f) r.hl[f] = in.paid[f];
  // A full day marks every hour; a half day marks only the ticked ones.
  for (int h = 0; h < kDayHours; ++h) r.hr[h] = in.fullDay ? 1 : (in.hours[h] ? 1 : 0);
  r.mi = in.halfForManagers;
  r.sz = in.deduct;
  list.AddRecord(r);
  // The list is saved before the holiday is given to the teachers.
  e.io.SaveHolidays();
  THolidayObj(e).ApplyHolidayToAll(in.day, r.no);
  return {r.no, {}};
}

std::vector<int> ExtraHoursChoices(const OptionRecord& o) {
  std::vector<int> out;
  for (int f = 7; f <= kPayDefs; ++f)
    if (o.PayDef(f).IsLesson && o.PayDef(f).LongName.Get() != "Kullanıcı Tanımlı") out.push_back(f);
  return out;
}

namespace {
bool CopyableLesson(const OptionRecord& o, int f) { return o.PayDef(f).IsLesson && !o.PayDef(f).IsCalculated; }
}  // namespace

std::vector<int> CopyWeekChoices(Engine& e, int t, int s, int g) {
  std::vector<int> out;
  const auto rows = TeachersFor(e, t);
  for (int f = 1; f <= kPayDefs; ++f)
    if (CopyableLesson(e.Opt(), f) && e.Val.ListValue(0, 0, rows, s, s + 6, f) > 0 &&
        e.Val.ListValue(0, 0, rows, g, g + 6, f) == 0)
      out.push_back(f);
  return out;
}

std::vector<int> ClearWeekChoices(Engine& e, int t, int monday) {
  std::vector<int> out;
  const auto rows = TeachersFor(e, t);
  for (int f = 1; f <= kPayDefs; ++f)
    if (CopyableLesson(e.Opt(), f) && e.Val.ListValue(0, 0, rows, monday, monday + 6, f) > 0) out.push_back(f);
  return out;
}

std::vector<int> HolidayChoices(const OptionRecord& o) {
  std::vector<int> out;
  for (int f = 1; f <= kPayDefs; ++f)
    if (!o.PayDef(f).IsTotal && !o.PayDef(f).IsCalculated) out.push_back(f);
  return out;
}

// Example: target 15 gives source 8, and any target in the first week gives day 1.
int DefaultCopySource(int targetMonday) { return targetMonday > 7 ? targetMonday - 7 : 1; }
bool CanMoveSourceBack(int s) { return s > 7; }
bool CanMoveSourceForward(int s) { return s < 400; }

}  // namespace dersova
