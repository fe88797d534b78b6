#pragma once
// The weekly calculation: shares one week's lessons into salary-paid and paid
// hours, adds guidance, planning and social-club hours, and carries what could
// not be placed (or must be taken away) to the next week as the balance.
#include <array>

#include "engine/Settings.h"
#include "engine/ValObj.h"

namespace dersova {

class TCalculator {
 public:
  TCalculator(EngineCore& core, TValObj& val) : c_(core), val_(val) {}

  void CalculateWeek(int t, int d);
  // The same on a record the caller holds: the month's check calculates copies, so that
  // it can compare them with what is stored without changing a stored record.
  void CalculateWeekOn(TeacherType& t, int d) {
    if (d >= 1 && d <= kTermDays) CalculateWeek(t, d);
  }
  void RecalculateFrom(int t, int d);
  void RecalculateAll(int d);

  // The last calculation's figures, kept for callers that show or check them.
  int Teacher = 0;
  int Monday = 0;
  int Week = 0;
  int GuidanceTarget = 0;
  int PaidTarget = 0;
  int PlanningTarget = 0;
  int ClubTarget = 0;
  int WeekLessons = 0;
  int Base = 0;
  int SalaryHours = 0;
  int Divisor = 0;
  int CurPaid = 0, CurPlanning = 0, CurGuidance = 0;
  int CurClub = 0;
  int PaidDef = 0, GuidanceDef = 0, PlanningDef = 0, ClubDef = 0;

  // A teacher's receiving definition for calculated definition c (4, 5, 6 or 8).
  // Anything but c itself or a calculated definition 21..29 gives c, so that a
  // damaged number or a definition since turned into an entry field never has
  // its typed hours wiped by the reset of the week.
  static int Receiver(const OptionRecord& o, int stored, int c);
  // Upper bound of a week's paid lesson hours ("En Fazla Ücret"): the week's own, or by status.
  static int PaidCap(const TeacherType& t, const WeekEntry& we) {
    return we.MaxPaid != 0 ? we.MaxPaid : (t.personel == 1 ? 15 : 30);
  }

 private:
  void CalculateWeek(TeacherType& t, int d);
  void ResetCalculatedHours();
  int ReaderHour(int d, int h, int def) const;
  int ReaderDay(int d, int def) const;
  // Hour h of day d's share of the day's placed hours (the four receiving definitions).
  int PlacedHour(int d, int h) const;
  template <size_t N>
  void SortDays(std::array<int, N>& order) const;
  // Changes hour h of unlocked day d and keeps the day's placed hours up to date.
  template <class Change>
  void ChangeHour(int d, int h, Change change);

  int Day(int weekday) const { return Monday + weekday - 1; }
  bool Locked(int d) const { return t_->Lk[d - 1] != 0; }
  int HolidayLesson(int d, int h, int f) const { return c_.HolidayFactor(*t_, d, h, f).factor; }

  bool PaidUsable(int d, int h) const;
  bool PlanningUsable(int d, int h) const;
  bool GuidanceUsable(int d, int h) const;
  bool ClubUsable(int d, int h) const;
  using Usable = bool (TCalculator::*)(int, int) const;
  int FillDay(int d, int want, Usable usable, int def);

  int PaidPlacer(int n);
  int PlanningPlacer(int n);
  int GuidancePlacer(int n);
  int ClubPlacer(int n);
  bool RemoveOne(int def);

  EngineCore& c_;
  TValObj& val_;
  TeacherType* t_ = nullptr;
  std::array<int, 8> dayBase_{};  // planning base per weekday 1..7
  // Placed hours per weekday 1..7, kept as hours are placed and taken away: SortDays
  // runs for every hour placed, and counting the days again each time was most of the week.
  std::array<int, 8> placed_{};
};

}  // namespace dersova
