/*
 * Implements the pay-month rules. Date texts are validated into term dates. Months are added,
 * deleted or given new periods per definition, and the "current" mark is kept on some month. A
 * school year's uncovered months can be filled in. A month's display weeks and the grid views of
 * the month forms are also derived here.
 */
#include "refdata/Months.h"

#include <algorithm>

#include "refdata/PayCodes.h"
#include "store/Calendar.h"

namespace dersova {

const char* const kMonthListFullText =
    "Puantaj ayı listesi dolu: en fazla 2000 ay kaydedilebilir. Yeni ay eklemek için önce kullanılmayan "
    "bir ayı silin.";
const char* const kDeleteMonthText = "Bu kayıt silinecek !      NOT : Ek Ders bilgileriniz silinmez.";

const char* const kNoMonthMissingText = "Eksik ay yok: öğretim yılının her ayı bir puantaj ayında.";

const int kMonthGridWidths[kMonthGridColumns] = {25, 75, 75, 75};
const int kMonthDefGridWidths[kMonthDefGridColumns] = {20, 175, 75, 75};

namespace {

// Day number of a date text that is admissible for a month; 0 when it is not.
int TermDate(int base, std::string_view text) {
  if (text.empty() || !ValidDateText(text)) return 0;
  const int d = DateToDay(text);  // 0 for a day that no calendar has
  return (d != 0 && InTerm(base, d)) ? d : 0;
}

bool ParsePeriod(int base, std::string_view start, std::string_view end, int& s, int& e) {
  s = TermDate(base, start);
  e = TermDate(base, end);
  // Both dates must be admissible, and equal dates are allowed, giving a one-day period.
  return s != 0 && e != 0 && e >= s;
}

}  // namespace

bool ValidPeriod(int termBaseDate, std::string_view start, std::string_view end) {
  int s, e;
  return ParsePeriod(termBaseDate, start, end, s, e);
}

int AddMonth(MonthList& list, int termBaseDate, std::string_view name, std::string_view start,
             std::string_view end) {
  int s, e;
  if (!ParsePeriod(termBaseDate, start, end, s, e)) return 0;
  // The size check comes before NewRecord, so a full list never gets a record number assigned.
  if (list.Count() >= kMaxRecords) return 0;
  MonthType m;
  NewRecord(list, m);
  if (m.No == 0) return 0;
  m.Name.Set(name);
  // Empty is checked before AddRecord, so only the first month of an empty list is marked current.
  m.Current = list.Empty() ? 1 : 0;
  std::fill(std::begin(m.pl_d1), std::end(m.pl_d1), s);
  std::fill(std::begin(m.pl_d2), std::end(m.pl_d2), e);
  return list.AddRecord(m).No;
}

void DeleteMonth(MonthList& list, int no) {
  const MonthType* m = list.Find(no);
  const bool wasCurrent = m && m->Current > 0;
  list.DeleteRecord(no);
  // Nothing needs repair when the deleted month was not current or no month is left.
  if (!wasCurrent || list.Empty()) return;
  for (const auto& r : list)
    if (r->Current > 0) return;  // another month still carries the mark
  // The first remaining month takes the mark when no other month still has it.
  list[0].Current = 1;
}

bool SetCommonPeriod(MonthList& list, int termBaseDate, int no, std::string_view name, std::string_view start,
                     std::string_view end) {
  MonthType* m = list.Find(no);
  int s, e;
  if (!m || !ParsePeriod(termBaseDate, start, end, s, e)) return false;
  m->Name.Set(name);
  // The old period is read from definition 1 before the loop. Definition 1 therefore always
  // matches and gets the new period. Example: definitions 1 and 5 on 01.09–30.09 and definition 2
  // on 01.09–15.09; only definitions 1 and 5 change.
  const int oldStart = m->pl_d1[0], oldEnd = m->pl_d2[0];
  for (int i = 0; i < kPayDefs; ++i)
    if (m->pl_d1[i] == oldStart && m->pl_d2[i] == oldEnd) {
      m->pl_d1[i] = s;
      m->pl_d2[i] = e;
    }
  return true;
}

bool SetDefinitionPeriod(MonthList& list, int termBaseDate, int no, int def, std::string_view start,
                         std::string_view end) {
  MonthType* m = list.Find(no);
  int s, e;
  if (!m || def < 1 || def > kPayDefs || !ParsePeriod(termBaseDate, start, end, s, e)) return false;
  // def is 1-based, while the period arrays are 0-based.
  m->pl_d1[def - 1] = s;
  m->pl_d2[def - 1] = e;
  return true;
}

void SetMonthName(MonthList& list, int no, std::string_view name) {
  if (MonthType* m = list.Find(no)) m->Name.Set(name);
}

int CurrentMonth(const MonthList& list) {
  for (const auto& m : list)
    if (m->Current > 0) return m->No;
  return list.Empty() ? 0 : list[0].No;
}

int PayMonthStartingIn(const MonthList& list, int year, unsigned month) {
  for (const auto& m : list) {
    if (m->pl_d1[0] <= 0 || m->pl_d1[0] >= 110000) continue;  // no date a damaged record could make
    int y;
    unsigned mm, d;
    SplitDate(m->pl_d1[0], y, mm, d);
    if (y == year && mm == month) return m->No;
  }
  return 0;
}

std::string MonthNameUpper(int month) {
  static const char* const kNames[12] = {"OCAK",   "ŞUBAT",  "MART",    "NİSAN",  "MAYIS", "HAZİRAN",
                                         "TEMMUZ", "AĞUSTOS", "EYLÜL", "EKİM", "KASIM", "ARALIK"};
  return month >= 1 && month <= 12 ? kNames[month - 1] : std::string();
}

std::vector<int> AddSchoolYearMonths(MonthList& list, int eduYear, int termBaseDate) {
  std::vector<int> added;
  for (int i = 0; i < 12; ++i) {
    // i = 0..3 gives September to December, and i = 4..11 gives January to August, in school-year
    // order.
    const int month = i < 4 ? 9 + i : i - 3;
    const int first = MakeDate(MonthYear(eduYear, month), static_cast<unsigned>(month), 1);
    const int last = first + DaysInMonthOf(first) - 1;
    // A month some pay month already reaches into is left to the school: a second pay
    // month on the same days would pay them twice.
    bool covered = false;
    for (const auto& m : list) {
      // A pay month is treated as its whole span, from its earliest start to its latest end over
      // all definitions. The test below is an interval overlap: any shared day counts.
      const int s = *std::min_element(std::begin(m->pl_d1), std::end(m->pl_d1));
      const int e = *std::max_element(std::begin(m->pl_d2), std::end(m->pl_d2));
      if (s <= last && e >= first) covered = true;
    }
    if (covered) continue;
    // AddMonth returns 0 when the list is full or the month falls outside the term. Such months
    // are skipped silently and are left out of the result.
    if (const int no = AddMonth(list, termBaseDate, MonthNameUpper(month), DayToDate(first), DayToDate(last)))
      added.push_back(no);
  }
  return added;
}

std::string AddedMonthsText(const MonthList& list, const std::vector<int>& added) {
  if (added.empty()) return kNoMonthMissingText;
  std::string s = std::to_string(added.size()) + " puantaj ayı eklendi: ";
  for (size_t i = 0; i < added.size(); ++i) {
    const MonthType* m = list.Find(added[i]);
    // A number that is no longer in the list contributes an empty name.
    s += (i ? ", " : "") + (m ? m->Name.Get() : std::string());
  }
  return s + ".";
}

MonthPeriod PeriodOf(const Integer (&starts)[kPayDefs], const Integer (&ends)[kPayDefs], int termBaseDate) {
  MonthPeriod p;
  p.first = *std::min_element(std::begin(starts), std::end(starts));
  p.last = *std::max_element(std::begin(ends), std::end(ends));
  p.weeks = p.last >= p.first ? WeeksBetween(p.last, p.first) : 0;
  // Steps back to the Monday of first's week, with WeekdayOf's 1 being Monday. A Wednesday,
  // weekday 3, moves back 2 days.
  p.displayStart = p.first - (WeekdayOf(p.first) - 1);
  // With 0 weeks, displayEnd falls one day before displayStart, giving an empty span.
  p.displayEnd = p.weeks > 0 ? p.displayStart + p.weeks * 7 - 1 : p.displayStart - 1;
  p.firstDay = DateToTermDay(termBaseDate, p.displayStart);
  p.lastDay = DateToTermDay(termBaseDate, p.displayEnd);
  p.firstWeek = WeekOfDay(p.firstDay);
  return p;
}

bool CanSaveMonth(int termBaseDate, std::string_view name, std::string_view start, std::string_view end) {
  return !name.empty() && ValidPeriod(termBaseDate, start, end);
}

MonthButtons MonthButtonState(const MonthList& list, int termBaseDate, std::string_view name,
                              std::string_view start, std::string_view end) {
  MonthButtons b;
  b.save = CanSaveMonth(termBaseDate, name, start, end);
  // Edit and remove only need a non-empty list; they do not depend on the field texts.
  b.edit = b.remove = !list.Empty();
  return b;
}

void FillMonthView(TViewObj& v, const MonthList& list) {
  v = TViewObj{};
  v.ViewKind = kViewMonths;
  v.Headers = HeaderSet(kViewMonths);
  for (int c = 0; c < kMonthGridColumns; ++c) v.ColKinds[c] = c;
  v.RowCount = list.Count();
  // Rows is 1-based and holds month numbers, not list positions.
  for (int i = 0; i < list.Count(); ++i) v.Rows[i + 1] = list[i].No;
}

int RowOfMonth(const MonthList& list, int no) {
  for (int i = 0; i < list.Count(); ++i)
    if (list[i].No == no) return i + 1;
  return 0;
}

void FillMonthDefView(TViewObj& v, const OptionRecord& o, int monthNo) {
  v = TViewObj{};
  v.ViewKind = kViewPayDefs;
  v.Headers = HeaderSet(kViewPayDefs);
  // Row number and "Adı-1" come from the shared view; the dates are this month's.
  v.ColKinds[0] = 1;
  v.ColKinds[1] = 2;
  v.ColKinds[2] = 9;
  v.ColKinds[3] = 10;
  const auto defs = NonTotalDefs(o);
  v.RowCount = static_cast<int>(defs.size());
  for (size_t i = 0; i < defs.size(); ++i) {
    v.Rows[i + 1] = defs[i];
    // RowTags carries the month number so that MonthDefCell can look up the month for each row.
    v.RowTags[i + 1] = monthNo;
  }
}

CellContent MonthDefCell(const TViewObj& v, const TIOObj& io, int row, int col, bool selected, bool gridFocused) {
  CellContent c = ViewCell(v, io, row, col, selected, gridFocused);
  // Only columns 2 and 3, which hold start and end, are overwritten with this month's dates.
  // Header cells and an empty view keep the shared content.
  if (row > 0 && v.RowCount > 0 && (col == 2 || col == 3)) {
    const MonthType* m = io.Months.Find(v.RowTags[row]);
    const int f = v.Rows[row];
    c.text = (m && f >= 1 && f <= kPayDefs) ? DayToDate(col == 2 ? m->pl_d1[f - 1] : m->pl_d2[f - 1]) : "";
  }
  return c;
}

}  // namespace dersova
