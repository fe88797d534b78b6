/*
 * Writes the extra-lesson timesheet onto a single sheet named "Puantaj", in a monthly or a weekly
 * layout. BuildTimesheet creates a PeriodsApplied for the whole build and adds the sheet. It then
 * runs either MonthlyHeader followed by MonthlyBody, or Weekly alone. Each layout returns a
 * Printed record: its teachers' row blocks, the last signature row, and the ranges whose text must
 * fit. BuildTimesheet passes that record to the page setup. ViewInputForMonth fills a
 * TimesheetInput from a workspace and a timesheet view without a window, and TimesheetJob wraps
 * BuildTimesheet so the export frame can run it.
 */
#include "reports/TimesheetBook.h"

#include <algorithm>

#include "reports/ReportCommon.h"
#include "store/Calendar.h"
#include "store/Text.h"
#include "workspace/PuanView.h"
#include "workspace/Workspace.h"

namespace dersova {

const char* TimesheetTitle(bool weekly) { return weekly ? "EK DERS ÜCRET ÇİZELGESİ" : "EK DERS ÇİZELGESİ"; }

// Joins the trimmed parts with single spaces; a part made only of spaces, such as an empty school
// text, adds nothing. E.g. school "  Okul ", month "ARALIK", year 2026 and the monthly layout give
// "Okul ARALIK 2026 EK DERS ÇİZELGESİ.xlsx".
std::string TimesheetFileName(const TIOObj& io, bool weekly, std::string_view school) {
  std::string name;
  auto add = [&name](std::string_view part) {
    const size_t a = part.find_first_not_of(' '), b = part.find_last_not_of(' ');
    if (a == std::string_view::npos) return;
    if (!name.empty()) name += ' ';
    name += part.substr(a, b - a + 1);
  };
  add(school);
  const std::string month = CurrentMonthName(io);
  add(month);
  // A month typed with its year ("ARALIK 2026") is not given it twice.
  if (const int year = BudgetYear(io); year > 0 && month.find(std::to_string(year)) == std::string::npos)
    add(std::to_string(year));
  add(TimesheetTitle(weekly));
  // Only bytes below 0x20 and the listed reserved characters are replaced; the unsigned cast keeps
  // UTF-8 bytes of Turkish letters (0x80 and up) untouched.
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) c = '-';
  return name + ".xlsx";
}

// A week closes on a Sunday (weekday 7) or on L, and the next one starts the day after. E.g. F on
// a Wednesday and L on the Wednesday two weeks later give Wed..Sun, Mon..Sun, Mon..Wed. A Sunday L
// closes only once, and F > L gives no weeks.
std::vector<WeekSpan> PeriodWeeks(int F, int L) {
  std::vector<WeekSpan> weeks;
  int start = F;
  for (int d = F; d <= L; ++d) {
    if (DayWeekday(d) == 7 || d == L) {
      weeks.push_back({start, d});
      start = d + 1;
    }
  }
  return weeks;
}

