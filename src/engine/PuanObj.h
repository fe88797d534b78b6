#pragma once
// The timesheet evaluator: what the workspace and the timesheet views show.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/ValObj.h"

namespace dersova {

// Every definition's DefDayValue of one teacher over a run of days.
struct DefDayTable {
  int first = 1, last = 0;  // days, inside the term
  std::vector<std::array<int, kPayDefs>> days;  // [d - first][f - 1]
  int Value(int d, int f) const { return days[d - first][f - 1]; }
  // RangeValuePuan over the table's days.
  long long Sum(int f) const;
};

class TPuanObj {
 public:
  TPuanObj(EngineCore& core, TValObj& val) : c_(core), val_(val) {}

  int HourValuePuan(int kind, int t, int d, int h, int f);
  int DayValuePuan(int kind, int t, int d, int f);
  int DefDayValue(int kind, int t, int d, int f);
  long long WeekValue(int t, int monday, int f);
  long long RangeValuePuan(int kind, int t, int d1, int d2, int f);
  long long MonthValue(int kind, int t, int f);
  long long MonthExtraTotal(int kind, int t);
  long long ListRangeValue(int kind, const std::vector<int>& rows, int d1, int d2, int f);
  // DefDayValue of every definition of t over d1..d2 (clamped to the term as
  // RangeValuePuan clamps), from one pass over the hours: the views ask for all
  // thirty definitions of the same days, and an hour holds counts of only a few.
  DefDayTable DefDayValues(int kind, const TeacherType& t, int d1, int d2);
  int UnpaidDay(int t, int d, int f);
  // "Fazla" and "Eksik" texts of the week of day d.
  std::pair<std::string, std::string> BalanceTexts(int t, int d) const;

  int HourValuePuan(int kind, const TeacherType& t, int d, int h, int f);
  int DayValuePuan(int kind, const TeacherType& t, int d, int f);
  int DefDayValue(int kind, const TeacherType& t, int d, int f);

 private:
  int HourSum(int kind, const TeacherType& t, int d, int f);
  int UnpaidDay(const TeacherType& t, int d, int f, int depth);
  EngineCore& c_;
  TValObj& val_;
};

}  // namespace dersova
