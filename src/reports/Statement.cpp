/*
 * Builds the teacher statement workbook: one sheet, "Bildirim", with one page per teacher, laid
 * out by WritePage through PageWriter over three fixed columns and a shared grid of equal columns.
 * Each page stacks the school headings, identity fields, a day-by-definition table read with
 * ReadTeacherMonth, the timesheet sums, the weekly figures from StatementWeeks, the absences from
 * StatementAbsences and two signature blocks. BuildStatement holds PeriodsApplied throughout,
 * sizes the grid to the longest line list and writes the pages one under another. It then fits the
 * text, breaks the pages and lowers the print scale when the tallest page would not fit A4.
 */
#include "reports/Statement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "reports/ReportCommon.h"
#include "store/Calendar.h"
#include "store/Codes.h"
#include "store/Text.h"
#include "workspace/PuanView.h"
#include "workspace/Workspace.h"

namespace dersova {

namespace {

// Columns: the day's date, its name and its mark, then a grid of equal columns
// that each section shares out among its own columns (a teacher's definition
// lines, the summary columns, the figures of a week).
constexpr int kDateCol = 1, kDayCol = 2, kMarkCol = 3, kGridCol = 4;
constexpr int kGridColumns = 12;  // shares evenly among 1, 2, 3, 4 and 6 columns
// Widths in pixels of the spreadsheet's unit (7 pixels a character plus 5 of
// padding), so the printed widths are whole pixels and add up as planned.
constexpr int kDatePx = 64, kDayPx = 64, kMarkPx = 72, kGridPx = 456;
// A4 portrait; the table (492 points) leaves the sides some room, centred.
constexpr double kMarginTop = 24, kMarginBottom = 24, kMarginSide = 36;
constexpr double kPageHeight = 841.89;
// Heights are whole pixels (0.75 points), which every spreadsheet keeps as they are.
constexpr double kDayRow = 12, kHeadRow = 21.75, kTotalRow = 13.5;
const char* const kFont = "Arial";

// Converts pixels to character widths: 64 px gives (64 - 5) / 7, about 8.43.
double UnitsOfPixels(int px) { return (px - 5) / 7.0; }

// Formats a date as "dd.mm"; taking each part modulo 100 keeps the text to five characters, inside
// the buffer.
std::string DayMonth(int date) {
  int y;
  unsigned m, d;
  SplitDate(date, y, m, d);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02u.%02u", d % 100, m % 100);
  return buf;
}

// Texts of a kind of absence: its short name (else its abbreviation) and its name.
std::string AbsenceShort(const Engine& e, int k) {
  if (k < 1 || k > kAbsenceKinds) return "";
  const AbsenceKindEntry& a = e.Opt().AbsenceKind(k);
  const std::string s = a.ShortName.Get();
  return s.empty() ? a.Abbrev.Get() : s;
}
std::string AbsenceLong(const Engine& e, int k) {
  if (k < 1 || k > kAbsenceKinds) return "";
  const std::string s = e.Opt().AbsenceKind(k).Name.Get();
  // The full name falls back to the short name, which in turn falls back to the abbreviation.
  return s.empty() ? AbsenceShort(e, k) : s;
}

// Paid extra definitions are numbers 4..29 that are not marked as totals.
bool PaidExtra(const Engine& e, int f) { return f >= 4 && f <= 29 && !e.Opt().PayDef(f).IsTotal; }

// Lays one teacher's page out from row r on.
class PageWriter {
 public:
  PageWriter(WorkbookWriter& w, int grid) : w_(w), grid_(grid) {}

  int Last() const { return kGridCol + grid_ - 1; }
  // Columns of part i of n of the grid on row r.
  Range Part(int r, int i, int n) const {
    // Splits the grid by integer division, so parts differ by at most one column and leave no gap.
    // A grid of 12 in 5 parts gives columns 4-5, 6-7, 8-10, 11-12 and 13-15.
    return Range{r, kGridCol + i * grid_ / n, r, kGridCol + (i + 1) * grid_ / n - 1};
  }
  Range Cols(int r, int c1, int c2) const { return Range{r, c1, r, c2}; }

