#include "engine/Calculator.h"

#include <utility>

namespace dersova {

namespace {

// A day combo value as an offset from Monday; a damaged value falls back to
// Monday rather than reaching into another week.
int DayOffset(int v) { return (v >= 0 && v <= 6) ? v : 0; }

constexpr long long kBalanceLimit = 1000000000;

}  // namespace

int TCalculator::Receiver(const OptionRecord& o, int stored, int c) {
  if (stored == c) return c;
  if (stored >= 21 && stored <= 29 && o.PayDefs[stored - 1].IsCalculated) return stored;
  return c;
}

void TCalculator::RecalculateFrom(int t, int d) {
  TeacherType* r = c_.Teacher(t);
  if (!r) return;
  for (int i = 0; i < c_.RecalcWeeks; ++i) {
    const int day = d + 7 * i;
    if (day < 1 || day > kTermDays) break;
    CalculateWeek(*r, day);
  }
}

void TCalculator::RecalculateAll(int d) {
  for (const auto& r : c_.io.Teachers) RecalculateFrom(r->No, d);
}

void TCalculator::CalculateWeek(int t, int d) {
  TeacherType* r = c_.Teacher(t);
  if (r && d >= 1 && d <= kTermDays) CalculateWeek(*r, d);
}

void TCalculator::ResetCalculatedHours() {
  std::array<int, 17> cleared{PaidDef, ClubDef, PlanningDef, GuidanceDef, 4, 5, 6, 8};
  size_t n = 8;
  for (int f = 21; f <= 29; ++f)
    if (c_.IsCalculated(f)) cleared[n++] = f;
  for (int wd = 1; wd <= 7; ++wd) {
    const int d = Day(wd);
    if (Locked(d)) continue;
    for (HourEntry& e : t_->Day(d).Hours) {
      for (size_t i = 0; i < n; ++i) e.Counts[cleared[i] - 1] = 0;
      // Every lesson is salary-paid again before the week is shared out.
      e.Counts[2] = e.Counts[0] != 0 ? 1 : 0;
    }
  }
}

int TCalculator::ReaderHour(int d, int h, int def) const {
  const HourEntry& e = t_->Hour(d, h);
  const int af = EngineCore::AbsenceFactor(e);
  if (af == 0) return 0;
  if (!c_.IsTotal(def)) {
    const int n = e.Counts[def - 1];
    return n == 0 ? 0 : n * c_.KindHolidayFactor(e, def);
  }
  const PayDefEntry& pd = c_.Def(def);
  const bool own = t_->us_tp != 0;
  if (!own && !pd.Enabled) return 0;
  int sum = 0;
  for (int m = 1; m <= kPayDefs; ++m)
    if (e.Counts[m - 1] != 0 && (own ? t_->Top(def, m) : pd.Members[m - 1]))
      sum += e.Counts[m - 1] * c_.KindHolidayFactor(e, m);
  return sum;
}

int TCalculator::ReaderDay(int d, int def) const {
  // A locked day's frozen value of a definition reported on one weekday is the
  // whole week (that weekday) or 0 (the others), not the day's own hours; the
  // calculation never changes a locked day, so its own hours are still in the grid.
  if (Locked(d) && c_.SumDayOf(def) == 0) return t_->Locked(d, def);
  int sum = 0;
  for (int h = 1; h <= kDayHours; ++h) sum += ReaderHour(d, h, def);
  return sum;
}

int TCalculator::PlacedHour(int d, int h) const {
  return ReaderHour(d, h, PaidDef) + ReaderHour(d, h, PlanningDef) + ReaderHour(d, h, GuidanceDef) +
         ReaderHour(d, h, ClubDef);
}

// An unlocked day's placed hours are the sum of its hours' shares, so the change of one
// hour changes the day by that hour's difference (a locked day is never changed).
template <class Change>
void TCalculator::ChangeHour(int d, int h, Change change) {
  const int before = PlacedHour(d, h);
  change(t_->Hour(d, h));
  placed_[d - Monday + 1] += PlacedHour(d, h) - before;
}

// Days with fewer placed hours move to the front, by exchanges of entries i < j.
template <size_t N>
void TCalculator::SortDays(std::array<int, N>& order) const {
  std::array<int, N> placed;
  for (size_t i = 0; i < N; ++i) placed[i] = placed_[order[i]];
  for (size_t i = 0; i + 1 < N; ++i)
    for (size_t j = i + 1; j < N; ++j)
      if (placed[j] < placed[i]) {
        std::swap(order[i], order[j]);
        std::swap(placed[i], placed[j]);
      }
}

bool TCalculator::PaidUsable(int d, int h) const {
  const HourEntry& e = t_->Hour(d, h);
  return e.Counts[0] != 0 && e.Counts[2] != 0 && EngineCore::AbsenceFactor(e) == 1 && HolidayLesson(d, h, 1) == 1;
}

bool TCalculator::PlanningUsable(int d, int h) const {
  const HourEntry& e = t_->Hour(d, h);
  return dayBase_[DayWeekday(d)] > 0 && HourIsEmpty(e) && EngineCore::AbsenceFactor(e) == 1 &&
         HolidayLesson(d, h, 1) == 1;
}

bool TCalculator::GuidanceUsable(int d, int h) const {
  const HourEntry& e = t_->Hour(d, h);
  return HourIsEmpty(e) && EngineCore::AbsenceFactor(e) == 1 && HolidayLesson(d, h, 2) == 1;
}

bool TCalculator::ClubUsable(int d, int h) const {
  const HourEntry& e = t_->Hour(d, h);
  if (!HourIsEmpty(e)) return false;
  CalcSettings s(c_.io.Options);
  if (s.ClubKeepOnReport() && EngineCore::AbsenceFactor(e) != 1) return false;
  if (s.ClubKeepOnHoliday() && HolidayLesson(d, h, 1) != 1) return false;
  if (s.ClubNotOnEmptyDay()) {
    int raw = 0;
    for (const HourEntry& x : t_->Day(d).Hours) raw += x.Counts[0] + x.Counts[1];
    if (raw == 0) return false;
  }
  return true;
}

// Places up to want hours on day d, trying hours 18 down to 1; returns how many.
int TCalculator::FillDay(int d, int want, Usable usable, int def) {
  if (want <= 0 || Locked(d)) return 0;
  int placed = 0;
  for (int h = kDayHours; h >= 1 && placed < want; --h)
    if ((this->*usable)(d, h)) {
      const bool paid = usable == &TCalculator::PaidUsable;
      ChangeHour(d, h, [&](HourEntry& e) {
        if (paid) e.Counts[2] = 0;  // no longer salary-paid
        e.Counts[def - 1] = 1;
      });
      ++placed;
    }
  return placed;
}

int TCalculator::PaidPlacer(int n) {
  int placed = 0;
  const bool lastDays = CalcSettings(c_.io.Options).Distribution() == kGatherOnLastDays;
  for (int i = 0; i < n; ++i) {
    std::array<int, 5> order{5, 4, 3, 2, 1};
    if (!lastDays) {
      order = {1, 5, 3, 2, 4};
      SortDays(order);
    }
    bool done = false;
    for (int wd : order)
      if (FillDay(Day(wd), 1, &TCalculator::PaidUsable, PaidDef) == 1) {
        done = true;
        break;
      }
    if (!done) break;  // nothing changed, so no later hour finds a place either
    ++placed;
  }
  return n - placed;
}

int TCalculator::PlanningPlacer(int n) {
  int placed = 0;
  const CalcSettings s(c_.io.Options);
  if (s.Distribution() == kGatherOnLastDays || s.PlanningOnFriday()) {
    // The k-th hour goes where the running base first reaches 10k (but not 20k).
    for (int k = 1; k <= n; ++k) {
      int sum = 0;
      for (int wd = 1; wd <= 7; ++wd) {
        sum += dayBase_[wd];
        if (sum / (10 * k) == 1 && FillDay(Day(wd), 1, &TCalculator::PlanningUsable, PlanningDef) == 1) {
          ++placed;
          break;
        }
      }
    }
    return n - placed;
  }
  for (int i = 0; i < n; ++i) {
    std::array<int, 7> order{1, 5, 3, 2, 4, 6, 7};
    SortDays(order);
    bool done = false;
    for (int wd : order)
      if (FillDay(Day(wd), 1, &TCalculator::PlanningUsable, PlanningDef) == 1) {
        done = true;
        break;
      }
    if (!done) break;
    ++placed;
  }
  return n - placed;
}

int TCalculator::GuidancePlacer(int n) {
  if (n <= 0) return n;
  const CalcSettings s(c_.io.Options);
  const int day1 = 1 + DayOffset(s.GuidanceDay1()), day2 = 1 + DayOffset(s.GuidanceDay2());
  int first = day1;
  if (s.GuidanceOnLessonDay()) {
    first = 1;
    for (int wd = 1; wd <= 7; ++wd)
      for (const HourEntry& e : t_->Day(Day(wd)).Hours)
        if (e.Counts[1] != 0) first = wd;
  }
  const auto fill = [&](int wd, int want) { return FillDay(Day(wd), want, &TCalculator::GuidanceUsable, GuidanceDef); };
  int placed = 0;
  if (s.GuidanceShape() == kShapeOnePlusOne && n > 1) {
    placed += fill(first, n - 1);
    const int second = s.GuidanceOnLessonDay() ? (day1 == first ? day2 : day1) : day2;
    placed += fill(second, 1);
  } else {
    placed += fill(first, n);
  }
  // Hours still missing: Friday down to Monday, hours 1 up to 18.
  for (int wd = 5; wd >= 1 && placed < n; --wd) {
    const int d = Day(wd);
    if (Locked(d)) continue;
    for (int h = 1; h <= kDayHours && placed < n; ++h)
      if (GuidanceUsable(d, h)) {
        ChangeHour(d, h, [&](HourEntry& e) { e.Counts[GuidanceDef - 1] = 1; });
        ++placed;
      }
  }
  return n - placed;
}

int TCalculator::ClubPlacer(int n) {
  if (n <= 0) return n;
  const CalcSettings s(c_.io.Options);
  const int first = 1 + DayOffset(s.ClubDay1()), second = 1 + DayOffset(s.ClubDay2());
  const auto fill = [&](int wd, int want) { return FillDay(Day(wd), want, &TCalculator::ClubUsable, ClubDef); };
  int placed = 0;
  if (s.ClubShape() == kShapeOnePlusOne && n > 1) {
    placed += fill(first, n - 1);
    placed += fill(second, 1);
  } else {
    placed += fill(first, n);
  }
  if (placed < n) {
    std::array<int, 5> order{1, 5, 3, 2, 4};
    SortDays(order);
    for (int wd : order) {
      if (placed >= n) break;
      placed += fill(wd, n - placed);
    }
  }
  return n - placed;
}

bool TCalculator::RemoveOne(int def) {
  for (int wd = 1; wd <= 7; ++wd) {
    const int d = Day(wd);
    if (Locked(d)) continue;
    for (int h = 1; h <= kDayHours; ++h)
      if (t_->Hour(d, h).Counts[def - 1] != 0) {
        ChangeHour(d, h, [&](HourEntry& e) {
          e.Counts[def - 1] = 0;
          if (def == PaidDef) e.Counts[2] = 0;
        });
        return true;
      }
  }
  return false;
}

void TCalculator::CalculateWeek(TeacherType& t, int d) {
  t_ = &t;
  OptionRecord& o = c_.io.Options;
  const CalcSettings s(o);
  Teacher = t.No;
  Monday = MondayOf(d);
  Week = WeekOf(Monday);
  PaidDef = Receiver(o, t.upl, 4);
  GuidanceDef = Receiver(o, t.rpl, 5);
  PlanningDef = Receiver(o, t.hpl, 8);
  ClubDef = Receiver(o, t.spl, 6);
  if (t.ot[Week - 1] == 0) return;  // a manual week keeps its hours and its balance
  t.e_top[Week - 1] = 0;
  t.f_top[Week - 1] = 0;

  ResetCalculatedHours();

  const WeekEntry& we = t.Week(Week);
  SalaryHours = we.SalaryHours;
  Divisor = we.PlanningDivisor;
  WeekLessons = 0;
  Base = 0;
  // The definitions with a weight in the planning base, looked up once for the week.
  std::array<std::pair<int, int>, kPayDefs> weighted;
  size_t nWeighted = 0;
  for (int f = 1; f <= kPayDefs; ++f)
    if (const int w = o.PayDefs[f - 1].Matrah; w != 0) weighted[nWeighted++] = {f, w};
  for (int wd = 1; wd <= 7; ++wd) {
    const int day = Day(wd);
    dayBase_[wd] = 0;
    for (int h = 1; h <= kDayHours; ++h) {
      WeekLessons += val_.HourValue(kPaidHours, t, day, h, 1);
      for (size_t i = 0; i < nWeighted; ++i)
        dayBase_[wd] += val_.HourValue(kPaidHours, t, day, h, weighted[i].first) * weighted[i].second;
    }
    Base += dayBase_[wd];
  }

  CurPaid = CurPlanning = CurGuidance = CurClub = 0;
  for (int wd = 1; wd <= 7; ++wd) {
    const int paid = ReaderDay(Day(wd), PaidDef), planning = ReaderDay(Day(wd), PlanningDef),
              guidance = ReaderDay(Day(wd), GuidanceDef), club = ReaderDay(Day(wd), ClubDef);
    CurPaid += paid;
    CurPlanning += planning;
    CurGuidance += guidance;
    CurClub += club;
    placed_[wd] = paid + planning + guidance + club;
  }

  // Guidance: the first guidance lesson of each day is examined; the last day decides.
  GuidanceTarget = 0;
  int bonus = 0;
  bool anyGuidance = false;
  for (int wd = 1; wd <= 7; ++wd) {
    const int day = Day(wd);
    for (int h = 1; h <= kDayHours; ++h) {
      const HourEntry& e = t.Hour(day, h);
      if (e.Counts[1] == 0) continue;
      anyGuidance = true;
      const int af = EngineCore::AbsenceFactor(e), hf = c_.HolidayFactor(t, day, h, 2).factor;
      GuidanceTarget = 2;
      if (af == 0 && !s.GuidanceKeepOnReport()) GuidanceTarget = 0;
      if (hf == 0 && !s.GuidanceKeepOnHoliday()) GuidanceTarget = 0;
      bonus = (af != 0 && hf != 0) ? 1 : 0;
      break;
    }
  }
  if (GuidanceTarget > 0) {
    if (!(WeekLessons + bonus > s.GuidanceMinLessons())) GuidanceTarget = 0;
    // "Maaş Karşılığını tamamlamadan verme" only ever lowers the target.
    if (GuidanceTarget > 0 && s.GuidanceAfterSalary()) {
      const int x = WeekLessons + 1;
      if (x < SalaryHours) GuidanceTarget = 0;
      else if (x == SalaryHours) GuidanceTarget = 1;
    }
  }

  ClubTarget = (!anyGuidance && we.SocialClub == 1 && WeekLessons > s.ClubMinLessons()) ? 2 : 0;
  PlanningTarget = Divisor != 0 ? Base / Divisor : 0;
  PaidTarget = WeekLessons > SalaryHours ? WeekLessons - SalaryHours : 0;
  const int cap = PaidCap(t, we);
  if (PaidTarget > cap) PaidTarget = cap;

  int excess = 0, unplaced = 0;
  if (const int g = GuidanceTarget - CurGuidance; g > 0) unplaced += GuidancePlacer(g);
  else excess -= g;
  if (const int c = ClubTarget - CurClub; c > 0) ClubPlacer(c);  // unplaced club hours are not carried
  else excess -= c;
  if (const int p = PlanningTarget - CurPlanning; p > 0) unplaced += PlanningPlacer(p);
  else excess -= p;
  if (const int q = PaidTarget - CurPaid; q > 0) unplaced += PaidPlacer(q);
  else excess -= q;

  // A balance read from a damaged file must not overflow the arithmetic below.
  long long carried = Week > 1 ? t.f_top[Week - 2] : 0;
  if (carried > kBalanceLimit) carried = kBalanceLimit;
  if (carried < -kBalanceLimit) carried = -kBalanceLimit;
  int b = excess - unplaced + static_cast<int>(carried);
  if (b > 0) {
    const int defs[4] = {PaidDef, PlanningDef, GuidanceDef, ClubDef};
    int removed = 0;
    for (int i = 0; i < b && removed < b; ++i) {
      const int before = removed;
      for (int def : defs) {
        if (removed >= b) break;
        if (RemoveOne(def)) ++removed;
      }
      if (removed == before) break;  // nothing left to take away
    }
    b -= removed;
  } else if (b < 0) {
    const int need = -b;
    int added = 0;
    for (int i = 0; i < need && added < need; ++i) {
      const int before = added;
      if (added < need) added += 1 - PaidPlacer(1);
      if (added < need) added += 1 - PlanningPlacer(1);
      if (added < need) added += 1 - GuidancePlacer(1);
      if (added < need) added += 1 - ClubPlacer(1);
      if (added == before) break;  // no placer found an hour; the grid is unchanged
    }
    b += added;
  }
  t.f_top[Week - 1] = b;
}

}  // namespace dersova
