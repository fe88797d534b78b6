#pragma once
// The report evaluator: hours of a teacher, a day range and a pay definition, of
// a chosen kind. Mode 1 honours locked days and the definitions' periods.
#include <string>
#include <vector>

#include "engine/EngineCore.h"

namespace dersova {

// Hour kinds of both evaluators.
enum HourKind : int {
  kPaidHours = 0,       // count times the absence and holiday factors
  kRawHours = 1,        // count as entered
  kLostToAbsence = 2,   // lessons lost to absence kinds 2..12
  kLostToDevamsiz = 3,  // lessons lost to kind 1 "Devamsız"
  kLostToHoliday = 4,   // lessons on holiday hours
};

class TValObj {
 public:
  explicit TValObj(EngineCore& core) : c_(core) {}

  int HourValue(int mode, int kind, int t, int d, int h, int f) const;
  int DayValue(int mode, int kind, int t, int d, int f);
  int DefValue(int mode, int kind, int t, int d, int f);
  long long RangeValue(int mode, int kind, int t, int d1, int d2, int f);
  long long ListValue(int mode, int kind, const std::vector<int>& rows, int d1, int d2, int f);
  std::string RangeText(int mode, int kind, int t, int d1, int d2, int f);
  std::string ListText(int mode, int kind, const std::vector<int>& rows, int d1, int d2, int f);
  std::string LessonGuidanceText(int t, int monday) const;

  // The same on a teacher record the caller already holds.
  int HourValue(int kind, const TeacherType& t, int d, int h, int f) const;
  int DayValue(int mode, int kind, const TeacherType& t, int d, int f);
  int DefValue(int mode, int kind, const TeacherType& t, int d, int f);

 private:
  int HourSum(int kind, const TeacherType& t, int d, int f) const;
  EngineCore& c_;
};

// The kinds 1..4 of an hour, shared by both evaluators.
int PlainKindValue(const EngineCore& c, int kind, const HourEntry& h, int f);

}  // namespace dersova
