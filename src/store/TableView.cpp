/*
 * Turns a TViewObj and the term's data (TIOObj) into the text and colours of one grid cell.
 * ViewCell sends row 0 to the header path and the other rows to DataCell. DataCell dispatches on
 * the view kind to a per-kind branch, which then switches on the column's kind from ColKinds. Rows
 * maps a grid row to a record number, and RowTags holds a second number per row that the
 * pay-definition view reads as a teacher, holiday kind or definition. Selection colours are
 * applied last and override everything else.
 */
#include "store/TableView.h"

#include "store/Calendar.h"
#include "store/Codes.h"
#include "store/GridCell.h"
#include "store/Text.h"

namespace dersova {

namespace {

// Kinds that are not listed stay empty strings; each key must be below kHeaderKinds (21).
HeaderArray MakeHeaders(std::initializer_list<std::pair<int, const char*>> items) {
  HeaderArray h{};
  for (auto [k, t] : items) h[k] = t;
  return h;
}

}  // namespace

// The three tables are function-local statics, built on the first call and shared by every view.
// Absence kinds, terms and holiday kinds have no table, so they get the all-empty set.
const HeaderArray& HeaderSet(int viewKind) {
  static const HeaderArray kTeachers = MakeHeaders({{0, "No"},
                                                    {1, "Branşı"},
                                                    {2, "Adı Soyadı"},
                                                    {3, "T.C.Kimlik Numarası"},
                                                    {4, "Durumu"},
                                                    {7, "T.C.Kimlik Numarası"},
                                                    {8, "So.Ku."},
                                                    {9, "Okulu"}});
  static const HeaderArray kPayDefs = MakeHeaders({{1, "No"},
                                                   {2, "Adı-1"},
                                                   {3, "Adı-2"},
                                                   {4, "Adı-3"},
                                                   {5, "KBS"},
                                                   {6, "Satır"},
                                                   {7, "Toplam"},
                                                   {8, "Program"},
                                                   {11, "Kesinti"},
                                                   {12, "Sil"},
                                                   {13, "Kopyala"},
                                                   {15, "KBS Anlamı"},
                                                   {16, "Kopyala"},
                                                   {19, "No"}});
  static const HeaderArray kMonths = MakeHeaders({{0, "No"}, {1, "Ay"}, {2, "Baş.Tar."}, {3, "Bit.Tar."}});
  static const HeaderArray kEmpty{};
  switch (viewKind) {
    case kViewPayDefs: return kPayDefs;
    case kViewTeachers: return kTeachers;
    case kViewMonths: return kMonths;
    default: return kEmpty;
  }
}

void ClearRowTags(TViewObj& v) { v.RowTags.fill(0); }

// Row 0 is the header and rows past RowCount are not data rows, so both give 0.
int NumberAtRow(const TViewObj& v, int row) { return row >= 1 && row <= v.RowCount ? v.Rows[row] : 0; }

// A linear scan over the data rows: with duplicate numbers the first row wins. A result of 0 (the
// header row) means not found.
int RowOfNumber(const TViewObj& v, int n) {
  for (int r = 1; r <= v.RowCount; ++r)
    if (v.Rows[r] == n) return r;
  return 0;
}

// Example: a 60-pixel column with 40-pixel text gives 10; a 42-pixel column gives 1, because the
// gap of 2 is under 3.
int HeaderXOffset(int colWidth, int textWidth) {
  return colWidth - textWidth < 3 ? 1 : (colWidth - textWidth) / 2;
}

namespace {

// The text colour is passed through ReadableTextColor against the background, so a record's own
// text colour may not be used as given.
void Colored(CellContent& c, Integer back, Integer fore) {
  c.back = back;
  c.fore = ReadableTextColor(back, fore);
}

// x = 15 places the mark further in than the default offset of 5.
void Mark(CellContent& c, bool on) {
  c.text = MarkText(on);
  c.x = 15;
}

// n is the definition number and t the row's tag; an n outside 1..kPayDefs leaves the cell blank.
// For kind 5, a tagged row shows that teacher's own code for definition n, or empty text when t
// names no known teacher. An untagged row shows the definition's code.
void PayDefCell(CellContent& c, const TIOObj& io, int kind, int row, int n, int t) {
  if (n < 1 || n > kPayDefs) return;
  const PayDefEntry& e = io.Options.PayDef(n);
  const TeacherType* teacher = t > 0 ? io.Teachers.Find(t) : nullptr;
  switch (kind) {
    case 0: c.text = "R"; Colored(c, e.BackColor, e.TextColor); break;
    case 1: c.text = NumText(row); Colored(c, e.BackColor, e.TextColor); break;
    case 2: c.text = e.LongName.Get(); break;
    case 3: c.text = e.ShortName.Get(); break;
    case 4: c.text = e.Abbrev.Get(); break;
    case 5:
      if (t != 0)
        c.text = teacher ? teacher->kb[n - 1].Get() : std::string();
      else
        c.text = e.KbsCode.Get();
      break;
    case 6: Mark(c, e.InTeacherList); break;
    case 7: Mark(c, e.InSummary); break;
    case 8: Mark(c, e.InWeekList); break;
    case 9: c.text = DayToDate(io.Options.PeriodStart[n - 1]); break;
    case 10: c.text = DayToDate(io.Options.PeriodEnd[n - 1]); break;
    case 11: {
      // Here the tag is read as a holiday kind; any tag outside 1..kHolidayKinds shows "Kesinti
      // Yap".
      const bool paid = t >= 1 && t <= kHolidayKinds && io.Options.HolidayKind(t).Paid[n - 1];
      c.text = paid ? "Kesinti Yapma" : "Kesinti Yap";
      break;
    }
    case 12: Mark(c, e.ClearWithWeek); break;
    case 13: Mark(c, e.CopyWithWeek); break;
    case 14: Mark(c, teacher && teacher->row[n - 1]); break;
    case 15: c.text = KbsCodeName(TeacherKbsCode(io.Teachers, io.Options, t, n)); break;
    case 16: Mark(c, e.OnProgramLoad); break;
    case 17:
      // Here the tag is itself a pay definition number; outside 1..kPayDefs the cell stays empty.
      if (t >= 1 && t <= kPayDefs) c.text = io.Options.PayDef(t).LongName.Get();
      break;
    case 18: Mark(c, e.InAbsenceBook); break;
    case 19: c.text = NumText(n); Colored(c, e.BackColor, e.TextColor); break;
    default: break;
  }
}

// A number not in the teacher list leaves the cell blank; kind 3 has no case and is always blank.
void TeacherCell(CellContent& c, const TIOObj& io, int kind, int row, int n) {
  const TeacherType* r = io.Teachers.Find(n);
  if (!r) return;
  // The per-week columns 5, 6 and 8 read the current week, so they stay blank when it is outside
  // 1..kTermWeeks.
  const bool weekOk = io.CurrentWeek >= 1 && io.CurrentWeek <= kTermWeeks;
  switch (kind) {
    case 0: c.text = NumText(row); break;
    case 1: c.text = r->Branch.Get(); break;
    case 2: c.text = r->Name.Get(); break;
    case 4: c.text = StatusName(r->personel); break;
    case 5: if (weekOk) c.text = NumText(r->Week(io.CurrentWeek).SalaryHours); break;
    case 6: if (weekOk) c.text = NumText(r->Week(io.CurrentWeek).PlanningDivisor); break;
    case 7: c.text = r->Id.Get(); break;
    case 8: if (weekOk && r->Week(io.CurrentWeek).SocialClub) c.text = " X"; break;
    case 9: c.text = r->okul.Get(); break;
    default: break;
  }
}

// Each branch first checks that n names a record, by range for option tables or by Find for lists;
// otherwise the cell keeps its default look.
void DataCell(CellContent& c, const TViewObj& v, const TIOObj& io, int row, int kind) {
  const int n = v.Rows[row];
  const int t = v.RowTags[row];
  switch (v.ViewKind) {
    case kViewPayDefs: PayDefCell(c, io, kind, row, n, t); break;
    case kViewAbsenceKinds:
      if (n < 1 || n > kAbsenceKinds) break;
      {
        const AbsenceKindEntry& e = io.Options.AbsenceKind(n);
        switch (kind) {
          case 0: c.text = NumText(row); Colored(c, e.BackColor, e.TextColor); break;
          case 1: c.text = e.Name.Get(); break;
          case 2: c.text = e.ShortName.Get(); break;
          case 3: c.text = e.Abbrev.Get(); break;
          case 4: c.text = e.NoDeduction ? "Kesinti Yapma" : "Kesinti Yap"; break;
          default: break;
        }
      }
      break;
    case kViewTeachers: TeacherCell(c, io, kind, row, n); break;
    case kViewMonths:
      if (const MonthType* m = io.Months.Find(n)) {
        switch (kind) {
          case 0: c.text = NumText(row); break;
          case 1: c.text = m->Name.Get(); break;
          // Only the dates of the month's first period are shown.
          case 2: c.text = DayToDate(m->pl_d1[0]); break;
          case 3: c.text = DayToDate(m->pl_d2[0]); break;
          default: break;
        }
      }
      break;
    case kViewTerms:
      if (const ProgType* p = io.Progs.Find(n)) {
        if (kind == 0) c.text = NumText(row);
        if (kind == 1) c.text = EduYearText(p->EduYear);
      }
      break;
    case kViewHolidayKinds:
      if (n < 1 || n > kHolidayKinds) break;
      {
        const HolidayKindEntry& e = io.Options.HolidayKind(n);
        if (kind == 0) {
          c.text = NumText(row);
          Colored(c, e.BackColor, e.TextColor);
        }
        if (kind == 1) c.text = e.Name.Get();
        if (kind == 2) c.text = e.ShortName.Get();
      }
      break;
    default: break;
  }
}

}  // namespace

CellContent ViewCell(const TViewObj& v, const TIOObj& io, int row, int col, bool selected, bool gridFocused) {
  CellContent c;
  // Columns outside the ColKinds array get kind -1, which yields an empty cell.
  const int kind = (col >= 0 && col < kViewColumns) ? v.ColKinds[col] : -1;
  // Row 0 and negative rows are header rows: sky blue, centred, with text from the view's own
  // Headers copy.
  if (row <= 0) {
    c.header = true;
    c.back = kColorSkyBlue;
    c.fore = kColorBlack;
    c.align = CellAlign::Center;
    if (kind >= 0 && kind < kHeaderKinds) c.text = v.Headers[kind];
  } else {
    c.back = kColorSilver;
    c.fore = kColorBlack;
    // An empty list still gets one data row (GridRowCount gives 2), and a RowCount of 0 keeps that
    // row blank.
    if (v.RowCount > 0 && row <= kMaxRecords && kind >= 0) DataCell(c, v, io, row, kind);
  }
  // Selection colours replace header and record colours alike; white with blue text marks a
  // selection in a grid without focus.
  if (selected) {
    c.selected = true;
    c.back = gridFocused ? kColorBlue : kColorWhite;
    c.fore = gridFocused ? kColorWhite : kColorBlue;
  }
  return c;
}

}  // namespace dersova
