#pragma once
// What every part of the timesheet engine shares: the open term's store, the
// engine switches, and the per-hour factors both evaluators and the weekly
// calculation are built on. Days 1..420, hours 1..18, definitions 1..30.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "store/TermStore.h"

namespace dersova {

// Term day 1 is always a Monday, so weekdays follow from the index alone.
inline int DayWeekday(int d) { return (d - 1) % 7 + 1; }
inline int MondayOf(int d) { return d - DayWeekday(d) + 1; }
inline int WeekOf(int d) { return (d - 1) / 7 + 1; }

// The thirty counts of an hour as four words (the last two bytes of the fourth are
// Absence and reserved31, not counts): the evaluators read whole schools of hours.
inline void HourCountWords(const HourEntry& e, std::uint64_t w[4]) {
  static_assert(offsetof(HourEntry, Counts) == 0 && sizeof(HourEntry) >= 32);
  std::memcpy(w, &e, 32);
}
constexpr std::uint64_t kLastCountsMask = 0x0000FFFFFFFFFFFFull;  // counts 25..30 of the fourth word

inline bool HourIsEmpty(const HourEntry& e) {
  std::uint64_t w[4];
  HourCountWords(e, w);
  return (w[0] | w[1] | w[2] | (w[3] & kLastCountsMask)) == 0;
}

// Paid value of an hour by the holiday rules, with the half-day mark.
struct HolidayResult {
  int factor;
  bool half;
};

class EngineCore {
 public:
  explicit EngineCore(TIOObj& store) : io(store) {}
  EngineCore(const EngineCore&) = delete;
  EngineCore& operator=(const EngineCore&) = delete;

  TIOObj& io;
  // Evaluations ignore the definitions' periods while set (the workspace sets it).
  bool IgnorePeriods = false;
  // Weeks that a recalculation from a day covers; 0 until a display period is known.
  int RecalcWeeks = 0;

  TeacherType* Teacher(int t) { return io.Teachers.Find(t); }
  const TeacherType* Teacher(int t) const { return io.Teachers.Find(t); }
  const OptionRecord& Opt() const { return io.Options; }
  const PayDefEntry& Def(int f) const { return io.Options.PayDefs[f - 1]; }
  bool IsTotal(int f) const { return Def(f).IsTotal != 0; }
  bool IsCalculated(int f) const { return Def(f).IsCalculated != 0; }
  // Whether m adds to total T. A total never does, itself included: its hour
  // count is derived from other hours (a definition turned into a total keeps its
  // own mark and its place in other totals), and adding it would count those
  // hours again, more at every recomputation.
  bool AddsTo(int T, int m) const { return Def(T).Members[m - 1] != 0 && !IsTotal(m); }
  // Report weekday 1..7 of f, 0 for none. A damaged byte outside 1..7 counts as
  // none, so the week's hours are never lost to a weekday that does not exist.
  int SumDayOf(int f) const {
    const int s = Def(f).SumDay;
    return (s >= 1 && s <= 7) ? s : 0;
  }

  // 1 without an absence, else whether the absence leaves the hour paid.
  static int AbsenceFactor(const HourEntry& h) { return h.Absence == 0 ? 1 : (h.AbsencePaid != 0 ? 1 : 0); }

  // The holiday record a mark names, or nullptr for no mark and for a number
  // whose record no longer exists (such a mark counts as no holiday).
  const HolType* HolidayOf(int k) const { return k == 0 ? nullptr : io.Holidays.Find(k); }
  // Whether an hour's mark is a holiday in effect: a holiday record, or in old
  // data without holiday records the holiday kind number itself.
  bool CarriesHoliday(const HourEntry& h) const {
    return h.Holiday != 0 && (io.Holidays.Empty() || io.Holidays.Find(h.Holiday) != nullptr);
  }

  // Report evaluator's holiday factor of definition f in hour h of day d.
  HolidayResult HolidayFactor(const TeacherType& t, int d, int h, int f) const;
  // Timesheet evaluator's holiday factor (the holiday kind's per-definition switch).
  int KindHolidayFactor(const HourEntry& h, int f) const;

  // Period of f as term day indexes; a total's period is widened to its members'
  // and written back into the options.
  void DefinitionPeriod(int f, int& first, int& last);
  bool InPeriod(int f, int d) {
    int a, b;
    DefinitionPeriod(f, a, b);
    return a <= d && d <= b;
  }
  // Timesheet evaluator's period factor of f on day d.
  int PeriodFactor(int d, int f);
};

// The month read as it will be paid (periods applied; ignored for a book of another
// month), whatever the window that opened the reader left set; the switch is put back after.
class PeriodsApplied {
 public:
  PeriodsApplied(EngineCore& e, bool ignore = false) : e_(e), saved_(e.IgnorePeriods) { e.IgnorePeriods = ignore; }
  ~PeriodsApplied() { e_.IgnorePeriods = saved_; }
  PeriodsApplied(const PeriodsApplied&) = delete;
  PeriodsApplied& operator=(const PeriodsApplied&) = delete;

 private:
  EngineCore& e_;
  bool saved_;
};

}  // namespace dersova