  struct Look {
    double size = 8.5;
    bool bold = false;
    bool center = true;
    bool frame = true;
    bool wrap = false;
  };
  void Put(const Range& r, const std::string& text, Look look) {
    // Only a range of more than one cell is merged; the value goes to its top-left cell.
    if (r.c1 != r.c2 || r.r1 != r.r2) w_.MergeRange(r);
    w_.SetValue(r.r1, r.c1, text);
    Style(r, look);
  }
  void Put(const Range& r, long long v, bool zeroEmpty, Look look) {
    if (r.c1 != r.c2 || r.r1 != r.r2) w_.MergeRange(r);
    // With zeroEmpty set, a 0 leaves the cell blank, though it is still styled and framed.
    if (v != 0 || !zeroEmpty) w_.SetNumber(r.r1, r.c1, static_cast<double>(v));
    Style(r, look);
  }
  void Height(int r, double h) { w_.SetRowHeight(r, h); }

 private:
  void Style(const Range& r, const Look& look) {
    w_.SetFont(r, kFont, look.size, look.bold);
    if (look.center) w_.CenterHorizontally(r);
    w_.CenterVertically(r);
    if (look.wrap) w_.SetWrap(r);
    if (look.frame) w_.SetBorders(r);
  }
  WorkbookWriter& w_;
  int grid_;
};

std::string MonthLine(Engine& e, int F, int L) {
  std::string month = CurrentMonthName(e.io);
  if (const int year = BudgetYear(e.io)) month += " " + std::to_string(year);
  return "Ait Olduğu Ay: " + month + "        Dönem: " + DayToDate(DateOfTermDay(e.io, F)) + " - " +
         DayToDate(DateOfTermDay(e.io, L));
}

std::string DefHead(Engine& e, int f) {
  const PayDefEntry& def = e.Opt().PayDef(f);
  const std::string longName = def.LongName.Get(), shortName = def.ShortName.Get();
  // The short name is added on a second line, in parentheses, only when it exists and differs from
  // the long name.
  if (shortName.empty() || shortName == longName) return longName;
  return longName + "\n(" + shortName + ")";
}

// Writes teacher t's page from row r0 on; returns its last row.
int WritePage(WorkbookWriter& w, Engine& e, const TimesheetInput& in, size_t index, int r0, int grid) {
  PageWriter pw(w, grid);
  const int t = in.teachers[index];
  const TeacherType* rec = e.Teacher(t);
  // A teacher beyond the end of rowLists gets this empty line list.
  static const DefList kNone;
  const DefList& lines = index < in.rowLists.size() ? in.rowLists[index] : kNone;
  const int F = in.F, L = in.L, last = pw.Last();
  const TeacherMonth month = ReadTeacherMonth(e, t, lines, in.columns, F, L);
  const OptionRecord& o = e.Opt();
  using Look = PageWriter::Look;
  const Look plain{8.5, false, true, true, false};
  const Look head{8, true, true, true, true};
  int r = r0;
  auto spacer = [&](double h) { pw.Height(r++, h); };

  // The school's heading lines, the title, the month and its period.
  for (const std::string& line : {o.Heading1.Get(), o.Heading2.Get(), o.Heading3.Get()}) {
    pw.Put(pw.Cols(r, 1, last), line, Look{10, true, true, false, false});
    pw.Height(r++, 12);
  }
  spacer(3);
  pw.Put(pw.Cols(r, 1, last), kStatementTitle, Look{13, true, true, false, false});
  pw.Height(r++, 19.5);
  pw.Put(pw.Cols(r, 1, last), MonthLine(e, F, L), Look{9.5, false, true, false, false});
  pw.Height(r++, 13.5);
  spacer(3.75);

  // Who: name, identity number, branch, status.
  const int valueEnd = kGridCol + grid / 2 - 1, labelEnd = kGridCol + grid * 3 / 4 - 1;
  const Look label{9, true, false, true, false}, value{9, false, false, true, false};
  pw.Put(pw.Cols(r, 1, 2), "Adı Soyadı", label);
  pw.Put(pw.Cols(r, 3, valueEnd), rec ? rec->Name.Get() : "", value);
  pw.Put(pw.Cols(r, valueEnd + 1, labelEnd), "T.C. Kimlik No", label);
  pw.Put(pw.Cols(r, labelEnd + 1, last), rec ? rec->Id.Get() : "", Look{9, false, true, true, false});
  pw.Height(r++, 14.25);
  pw.Put(pw.Cols(r, 1, 2), "Branşı", label);
  pw.Put(pw.Cols(r, 3, valueEnd), rec ? rec->Branch.Get() : "", value);
  pw.Put(pw.Cols(r, valueEnd + 1, labelEnd), "Durumu", label);
  pw.Put(pw.Cols(r, labelEnd + 1, last), rec ? StatusName(rec->personel) : "", Look{9, false, true, true, false});
  pw.Height(r++, 14.25);
  spacer(6);

  // The days against the definition lines.
  const int n = static_cast<int>(lines.size());
  pw.Put(Range{r, kDateCol, r, kDateCol}, "Tarih", head);
  pw.Put(Range{r, kDayCol, r, kDayCol}, "Gün", head);
  pw.Put(Range{r, kMarkCol, r, kMarkCol}, "Durum", head);
  // With no lines, one merged cell says so, and every day row and the total row get one empty
  // framed cell across the grid.
  if (n == 0) pw.Put(pw.Cols(r, kGridCol, last), "Bu ay ek ders tanımı yok", head);
  for (int j = 0; j < n; ++j) pw.Put(pw.Part(r, j, n), DefHead(e, lines[j]), head);
  pw.Height(r++, kHeadRow);
  for (int d = F; d <= L; ++d) {
    const int i = d - F;
    pw.Put(Range{r, kDateCol, r, kDateCol}, DayToDate(DateOfTermDay(e.io, d)), plain);
    pw.Put(Range{r, kDayCol, r, kDayCol}, DayName(DayWeekday(d)), Look{8.5, false, false, true, false});
    pw.Put(Range{r, kMarkCol, r, kMarkCol}, StatementDayMark(e, t, d), Look{7.5, false, true, true, true});
    if (n == 0) pw.Put(pw.Cols(r, kGridCol, last), "", plain);
    // Hours are indexed by the day's distance from F. A 0 prints blank here, while the month total
    // on the total row always prints.
    for (int j = 0; j < n; ++j) pw.Put(pw.Part(r, j, n), month.lines[j].hours[i], true, plain);
    // Days of weekday 6 or 7 are shaded across the whole row.
    if (DayWeekday(d) >= 6) w.SetFill(Range{r, 1, r, last}, kFillGrey25);
    pw.Height(r++, kDayRow);
  }
  const Look total{9, true, true, true, false};
  pw.Put(pw.Cols(r, 1, kMarkCol), "Ay Toplamı", total);
  if (n == 0) pw.Put(pw.Cols(r, kGridCol, last), "", total);
  for (int j = 0; j < n; ++j) pw.Put(pw.Part(r, j, n), month.lines[j].total, false, total);
  pw.Height(r++, kTotalRow);
  spacer(6);

  // The sums of the timesheet's columns, as its row of this teacher prints them.
  const int ns = static_cast<int>(month.summary.size());
  if (ns > 0) {
    constexpr int kPerRow = 6;
    // Six sums per pair of rows, rounded up. For example, 8 sums give 2 pairs and a label cell
    // spanning 4 rows; the first pair shares the grid among 6 sums, the second among 2.
    const int chunks = (ns + kPerRow - 1) / kPerRow;
    pw.Put(Range{r, 1, r + 2 * chunks - 1, kMarkCol}, "Çizelgedeki\nToplamlar", Look{9, true, true, true, true});
    for (int c = 0; c < chunks; ++c) {
      const int from = c * kPerRow, count = std::min(kPerRow, ns - from);
      for (int i = 0; i < count; ++i) {
        pw.Put(pw.Part(r, i, count), o.PayDef(month.summary[from + i].first).LongName.Get(), head);
        pw.Put(pw.Part(r + 1, i, count), month.summary[from + i].second, false, total);
      }
      pw.Height(r++, kHeadRow);
      pw.Height(r++, kTotalRow);
    }
    spacer(6);
  }

  // The weeks of the weekly calculation.
  const char* weekHeads[] = {"Girdiği Ders", "Maaş Karşılığı", "Ödenen Ek Ders", "Bu Aya Ait",
                             "Devreden Fazla", "Devreden Eksik"};
  pw.Put(Range{r, 1, r, 1}, "Hafta", head);
  pw.Put(pw.Cols(r, 2, kMarkCol), "Günler", head);
  for (int i = 0; i < 6; ++i) pw.Put(pw.Part(r, i, 6), weekHeads[i], head);
  pw.Height(r++, kHeadRow);
  long long sums[4] = {};
  // Weeks are numbered from 1 within the period and dated Monday to Sunday.
  const std::vector<StatementWeek> weeks = StatementWeeks(e, t, F, L);
  for (size_t k = 0; k < weeks.size(); ++k) {
    const StatementWeek& wk = weeks[k];
    pw.Put(Range{r, 1, r, 1}, std::to_string(k + 1) + ". Hafta", plain);
    pw.Put(pw.Cols(r, 2, kMarkCol),
           DayMonth(DateOfTermDay(e.io, wk.monday)) + " - " + DayMonth(DateOfTermDay(e.io, wk.monday + 6)), plain);
    const long long values[4] = {wk.lessons, wk.salary, wk.paid, wk.inMonth};
    for (int i = 0; i < 4; ++i) {
      pw.Put(pw.Part(r, i, 6), values[i], false, plain);
      sums[i] += values[i];
    }
    // A positive carry prints under "Devreden Fazla", a negative one as its size under "Devreden
    // Eksik", and zero leaves both blank. Carries are not totalled.
    pw.Put(pw.Part(r, 4, 6), wk.carried > 0 ? wk.carried : 0, true, plain);
    pw.Put(pw.Part(r, 5, 6), wk.carried < 0 ? -static_cast<long long>(wk.carried) : 0, true, plain);
    pw.Height(r++, kDayRow);
  }
  pw.Put(pw.Cols(r, 1, kMarkCol), "Toplam", total);
  for (int i = 0; i < 4; ++i) pw.Put(pw.Part(r, i, 6), sums[i], false, total);
  for (int i = 4; i < 6; ++i) pw.Put(pw.Part(r, i, 6), "", total);
  pw.Height(r++, kTotalRow);
  spacer(6);

  // The absences of the month.
  const std::string absences = StatementAbsences(e, t, F, L);
  pw.Put(pw.Cols(r, 1, kMarkCol), "Devamsızlıklar", Look{9, true, true, true, false});
  pw.Put(pw.Cols(r, kGridCol, last), absences.empty() ? "Yok" : absences, Look{8.5, false, false, true, true});
  pw.Height(r++, 14.25);
  spacer(15);

  // Signatures: the teacher, and the principal as the settings name him.
  const Range left{0, 1, 0, kGridCol + 1}, right{0, kGridCol + grid / 2 - 1, 0, last};
  auto sign = [&](const Range& cols, const std::string& a, const std::string& b, const std::string& c) {
    const Look look{9, false, true, false, false};
    pw.Put(Range{r, cols.c1, r, cols.c2}, a, Look{9, true, true, false, false});
    pw.Put(Range{r + 1, cols.c1, r + 1, cols.c2}, b, look);
    pw.Put(Range{r + 2, cols.c1, r + 2, cols.c2}, c, look);
    // The signature line is one column narrower on each side and drawn as a bottom border.
    const Range line{r + 3, cols.c1 + 1, r + 3, cols.c2 - 1};
    w.MergeRange(line);
    w.SetBottomBorder(line);
    pw.Put(Range{r + 4, cols.c1, r + 4, cols.c2}, "İmza", Look{8, false, true, false, false});
  };
  // Both blocks are written on the same five rows, since r advances only afterwards.
  sign(left, kStatementTeacherSigns, rec ? rec->Name.Get() : "", "");
  sign(right, kStatementApproverSigns, o.Signer1Line1.Get(), o.Signer1Line2.Get());
  for (double h : {12.75, 12.75, 12.75, 24.0, 12.0}) pw.Height(r++, h);
  return r - 1;
}

}  // namespace

// An unknown teacher gives no weeks. Each span from PeriodWeeks takes the Monday of its first day,
// with Sunday capped at kTermDays. Lessons and paid hours count the whole week, while inMonth
// counts only span.first..span.last.
std::vector<StatementWeek> StatementWeeks(Engine& e, int t, int F, int L) {
  std::vector<StatementWeek> weeks;
  const TeacherType* rec = e.Teacher(t);
  if (!rec) return weeks;
  for (const WeekSpan& span : PeriodWeeks(F, L)) {
    StatementWeek wk;
    wk.monday = MondayOf(span.first);
    wk.first = span.first;
    wk.last = span.last;
    const int sunday = std::min(wk.monday + 6, kTermDays);
    // What the weekly calculation counts: the week's paid lesson hours.
    for (int d = wk.monday; d <= sunday; ++d)
      for (int h = 1; h <= kDayHours; ++h) wk.lessons += e.Val.HourValue(kPaidHours, *rec, d, h, 1);
    // Salary hours and the carry are read by the Monday's week number; the carry array is indexed
    // from 0.
    wk.salary = rec->Week(WeekOf(wk.monday)).SalaryHours;
    wk.carried = rec->f_top[WeekOf(wk.monday) - 1];
    for (int f = 4; f <= 29; ++f) {
      if (!PaidExtra(e, f)) continue;
      wk.paid += e.Val.RangeValue(0, kPaidHours, t, wk.monday, sunday, f);
      wk.inMonth += PaidRangeHours(e, t, span.first, span.last, f);
    }
    weeks.push_back(wk);
  }
  return weeks;
}

// A whole-day absence comes before a holiday, and a holiday before hour absences. Hour absences
// show the first absent hour's kind and the count of all absent hours, so kind 3 at hour 2 and
// kind 4 at hour 5 give kind 3's short name and " 2 sa.".
std::string StatementDayMark(Engine& e, int t, int d) {
  const TeacherType* rec = e.Teacher(t);
  if (!rec || d < 1 || d > kTermDays) return "";
  const DayEntry& day = rec->Day(d);
  if (day.DayAbsence) return AbsenceShort(e, day.DayAbsence);
  if (day.DayHoliday) {
    const HolType* h = e.io.Holidays.Find(day.DayHoliday);
    const std::string name = h ? h->name.Get() : "";
    // A holiday that is not found or has no name shows "Tatil".
    return name.empty() ? "Tatil" : name;
  }
  int kind = 0, hours = 0;
  for (int h = 1; h <= kDayHours; ++h)
    if (const int k = rec->Hour(d, h).Absence) {
      if (!kind) kind = k;
      ++hours;
    }
  return kind ? AbsenceShort(e, kind) + " " + std::to_string(hours) + " sa." : "";
}

// Days are clamped to 1..kTermDays. A whole-day absence lists just the date and skips its hours;
// otherwise each kind lists the date with its hour count. Kinds are joined in kind order, as
// "Name: dd.mm, dd.mm (2 saat); Other: ...", and kinds outside 1..kAbsenceKinds are ignored.
std::string StatementAbsences(Engine& e, int t, int F, int L) {
  const TeacherType* rec = e.Teacher(t);
  if (!rec) return "";
  std::vector<std::string> byKind(kAbsenceKinds + 1);
  for (int d = std::max(F, 1); d <= L && d <= kTermDays; ++d) {
    const int date = DateOfTermDay(e.io, d);
    if (const int k = rec->Day(d).DayAbsence; k >= 1 && k <= kAbsenceKinds) {
      byKind[k] += (byKind[k].empty() ? "" : ", ") + DayMonth(date);
      continue;
    }
    int hours[kAbsenceKinds + 1] = {};
    for (int h = 1; h <= kDayHours; ++h)
      if (const int k = rec->Hour(d, h).Absence; k >= 1 && k <= kAbsenceKinds) ++hours[k];
    for (int k = 1; k <= kAbsenceKinds; ++k)
      if (hours[k])
        byKind[k] += (byKind[k].empty() ? "" : ", ") + DayMonth(date) + " (" + std::to_string(hours[k]) + " saat)";
  }
  std::string text;
  for (int k = 1; k <= kAbsenceKinds; ++k)
    if (!byKind[k].empty()) text += (text.empty() ? "" : "; ") + AbsenceLong(e, k) + ": " + byKind[k];
  return text;
}

void BuildStatement(WorkbookWriter& w, Engine& e, const TimesheetInput& in, ExportProgress& progress) {
  PeriodsApplied periods(e);
  w.AddSheet();
  w.NameSheet(1, "Bildirim");
  // A teacher with more lines than the grid has columns gets a column each.
  int grid = kGridColumns;
  // The grid keeps 12 columns unless a teacher has more lines: 13 lines give 13 columns.
  for (const DefList& l : in.rowLists) grid = std::max<int>(grid, static_cast<int>(l.size()));
  w.SetColumnWidth(kDateCol, UnitsOfPixels(kDatePx));
  w.SetColumnWidth(kDayCol, UnitsOfPixels(kDayPx));
  w.SetColumnWidth(kMarkCol, UnitsOfPixels(kMarkPx));
  // Each grid column gets 456 / grid whole pixels: 38 for 12 columns, and 35 for 13, where the
  // grid totals 455.
  for (int c = 0; c < grid; ++c) w.SetColumnWidth(kGridCol + c, UnitsOfPixels(kGridPx / grid));
  w.SetMargins(kMarginTop, kMarginBottom, kMarginSide, kMarginSide);
  w.SetCenterOnPage();

  std::vector<RowBlock> pages;
  int r = 1;
  for (size_t i = 0; i < in.teachers.size(); ++i) {
    progress.Step(static_cast<int>(i + 1));
    // Pages follow one another with no gap; each starts right after the previous page's last row.
    const int lastRow = WritePage(w, e, in, i, r, grid);
    pages.push_back({r, lastRow});
    r = lastRow + 1;
  }
  // With no teachers, the sheet gets no text fitting, page breaks or scale.
  if (pages.empty()) return;
  // Every text prints whole (rows grow, long words shrink); then each page starts
  // on a page of its own, and a page taller than the paper shrinks the sheet.
  w.FitText(Range{1, 1, r - 1, kGridCol + grid - 1});
  double tallest = 0;
  for (const RowBlock& p : pages) {
    double h = 0;
    // A height the text fitting gave is taken up to the next whole pixel, as a spreadsheet does.
    for (int row = p.first; row <= p.last; ++row) h += std::ceil(w.RowHeight(row) / 0.75) * 0.75;
    tallest = std::max(tallest, h);
    w.SetPageBreak(p.first);
  }
  // Two points kept back for the spreadsheet's own rounding.
  const double room = kPageHeight - kMarginTop - kMarginBottom - 2;
  // One scale serves the whole sheet and comes from the tallest page: room is 791.89 points, so a
  // 900-point page gives 87%.
  if (tallest > room) w.SetPrintScale(static_cast<int>(std::floor(room / tallest * 100)));
}

ExportJob StatementJob(Engine& e, const TimesheetInput& in) {
  ExportJob job;
  job.max = static_cast<int>(in.teachers.size());
  // The input is copied into the lambda; the engine is referenced and must outlive the job.
  job.build = [&e, in](WorkbookWriter& w, ExportProgress& p) { BuildStatement(w, e, in, p); };
  return job;
}

}  // namespace dersova