namespace {

std::string ValueText(long long v) { return NumText(v); }

const PayDefEntry& Def(const Engine& e, int f) { return e.Opt().PayDef(f); }

// ---- Monthly layout -----------------------------------------------------------------

void MonthlyHeader(WorkbookWriter& w, const Engine& e, int XC) {
  // Rows 1..3 of the header: the three heading lines in A1:C3 and the title from column 4 to XC-7.
  // On rows 2 and 3, labels go in XC-6..XC-2 and values in XC-1..XC. E.g. XC = 40 puts the title
  // in D..AG, the labels in 34..38 and the values in 39..40.
  const OptionRecord& o = e.Opt();
  for (int r = 1; r <= 3; ++r) w.SetRowHeight(r, 20);
  w.MergeRange("A1:C3");
  w.SetBorders("A1:C3");
  w.CenterHorizontally("A1:C3");
  w.CenterVertically("A1:C3");
  w.SetValue(1, 1, o.Heading1.Get() + "\n" + o.Heading2.Get() + "\n" + o.Heading3.Get());
  w.SetFont("A1:C3", "Arial", 10);
  // Boxes sit at the right end of the table; a table too narrow for them keeps
  // them clear of A..C (they then reach past its last column).
  XC = std::max(XC, 11);
  // Per row, [0] is the value for the right-hand box and [1] its label.
  const std::string texts[2][2] = {{CurrentMonthName(e.io), "AİT OLDUĞU AY"},
                                   {std::to_string(BudgetYear(e.io)), "BÜTÇE YILI"}};
  for (int row = 2; row <= 3; ++row) {
    const Range box{row, XC - 1, row, XC};
    w.MergeRange(box);
    w.SetBorders(box);
    w.CenterHorizontally(box);
    w.CenterVertically(box);
    w.SetValue(row, XC - 1, texts[row - 2][0]);
    w.SetFont(box, "Arial", 11);
    const Range label{row, XC - 6, row, XC - 2};
    w.MergeRange(label);
    w.SetBorders(label);
    w.CenterHorizontally(label);
    w.CenterVertically(label);
    w.SetValue(row, XC - 6, texts[row - 2][1]);
    w.SetFont(label, "Arial", 9);
  }
  const Range title{1, 4, 3, XC - 7};
  w.MergeRange(title);
  w.CenterHorizontally(title);
  w.CenterVertically(title);
  w.SetValue(1, 4, TimesheetTitle(false));
  w.SetFont(title, "Arial", 14);
}

// What the page setup needs of a layout: the teachers' rows and the last row of
// the signatures, which print on the page of the last teacher.
struct Printed {
  // Each teacher's first and last row, inclusive, so page breaks fall between teachers.
  std::vector<RowBlock> teachers;
  int tailLast = 0;
  std::vector<Range> texts;  // cells whose texts must print whole
};

// Columns are A number, B name, C branch, D the line's short name, then each day at D(d) = d - F +
// 5, then the summary columns. Head rows are 4..6 and teachers start at row 7. E.g. F = 10, L = 39
// put days in 5..34 and summary columns from 35.
Printed MonthlyBody(WorkbookWriter& w, Engine& e, const TimesheetInput& in, int XC, ExportProgress& progress) {
  Printed printed;
  const int F = in.F, L = in.L;
  auto D = [F](int d) { return d - F + 5; };
  auto both = [&w](const Range& r) {
    w.CenterHorizontally(r);
    w.CenterVertically(r);
  };
  auto head = [&](const Range& r, const char* text) {
    w.MergeRange(r);
    w.SetValue(r.r1, r.c1, text);
    both(r);
  };
  head(ParseRange("A4:C4"), "Öğretmenin");
  head(ParseRange("A5:A6"), "Sıra No");
  head(ParseRange("B5:B6"), "Adı Soyadı");
  head(ParseRange("C5:C6"), "Görevi");
  head(ParseRange("D4:D6"), "Ek Ders");
  // An empty period (L < F) writes no day heading, since the merge would run backwards.
  if (L >= F) head(Range{4, 5, 4, D(L)}, "GÜNLÜK OKUTULAN DERS SAATLERİ");
  for (int d = F; d <= L; ++d) {
    w.SetValue(5, D(d), DayName(DayWeekday(d)));
    int y;
    unsigned m, day;
    SplitDate(DateOfTermDay(e.io, d), y, m, day);
    w.SetNumber(6, D(d), day);
  }
  const int nc = static_cast<int>(in.columns.size());
  for (int i = 1; i <= nc; ++i) {
    // The summary columns follow right after the last day column D(L).
    const int X = L - F + 5 + i;
    const Range r{4, X, 6, X};
    w.MergeRange(r);
    w.SetValue(4, X, Def(e, in.columns[i - 1]).LongName.Get());
    w.SetTextUp(r);
    w.SetWrap(r);
    both(r);
  }

  int r = 7;
  const int n = static_cast<int>(in.teachers.size());
  for (int p = 1; p <= n; ++p) {
    progress.Step(p);
    const int t = in.teachers[p - 1];
    const TeacherType* rec = e.Teacher(t);
    static const DefList kNone;
    // A teacher without an entry in rowLists gets the empty list, and so a single blank line row.
    const DefList& lines = p - 1 < static_cast<int>(in.rowLists.size()) ? in.rowLists[p - 1] : kNone;
    // At least one row, so a teacher with no definition lines still shows name, number and
    // summary.
    const int m = std::max<int>(static_cast<int>(lines.size()), 1);
    // The teacher's row is the view's and the statement's: one reading of the month.
    const TeacherMonth month = ReadTeacherMonth(e, t, lines, in.columns, F, L);
    printed.teachers.push_back({r, r + m - 1});
    if (m > 1)
      for (int c = 1; c <= 3; ++c) w.MergeRange(Range{r, c, r + m - 1, c});
    for (int i = 1; i <= nc; ++i) {
      const int X = L - F + 5 + i;
      const Range cell{r, X, r + m - 1, X};
      w.MergeRange(cell);
      // The i-th summary value of the teacher's month fills one cell merged down all of the
      // teacher's rows.
      w.SetValue(r, X, ValueText(month.summary[i - 1].second));
      both(cell);
    }
    w.SetNumber(r, 1, p);
    both(CellRange(r, 1));
    w.SetValue(r, 2, rec ? rec->Name.Get() : "");
    w.CenterVertically(Range{r, 2, r + m - 1, 2});
    w.SetValue(r, 3, rec ? rec->Branch.Get() : "");
    w.CenterVertically(Range{r, 3, r + m - 1, 3});
    w.SetWrap(Range{r, 2, r + m - 1, 3});  // a long branch breaks into lines, not off the cell
    for (int j = 1; j <= m; ++j) {
      const int row = r + j - 1;
      // 0 marks the padding row of a teacher with no lines: no short name and no hours.
      const int c = j <= static_cast<int>(lines.size()) ? lines[j - 1] : 0;
      if (c) w.SetValue(row, 4, Def(e, c).ShortName.Get());
      for (int d = F; d <= L; ++d) {
        // Weekdays 6 and 7 (Saturday, Sunday) are greyed on every line row.
        if (DayWeekday(d) >= 6) w.SetFill(CellRange(row, D(d)), kFillGrey25);
        // Hours are left blank without a line or a teacher record. The day's absence text is added
        // only on the teacher's first row, so it is not repeated on each line.
        std::string text = c && rec ? ValueText(month.lines[j - 1].hours[d - F]) : "";
        if (j == 1) text += month.absences[d - F];
        w.SetValue(row, D(d), text);
      }
      if (L >= F) both(Range{row, 5, row, D(L)});
    }
    r += m;
  }
  // R is the last teacher row; with no teachers it is 6, so borders and fonts cover the head only.
  const int R = r - 1;
  w.SetBorders(Range{4, 1, R, XC});
  w.SetFont(Range{4, 1, R, XC}, "", 8);
  if (L >= F) w.SetTextUp(Range{5, 5, 5, D(L)});
  w.SetTextUp(CellRange(5, 1));
  // Tall enough for "Cumartesi" upright and for the definitions' names beside it.
  w.SetRowHeight(5, 50);
  w.SetColumnWidth(1, 3);
  w.SetColumnWidth(2, 20);
  w.SetColumnWidth(3, 10);
  w.SetColumnWidth(4, 6);
  for (int d = F; d <= L; ++d) w.SetColumnWidth(D(d), 1.7);
  for (int i = 1; i <= nc; ++i) w.SetColumnWidth(L - F + 5 + i, 4);

  // One row under the table carries, per summary column, the total of all listed teachers over
  // F..L.
  const int T = R + 1;
  for (int i = 1; i <= nc; ++i) {
    const int X = L - F + 5 + i;
    w.SetValue(T, X, e.Val.ListText(1, 0, in.teachers, F, L, in.columns[i - 1]));
    w.SetFont(CellRange(T, X), "", 10);
    w.SetBorders(CellRange(T, X));
  }
  const OptionRecord& o = e.Opt();
  const char* labels[] = {"Adı Soyadı", "Ünvanı", "İmzası"};
  // The signature labels start three rows below the totals at the fixed columns 3 and 25.
  // Signer2's lines fill the "Düzenleyen" side and Signer1's the "Onaylayan" side.
  w.SetValue(T + 3, 3, "Düzenleyen");
  w.SetValue(T + 3, 25, "Onaylayan");
  for (int i = 0; i < 3; ++i) {
    w.SetValue(T + 4 + i, 3, labels[i]);
    w.SetValue(T + 4 + i, 25, labels[i]);
  }
  w.SetValue(T + 4, 6, ": " + o.Signer2Line1.Get());
  w.SetValue(T + 5, 6, ": " + o.Signer2Line2.Get());
  w.SetValue(T + 4, 29, ": " + o.Signer1Line1.Get());
  w.SetValue(T + 5, 29, ": " + o.Signer1Line2.Get());
  // The "İmzası" row, the last one that must print with the last teacher.
  printed.tailLast = T + 6;
  // Uses the same minimum width of 11 as the header boxes, so the widened header fits too.
  printed.texts.push_back(Range{1, 1, R, std::max(XC, 11)});
  return printed;
}

// ---- Weekly layout ------------------------------------------------------------------

void SignatureBlock(WorkbookWriter& w, int E, int g, const char* heading, bool twoHalves) {
  // twoHalves: label and value side by side (g..g+7, g+8..g+15); else the B..I block.
  const int last = twoHalves ? g + 15 : 9;
  // Rows E+4..E+7 below the table: a heading, then three label rows. The narrow block puts its
  // labels in B and merges C..I for the value; the two-halves block spans sixteen columns from g.
  const int first = twoHalves ? g : 2;
  w.MergeRange(Range{E + 4, first, E + 4, last});
  w.SetValue(E + 4, first, heading);
  const char* labels[] = {"Adı Soyadı", "Ünvanı", "İmza"};
  for (int i = 0; i < 3; ++i) {
    const int row = E + 5 + i;
    if (twoHalves) {
      w.MergeRange(Range{row, g, row, g + 7});
      w.MergeRange(Range{row, g + 8, row, g + 15});
    } else {
      w.MergeRange(Range{row, 3, row, 9});
    }
    w.SetValue(row, first, labels[i]);
  }
  w.SetBorders(Range{E + 4, first, E + 7, last});
}

// Columns are A..D as in the monthly layout, then per week its days followed by nw week columns,
// then nt total columns over the whole period. Head rows are 6..9 and teachers start at row 10.
// Line lists come from TeacherDefLists, not from in.rowLists, and the column lists come from
// SummaryDefList over all teachers.
Printed Weekly(WorkbookWriter& w, Engine& e, const TimesheetInput& in, ExportProgress& progress) {
  Printed printed;
  const int F = in.F, L = in.L;
  const std::vector<DefList> rowLists = TeacherDefLists(e, in.teachers, F, L);
  const std::vector<int> all = AllTeacherNumbers(e.io);
  const DefList totals = SummaryDefList(e, all, 2);
  const DefList weekList = SummaryDefList(e, all, 1);
  const int nw = static_cast<int>(weekList.size()), nt = static_cast<int>(totals.size());
  // Every week of the period is written: a period longer than ten weeks widens the table.
  const std::vector<WeekSpan> weeks = PeriodWeeks(F, L);
  const int H = static_cast<int>(weeks.size());

  w.SetPrintTitleRows("1:9");
  for (const char* a : {"A6:A9", "B6:B9", "C6:C9"}) w.MergeRange(a);
  w.SetValue(6, 1, "Sıra No");
  w.SetTextUp("A6");
  w.SetValue(6, 2, "Adı Soyadı");
  w.SetValue(6, 3, "Branşı\nGörevi");
  w.SetColumnWidth(1, 2);
  w.SetColumnWidth(2, 15);
  w.SetColumnWidth(3, 4);
  w.SetColumnWidth(4, 4);
  // Upright day and month names and the week columns' names need the height.
  w.SetRowHeight(7, 60);
  w.SetRowHeight(8, 36);
  // x is the last column written; s is the first column of the current week's heading.
  int x = 4, s = 5;
  for (int k = 1; k <= H; ++k) {
    const WeekSpan& wk = weeks[k - 1];
    w.MergeRange(Range{6, s, 6, s + (wk.last - wk.first) + nw});
    w.SetValue(6, s, std::to_string(k) + ".HAFTA");
    for (int d = wk.first; d <= wk.last; ++d) {
      ++x;
      w.SetColumnWidth(x, 1.4);
      w.SetTextUp(Range{7, x, 8, x});
      int y;
      unsigned m, day;
      SplitDate(DateOfTermDay(e.io, d), y, m, day);
      w.SetValue(7, x, DayName(DayWeekday(d)));
      w.SetValue(8, x, MonthName(static_cast<int>(m)));
      w.SetNumber(9, x, day);
      w.SetFill(CellRange(9, x), kFillYellow);
    }
    for (int f : weekList) {
      ++x;
      w.SetColumnWidth(x, 1.4);
      w.MergeRange(Range{7, x, 9, x});
      w.SetTextUp(CellRange(7, x));
      w.SetValue(7, x, Def(e, f).LongName.Get());
    }
    s += (wk.last - wk.first) + nw + 1;
  }
  for (int f : totals) {
    ++x;
    w.SetColumnWidth(x, 2.14);
    w.MergeRange(Range{6, x, 9, x});
    w.SetTextUp(CellRange(6, x));
    w.SetValue(6, x, Def(e, f).LongName.Get());
    w.SetFill(CellRange(6, x), kFillLightYellow);
  }
  // E.g. 30 days in 5 weeks with nw = 2 and nt = 3: 4 + 30 + 10 + 3 = 47.
  const int Xlast = 4 + (L - F + 1) + H * nw + nt;

  int r = 10;
  const int n = static_cast<int>(in.teachers.size());
  for (int p = 1; p <= n; ++p) {
    progress.Step(p);
    const int t = in.teachers[p - 1];
    const TeacherType* rec = e.Teacher(t);
    const DefList& lines = rowLists[p - 1];
    const int m = std::max<int>(static_cast<int>(lines.size()), 1);
    printed.teachers.push_back({r, r + m - 1});
    if (m > 1)
      for (int c = 1; c <= 3; ++c) w.MergeRange(Range{r, c, r + m - 1, c});
    w.SetNumber(r, 1, p);
    w.CenterHorizontally(CellRange(r, 1));
    w.CenterVertically(CellRange(r, 1));
    w.SetValue(r, 2, rec ? rec->Name.Get() : "");
    w.CenterVertically(CellRange(r, 2));
    w.SetValue(r, 3, rec ? rec->Branch.Get() : "");
    w.CenterVertically(CellRange(r, 3));
    w.SetWrap(Range{r, 2, r + m - 1, 3});
    // Only real lines get a short name; the padding row of a teacher without lines stays blank in
    // D.
    for (int j = 1; j <= static_cast<int>(lines.size()); ++j) w.SetValue(r + j - 1, 4, Def(e, lines[j - 1]).ShortName.Get());
    int col = 4;
    // Merges the cell down the teacher's rows only when there is more than one, then fills it.
    auto merged = [&](int c, const std::string& text, int fill) {
      const Range cell{r, c, r + m - 1, c};
      if (m > 1) w.MergeRange(cell);
      w.SetValue(r, c, text);
      w.SetFill(cell, fill);
    };
    for (const WeekSpan& wk : weeks) {
      for (int d = wk.first; d <= wk.last; ++d) {
        ++col;
        for (int j = 1; j <= m; ++j) {
          const int c = j <= static_cast<int>(lines.size()) ? lines[j - 1] : 0;
          std::string text = c && rec ? ValueText(e.Val.DefValue(1, 0, *rec, d, c)) : "";
          // The day's mark is added only on the first row, as in the monthly layout.
          if (j == 1 && rec) text += DayMark(e, *rec, d);
          w.SetValue(r + j - 1, col, text);
          if (DayWeekday(d) >= 6) w.SetFill(CellRange(r + j - 1, col), kFillGrey25);
        }
      }
      for (int f : weekList) merged(++col, e.Val.RangeText(1, 0, t, wk.first, wk.last, f), kFillLightTurquoise);
    }
    for (int f : totals) merged(++col, e.Val.RangeText(1, 0, t, F, L, f), kFillLightYellow);
    r += m;
  }
  const int E = r;

  // The title spans the whole table; the floor of 1 keeps the range valid when there are no
  // columns beyond A.
  const Range title{1, 1, 2, std::max(Xlast, 1)};
  w.MergeRange(title);
  w.SetValue(1, 1, TimesheetTitle(true));
  w.CenterHorizontally(title);
  w.CenterVertically(title);
  w.SetFont(title, "", 14);
  w.MergeRange("A3:D3");
  w.SetValue(3, 1, "OKULU VEYA KURUMU");
  w.SetValue(3, 5, ": " + e.Opt().Heading3.Get());
  w.MergeRange("A4:D4");
  w.SetValue(4, 1, "OKUL SAYMANLIK BİRİM NO");
  // The month box keeps clear of the school's name at the left on a narrow table.
  const int XB = std::max(Xlast, 26);
  for (int row = 3; row <= 4; ++row) {
    w.MergeRange(Range{row, XB - 4, row, XB});
    w.MergeRange(Range{row, XB - 10, row, XB - 5});
  }
  w.SetValue(3, XB - 4, CurrentMonthName(e.io));
  w.SetValue(4, XB - 4, std::to_string(BudgetYear(e.io)));
  w.SetValue(3, XB - 10, "AY");
  w.SetValue(4, XB - 10, "BÜTÇE YILI");
  const Range box{3, XB - 10, 4, XB};
  w.SetBorders(box);
  w.CenterHorizontally(box);
  w.CenterVertically(box);
  w.SetBorders(Range{6, 1, E, std::max(Xlast, 4)});
  w.SetFont(Range{6, 1, E, std::max(Xlast, 4)}, "", 7);

  // Three blocks side by side; on a narrow table they move right rather than overlap.
  SignatureBlock(w, E, 2, "DÜZENLEYEN (MUTEMET)", false);
  // The first block ends in column I (9), so g2 ≥ 11 leaves a gap, and g3 ≥ g2 + 17 starts one
  // column past block two's end. E.g. Xlast = 47 gives g2 = 15 and g3 = 32; Xlast = 20 gives g2 =
  // 11 and g3 = 28, beyond the table.
  const int g2 = std::max(Xlast / 2 - 8, 11);
  const int g3 = std::max(Xlast - 16, g2 + 17);
  SignatureBlock(w, E, g2, "GERÇEKLEŞTİRME GÖREVLİSİ", true);
  SignatureBlock(w, E, g3, "HARCAMA YETKİLİSİ", true);
  // The last "İmza" row of the signature blocks.
  printed.tailLast = E + 7;
  // Not row 3's school name: it runs on beside its narrow column on purpose.
  printed.texts = {Range{3, 1, 4, 4}, box, Range{6, 1, E, std::max(Xlast, 4)}};
  return printed;
}

}  // namespace

