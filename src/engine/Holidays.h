#pragma once
// Holidays for the whole school: giving, removing and completing a holiday on
// every teacher's timesheet, and the one-time conversion of old holiday marks.
#include "engine/Engine.h"

namespace dersova {

class THolidayObj {
 public:
  explicit THolidayObj(Engine& e) : e_(e) {}

  // False when the number names no holiday record or does not fit the mark.
  bool ApplyHolidayToAll(int day, int k);
  // Clears the day's holiday for every teacher; with del > 0 the holiday record
  // the first marked teacher carried is deleted too. Returns that number (0: none).
  int RemoveHolidayFromAll(int day, int del);
  void FillMissingHolidays(int firstDay, int lastDay);
  // Old data kept the holiday kind in the day entries and had no holiday
  // records: gives each such day a record. Saves the term when anything changed.
  // Returns the number of days converted.
  int ConvertOldHolidays();

 private:
  Engine& e_;
};

}  // namespace dersova
