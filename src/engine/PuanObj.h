#pragma once
// The timesheet evaluator: what the workspace and the timesheet views show.
#include <string>
#include <utility>
#include <vector>

#include "engine/ValObj.h"

namespace dersova {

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
