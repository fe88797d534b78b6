#include "engine/Holidays.h"

#include <cstring>
#include <vector>

#include "engine/Timesheet.h"
#include "store/TermCalendar.h"

namespace dersova {

bool THolidayObj::ApplyHolidayToAll(int day, int k) {
  if (k < 1 || k > 255 || !e_.io.Holidays.Find(k)) return false;
  for (const auto& t : e_.io.Teachers) SetDayHoliday(e_, t->No, day, k);
  return true;
}

int THolidayObj::RemoveHolidayFromAll(int day, int del) {
  const int k = HolidayKindOfDay(e_.io.Teachers, day);
  for (const auto& t : e_.io.Teachers) ClearDayHoliday(e_, t->No, day);
  if (del > 0 && k != 0) e_.io.Holidays.DeleteRecord(k);
  return k;
}

void THolidayObj::FillMissingHolidays(int firstDay, int lastDay) {
  if (firstDay < 1) firstDay = 1;
  if (lastDay > kTermDays) lastDay = kTermDays;
  if (lastDay < firstDay) return;
  // The first marked teacher of a day stays the first while others are filled in. The
  // marks are read teacher by teacher (HolidayKindOfDay's answer for every day at once):
  // a day nobody marked is read in every record, and one record's days lie together.
  const size_t days = static_cast<size_t>(lastDay - firstDay + 1);
  std::vector<int> given(days);
  size_t open = days;
  for (const auto& t : e_.io.Teachers) {
    if (open == 0) break;
    for (size_t i = 0; i < days; ++i)
      if (given[i] == 0 && (given[i] = t->Day(firstDay + static_cast<int>(i)).DayHoliday) != 0) --open;
  }
  if (open == days) return;  // no day of the range is a holiday
  for (const auto& t : e_.io.Teachers)
    for (int d = firstDay; d <= lastDay; ++d)
      if (given[d - firstDay] != 0 && t->Day(d).DayHoliday == 0) SetDayHoliday(e_, t->No, d, given[d - firstDay]);
}

int THolidayObj::ConvertOldHolidays() {
  TIOObj& io = e_.io;
  if (!io.Holidays.Empty()) return 0;
  const TeacherType* first = nullptr;
  for (const auto& t : io.Teachers) {
    for (const DayEntry& day : t->Dy)
      if (day.DayHoliday != 0) {
        first = t.get();
        break;
      }
    if (first) break;
  }
  if (!first) return 0;
  // Only the first marked teacher's days are read; copy them before they change.
  std::vector<DayEntry> days(first->Dy, first->Dy + kTermDays);
  int converted = 0;
  for (int d = 1; d <= kTermDays; ++d) {
    const int kind = days[d - 1].DayHoliday;
    if (kind == 0) continue;
    HolType rec;
    NewRecord(io.Holidays, rec);
    // A number the one-byte mark cannot hold would be cut into another holiday:
    // such a day keeps its old mark.
    if (rec.no < 1 || rec.no > 255) continue;
    rec.ix = d;
    if (kind <= kHolidayKinds) std::memcpy(rec.hl, io.Options.HolidayKinds[kind - 1].Paid, sizeof rec.hl);
    else std::memset(rec.hl, 1, sizeof rec.hl);  // no kind to copy: keep paid, as the mark counted before
    for (int h = 1; h <= kDayHours; ++h) rec.hr[h - 1] = days[d - 1].Hours[h - 1].Holiday != 0 ? 1 : 0;
    rec.mi = 0;
    rec.sz = 0;
    io.Holidays.AddRecord(rec);
    RemoveHolidayFromAll(d, 0);
    ApplyHolidayToAll(d, rec.no);
    ++converted;
  }
  if (converted > 0) io.SaveAll();
  return converted;
}

}  // namespace dersova
