/*
 * Converts between day numbers, calendar dates and dd.mm.yyyy text through std::chrono, and places
 * dates in school years and terms. Every conversion goes through kEpoch, so day 0 is 30.12.1899
 * and 1.1.1900 is day 2. Term helpers take their base from TermBaseDateOf and pass their sums
 * through ClampDayNumber.
 */
#include "store/Calendar.h"

#include <chrono>
#include <ctime>

#include "store/Text.h"

namespace dersova {

namespace chr = std::chrono;

namespace {
constexpr chr::sys_days kEpoch = chr::sys_days{chr::year{1899} / chr::December / 30};

chr::year_month_day YmdOf(int date) { return chr::year_month_day{kEpoch + chr::days{date}}; }
}  // namespace

int MakeDate(int year, unsigned month, unsigned day) {
  chr::sys_days d{chr::year{year} / chr::month{month} / chr::day{day}};
  return static_cast<int>((d - kEpoch).count());
}

bool IsCalendarDate(int year, unsigned month, unsigned day) {
  return (chr::year{year} / chr::month{month} / chr::day{day}).ok();
}

void SplitDate(int date, int& year, unsigned& month, unsigned& day) {
  auto ymd = YmdOf(date);
  year = static_cast<int>(ymd.year());
  month = static_cast<unsigned>(ymd.month());
  day = static_cast<unsigned>(ymd.day());
}

int TodayDate() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
  return MakeDate(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday));
}

int WeekdayOf(int date) {
  return static_cast<int>(chr::weekday{kEpoch + chr::days{date}}.iso_encoding());
}

int DaysInMonthOf(int date) {
  auto ymd = YmdOf(date);
  return static_cast<int>(static_cast<unsigned>(chr::year_month_day_last{ymd.year(), chr::month_day_last{ymd.month()}}.day()));
}

int SchoolYearOf(int date) {
  auto ymd = YmdOf(date);
  int y = static_cast<int>(ymd.year());
  // A month from September on belongs to the school year that starts that calendar year:
  // 15.03.2025 gives 2024, and 15.10.2025 gives 2025.
  return static_cast<unsigned>(ymd.month()) >= 9 ? y : y - 1;
}

std::string DayToDate(int date) {
  int y;
  unsigned m, d;
  SplitDate(date, y, m, d);
  return ZeroPad(d, 2) + "." + ZeroPad(m, 2) + "." + ZeroPad(y, 4);
}

bool ValidDateText(std::string_view t) {
  if (t.empty()) return true;
  if (t.size() != 10) return false;
  // Positions 2 and 5 are not checked, so any separator character passes here.
  for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (t[i] < '0' || t[i] > '9') return false;
  return true;
}

int DateToDay(std::string_view t) {
  if (t.size() != 10 || !ValidDateText(t)) return 0;
  auto num = [&](int from, int len) {
    int v = 0;
    for (int i = from; i < from + len; ++i) v = v * 10 + (t[i] - '0');
    return v;
  };
  int d = num(0, 2), m = num(3, 2), y = num(6, 4);
  // Text that has the right shape but names an impossible date, such as 31.02.2024 or year 0000,
  // gives 0.
  if (y < 1 || !IsCalendarDate(y, static_cast<unsigned>(m), static_cast<unsigned>(d))) return 0;
  return MakeDate(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
}

std::string EduYearText(int eduYear) { return std::to_string(eduYear) + " - " + std::to_string(eduYear + 1); }

int MonthYear(int eduYear, int month) {
  // March of 2024 - 2025 falls in 2025 and October in 2024; a month outside 1..12 gives 0.
  if (month >= 1 && month <= 8) return eduYear + 1;
  if (month >= 9 && month <= 12) return eduYear;
  return 0;
}

int TermBaseDateOf(int eduYear) {
  int sep1 = MakeDate(eduYear, 9, 1);
  // Steps back to the Monday on or before 1 September: in 2024, 1 September is a Sunday (7), so
  // the base is 26.08.2024.
  return sep1 - (WeekdayOf(sep1) - 1);
}

int WeekdayOfTermDay(int base, int d) { return WeekdayOf(TermDayToDate(base, d)); }

// Term day 1 is a Monday, so day 10, a Wednesday (3), gives 8.
int MondayOfTermDay(int base, int d) { return d - WeekdayOfTermDay(base, d) + 1; }

int WeeksBetween(int a, int b) {
  // k counts the days from the Monday of the second date's week to the first date, and (k + 1) / 7
  // is rounded up. A Wednesday and the Monday five days later give k = 7 and so 2 weeks.
  const long long k = static_cast<long long>(a) - b + WeekdayOf(b) - 1;
  return ClampDayNumber((k + 1) / 7 + ((k + 1) % 7 != 0 ? 1 : 0));
}

bool InTerm(int base, int date) { return TermDayToDate(base, 1) <= date && date <= TermDayToDate(base, 400); }

}  // namespace dersova