void BuildTimesheet(WorkbookWriter& w, Engine& e, const TimesheetInput& in, ExportProgress& progress) {
  PeriodsApplied periods(e);
  w.AddSheet();
  w.NameSheet(1, "Puantaj");
  Printed printed;
  if (in.weekly) {
    printed = Weekly(w, e, in, progress);
  } else {
    // XC is the last column of the monthly table: the last day column plus the summary columns.
    const int XC = in.L - in.F + 5 + static_cast<int>(in.columns.size());
    MonthlyHeader(w, e, XC);
    printed = MonthlyBody(w, e, in, XC, progress);
    // A school's timesheet runs over several pages: each shows the column heads.
    w.SetPrintTitleRows("4:6");
  }
  w.SetMargins(10, 10, 20, 10);
  // A month of day columns is printed across, scaled to one page wide.
  w.SetLandscape();
  w.SetFitToPagesWide(1);
  // Each layout's listed ranges are fitted so their texts print whole.
  for (const Range& r : printed.texts) w.FitText(r);
  // A principal signs under the last teacher: no teacher is cut by a page, and
  // the signatures are not left alone on a page of column heads.
  w.KeepBlocksTogether(printed.teachers, printed.tailLast);
}

// max matches the p = 1..n steps both layouts report. The lambda copies the input, so the job
// keeps it after the caller's is gone, but it holds the engine by reference.
ExportJob TimesheetJob(Engine& e, const TimesheetInput& in) {
  ExportJob job;
  job.max = static_cast<int>(in.teachers.size());
  job.build = [&e, in](WorkbookWriter& w, ExportProgress& p) { BuildTimesheet(w, e, in, p); };
  return job;
}

bool ViewInputForMonth(Engine& e, TimesheetInput& in, int teacher) {
  Workspace ws(e);
  const bool wsOk = ws.Open();
  TPuanView view(e);
  view.filter.status = {false, true, true, true, true};
  // view.Open runs even when ws.Open failed, and in is filled either way. The result is true only
  // if both opened and, when a teacher is given, ShowTeacher found them.
  const bool ok = view.Open(ws.rows, ws.defLists) && wsOk && (teacher == 0 || view.ShowTeacher(teacher));
  in.teachers = view.rows;
  in.rowLists = view.defLists;
  in.columns = view.summary;
  in.F = view.x1;
  in.L = view.x2;
  // The view is closed only after its rows, lists and period are copied into in.
  view.Close();
  return ok;
}

}  // namespace dersova
