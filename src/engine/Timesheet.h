#pragma once
// Primitive operations on one teacher's timesheet grid, by teacher number t,
// day d (1..420), hour h (1..18) and definition f (1..30). An unknown teacher
// number changes nothing and reads as empty.
#include <string>

#include "engine/Engine.h"

namespace dersova {

bool IsEmptyHour(const Engine& e, int t, int d, int h);

struct SetHourResult {
  bool changed = false;          // false: the entry was refused, nothing changed
  bool lessonRemoved = false;    // clearing removed a lesson (definition 1)
  bool guidanceRemoved = false;  // clearing removed a guidance lesson (definition 2)
};
// The cell entry of every typing command; n = 0 clears the hour.
SetHourResult SetHour(Engine& e, int t, int d, int h, int f, int n);

void ClearDefinitionInWeek(Engine& e, int t, int monday, int f);
void RecomputeTotals(Engine& e, int t, int d, int h);

// Absences of kind k (1..12) and holidays; each ends with the recalculation
// from that day's week on. Kinds outside 1..12 are refused.
void SetHourAbsence(Engine& e, int t, int d, int h, int k);
void ClearHourAbsence(Engine& e, int t, int d, int h);
void SetDayAbsence(Engine& e, int t, int d, int k);
void ClearDayAbsence(Engine& e, int t, int d);
// Refused (false) for a number that names no holiday record or does not fit the
// one-byte mark (above 255): a cut number would name another holiday.
bool SetDayHoliday(Engine& e, int t, int d, int k);
void ClearDayHoliday(Engine& e, int t, int d);

// Freezes (on) or thaws the day's values of every definition.
void LockDay(Engine& e, int t, int d, bool on);

std::string HourText(Engine& e, int t, int d, int h, int f, int kind);
std::string DayAbsenceName(const Engine& e, int t, int d);
// Days with absence kind k (0: any) in calendar month 1..12 of the term (0: the whole term).
int CountDayAbsences(const Engine& e, int t, int month, int k);

}  // namespace dersova
