#include "engine/DefLists.h"

#include <algorithm>

namespace dersova {

DefList TeacherDefList(Engine& e, int t, int d1, int d2) {
  DefList list;
  for (int f = 1; f <= kPayDefs; ++f)
    if (e.Def(f).InTeacherList && e.Puan.RangeValuePuan(kPaidHours, t, d1, d2, f) > 0) list.push_back(f);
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

bool HasValueInPeriod(Engine& e, const std::vector<int>& rows, int f) {
  int first, last;
  e.DefinitionPeriod(f, first, last);
  if (first < 1) first = 1;
  if (last > kTermDays) last = kTermDays;
  for (int t : rows) {
    const TeacherType* r = e.Teacher(t);
    if (!r) continue;
    for (int d = first; d <= last; ++d)
      if (e.Puan.DefDayValue(kPaidHours, *r, d, f) > 0) return true;
  }
  return false;
}

}  // namespace

DefList SummaryDefList(Engine& e, const std::vector<int>& rows, int mode) {
  DefList list;
  for (int f = 1; f <= kPayDefs; ++f)
    if (SummaryWanted(e, f, mode) && HasValueInPeriod(e, rows, f)) list.push_back(f);
  return list;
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
