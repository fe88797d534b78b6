#include "engine/DefLists.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace dersova {

DefList TeacherDefList(Engine& e, int t, int d1, int d2) {
  DefList list;
  const TeacherType* r = e.Teacher(t);
  if (!r) return list;
  const DefDayTable days = e.Puan.DefDayValues(kPaidHours, *r, d1, d2);
  for (int f = 1; f <= kPayDefs; ++f)
    if (e.Def(f).InTeacherList && days.Sum(f) > 0) list.push_back(f);
  return list;
}

std::vector<DefList> TeacherDefLists(Engine& e, const std::vector<int>& rows, int d1, int d2) {
  std::vector<DefList> lists;
  lists.reserve(rows.size());
  for (int t : rows) lists.push_back(TeacherDefList(e, t, d1, d2));
  return lists;
}

namespace {

bool SummaryWanted(const Engine& e, int f, int mode) {
  const PayDefEntry& def = e.Def(f);
  switch (mode) {
    case 0: return def.InSummary != 0;
    case 1: return (def.InSummary && !def.IsTotal) || f == 10 || f == 30;
    case 2: return def.InSummary && def.IsTotal && f != 10;
    default: return false;
  }
}

// The definitions of fs (ascending) that some teacher of rows holds within the
// definition's period, as DefDayValue counts them (values are never negative). A
// definition can have hours only where an hour holds a count of it or, for a total,
// of a member, or where a locked day keeps a member's value: a teacher's counts are
// read first, and only a definition the teacher may hold is evaluated. A definition
// nobody holds then costs one read of the counts instead of every hour's evaluation.
DefList WithValueInPeriod(Engine& e, const std::vector<int>& rows, const DefList& fs) {
  struct Wanted {
    int f, first, last;
    bool found;
  };
  std::vector<Wanted> wanted;
  int lo = kTermDays + 1, hi = 0;
  size_t open = 0;
  for (int f : fs) {
    int first, last;
    e.DefinitionPeriod(f, first, last);  // a total's period is widened here, in this order
    if (first < 1) first = 1;
    if (last > kTermDays) last = kTermDays;
    wanted.push_back({f, first, last, false});
    if (first > last) continue;
    ++open;
    // A definition counted on a report weekday takes the week's hours.
    lo = std::min(lo, MondayOf(first));
    hi = std::max(hi, MondayOf(last) + 6);
  }
  for (size_t i = 0; i < rows.size() && open > 0; ++i) {
    const TeacherType* r = e.Teacher(rows[i]);
    if (!r) continue;
    std::uint64_t any[4] = {};
    std::array<Byte, kPayDefs> counted{}, kept{};
    for (int d = lo; d <= hi; ++d) {
      for (const HourEntry& h : r->Day(d).Hours) {
        std::uint64_t w[4];
        HourCountWords(h, w);
        for (int i = 0; i < 4; ++i) any[i] |= w[i];
      }
      if (r->Lk[d - 1])
        for (int f = 1; f <= kPayDefs; ++f) kept[f - 1] |= r->Locked(d, f);
    }
    for (int f = 0; f < kPayDefs; ++f) counted[f] = static_cast<Byte>(any[f / 8] >> (8 * (f % 8)));
    auto mayHold = [&](int f) {
      if (!e.IsTotal(f)) return counted[f - 1] != 0;
      for (int m = 1; m <= kPayDefs; ++m)
        if (e.AddsTo(f, m) && (counted[m - 1] != 0 || (m > 3 && kept[m - 1] != 0))) return true;
      return false;
    };
    for (Wanted& w : wanted) {
      if (w.found || w.first > w.last || !mayHold(w.f)) continue;
      for (int d = w.first; d <= w.last && !w.found; ++d)
        if (e.Puan.DefDayValue(kPaidHours, *r, d, w.f) > 0) w.found = true;
      if (w.found) --open;
    }
  }
  DefList list;
  for (const Wanted& w : wanted)
    if (w.found) list.push_back(w.f);
  return list;
}

bool HasValueInPeriod(Engine& e, const std::vector<int>& rows, int f) {
  return !WithValueInPeriod(e, rows, DefList{f}).empty();
}

}  // namespace

DefList SummaryDefList(Engine& e, const std::vector<int>& rows, int mode) {
  DefList wanted;
  for (int f = 1; f <= kPayDefs; ++f)
    if (SummaryWanted(e, f, mode)) wanted.push_back(f);
  return WithValueInPeriod(e, rows, wanted);
}

DefList WeekDefList(Engine& e, int t, int monday) {
  DefList list;
  for (int f = 1; f <= kPayDefs; ++f)
    if (e.Def(f).InWeekList && e.Puan.WeekValue(t, monday, f) > 0) list.push_back(f);
  return list;
}

std::vector<int> AllTeacherNumbers(const TIOObj& io) {
  std::vector<int> rows;
  rows.reserve(io.Teachers.Count());
  for (const auto& t : io.Teachers) rows.push_back(t->No);
  return rows;
}

DefList UpdateSummaryDefList(Engine& e, const std::vector<int>& rows, int mode, const DefList& old, int t) {
  const std::vector<int> one{t};
  DefList list;
  for (int f = 1; f <= kPayDefs; ++f) {
    if (!SummaryWanted(e, f, mode)) continue;
    const bool wasListed = std::find(old.begin(), old.end(), f) != old.end();
    if (HasValueInPeriod(e, one, f) || (wasListed && HasValueInPeriod(e, rows, f))) list.push_back(f);
  }
  return list;
}

}  // namespace dersova
