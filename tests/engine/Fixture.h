#pragma once
// A term in memory (school year 2024, default options) with hand-built weeks.
// Week 1 is days 1..7 (Monday 26.08.2024 .. Sunday 01.09.2024), week 2 days 8..14.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/Timesheet.h"
#include "store/Calendar.h"
#include "store/OptionDefaults.h"

namespace dersova::test {

constexpr int kMon = 1, kTue = 2, kWed = 3, kThu = 4, kFri = 5, kSat = 6, kSun = 7;

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : io(std::filesystem::temp_directory_path() / "dersova-engine-test-unused"), e(io) {
    SetOptionDefaults(io.Options);
    io.TermBaseDate = TermBaseDateOf(2024);
    ProgType p;
    NewRecord(io.Progs, p);
    p.EduYear = 2024;
    p.Current = 1;
    io.Progs.AddRecord(p);
    io.CurrentProgNo = p.No;
    e.IgnorePeriods = true;
    e.RecalcWeeks = 1;
  }

  CalcSettings Settings() { return CalcSettings(io.Options); }

  int AddTeacher(int status = 1) {
    auto r = std::make_unique<TeacherType>();
    NewRecord(io.Teachers, *r);
    r->personel = static_cast<Byte>(status);
    return io.Teachers.AddOwned(std::move(r)).No;
  }
  TeacherType& T(int t) { return *io.Teachers.Find(t); }

  // Term day of weekday wd in week w.
  static int Day(int w, int wd) { return 7 * (w - 1) + wd; }

  void Lessons(int t, int d, int fromHour, int toHour, int f = 1) {
    for (int h = fromHour; h <= toHour; ++h) ASSERT_TRUE(SetHour(e, t, d, h, f, 1).changed);
  }
  // Lessons in hours 1..perDay on Monday..Friday of week w.
  void WeekOfLessons(int t, int w, int perDay) {
    for (int wd = kMon; wd <= kFri; ++wd) Lessons(t, Day(w, wd), 1, perDay);
  }

  int Count(int t, int d, int h, int f) { return T(t).Hour(d, h).Counts[f - 1]; }
  int DayCount(int t, int d, int f) {
    int n = 0;
    for (int h = 1; h <= kDayHours; ++h) n += Count(t, d, h, f);
    return n;
  }
  int WeekCount(int t, int w, int f) {
    int n = 0;
    for (int wd = kMon; wd <= kSun; ++wd) n += DayCount(t, Day(w, wd), f);
    return n;
  }
  // Hours of week w holding definition f, as "weekday:hour" pairs in scan order.
  std::vector<std::pair<int, int>> Where(int t, int w, int f) {
    std::vector<std::pair<int, int>> at;
    for (int wd = kMon; wd <= kSun; ++wd)
      for (int h = 1; h <= kDayHours; ++h)
        if (Count(t, Day(w, wd), h, f) != 0) at.emplace_back(wd, h);
    return at;
  }

  int AddHoliday(std::initializer_list<int> hours, std::initializer_list<int> paidDefs, bool half = false,
                 bool deductContract = false) {
    HolType h;
    NewRecord(io.Holidays, h);
    for (int x : hours) h.hr[x - 1] = 1;
    for (int f : paidDefs) h.hl[f - 1] = 1;
    h.mi = half ? 1 : 0;
    h.sz = deductContract ? 1 : 0;
    return io.Holidays.AddRecord(h).no;
  }

  // Every definition's period set to the term days first..last.
  void SetPeriods(int first, int last) {
    for (int f = 0; f < kPayDefs; ++f) {
      io.Options.PeriodStart[f] = TermDayToDate(io.TermBaseDate, first);
      io.Options.PeriodEnd[f] = TermDayToDate(io.TermBaseDate, last);
    }
  }

  TIOObj io;
  Engine e;
};

}  // namespace dersova::test
