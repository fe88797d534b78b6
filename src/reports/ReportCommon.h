#pragma once
// What the workbooks share: calendar texts, the day mark, and the engine state a
// report evaluates in.
#include <string>

#include "engine/Engine.h"

namespace dersova {

std::string MonthName(int month);  // "Ocak".."Aralık"
// The abbreviation of the absence kind recorded for teacher t's whole day d, or "".
std::string DayMark(const EngineCore& e, const TeacherType& t, int d);
// Budget year of the current month: the year of its first start day + 8 days; 0 without a month.
int BudgetYear(const TIOObj& io);
std::string CurrentMonthName(const TIOObj& io);
// Calendar date of a term day.
int DateOfTermDay(const TIOObj& io, int d);

}  // namespace dersova
