/*
 * Builds the absence book as a spreadsheet, either for one month over a list of teachers or for
 * one teacher over the twelve months of an education year. Layout sizes are stored as four bytes
 * in the option record, with zero meaning unset, and EffectiveAbsenceLayout fills unset ones from
 * defaults. BuildAbsenceMonth and BuildAbsenceYear turn their input into a Book and a list of
 * Blocks, evaluate under a BookEvaluation, and pass both to AbsenceBookWriter. The writer emits
 * the header, the column heads, one block of rows per entry with page breaks, and a totals row.
 * AbsenceMonthChoice lists the definitions that have values in the month and flips their
 * InAbsenceBook mark.
 */
#include "reports/AbsenceBook.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "reports/ReportCommon.h"
#include "store/Calendar.h"

namespace dersova {

AbsenceLayout StoredAbsenceLayout(const OptionRecord& o) {
  AbsenceLayout l;
  l.font = o.SettingByte(kLayoutFont);
  l.name = o.SettingByte(kLayoutName);
  l.day = o.SettingByte(kLayoutDay);
  l.summary = o.SettingByte(kLayoutSummary);
  return l;
}

void StoreAbsenceLayout(OptionRecord& o, const AbsenceLayout& l) {
  // Each value is clamped into one byte: 300 is stored as 255 and -5 as 0.
  auto byte = [](int v) { return static_cast<Byte>(std::clamp(v, 0, 255)); };
  o.SettingByte(kLayoutFont) = byte(l.font);
  o.SettingByte(kLayoutName) = byte(l.name);
  o.SettingByte(kLayoutDay) = byte(l.day);
  o.SettingByte(kLayoutSummary) = byte(l.summary);
}

bool EnsureAbsenceLayout(OptionRecord& o) {
  // A non-zero font byte counts as an existing layout and is left alone; only an unset layout gets
  // the defaults, and true reports that write.
  if (o.SettingByte(kLayoutFont) != 0) return false;
  StoreAbsenceLayout(o, AbsenceLayout{});
  return true;
}

AbsenceLayout EffectiveAbsenceLayout(const OptionRecord& o) {
  const AbsenceLayout stored = StoredAbsenceLayout(o), defaults;
  // A zero font means nothing was stored, so every field takes its default; otherwise only zero
  // fields fall back, e.g. stored {11, 0, 40, 0} keeps 11 and 40 and takes the default name and
  // summary.
  if (stored.font == 0) return defaults;
  AbsenceLayout l = stored;
  if (l.name == 0) l.name = defaults.name;
  if (l.day == 0) l.day = defaults.day;
  if (l.summary == 0) l.summary = defaults.summary;
  return l;
}

std::vector<int> AbsenceBookTeachers(const TIOObj& io, bool kadrolu, bool sozlesmeli, bool gorevli) {
  std::vector<int> list;
  for (const auto& t : io.Teachers) {
    const int s = t->personel;
    // Values 1, 2 and 3 are dropped when their flag is off; a teacher with any other personel
    // value is always listed.
    if ((s == 1 && !kadrolu) || (s == 2 && !sozlesmeli) || (s == 3 && !gorevli)) continue;
    list.push_back(t->No);
  }
  return list;
}

void MonthDays(const TIOObj& io, int date, int& F, int& L) {
  int y;
  unsigned m, d;
  SplitDate(date, y, m, d);
  const int first = MakeDate(y, m, 1);
  // F is the term-day number of the month's first day and L that of its last: a 30-day month
  // starting on term day 61 gives F=61 and L=90.
  F = DateToTermDay(io.TermBaseDate, first);
  L = F + DaysInMonthOf(first) - 1;
}

DefList AbsenceBookRows(Engine& e, int t, int F, int L) {
  DefList list;
  for (int f = 1; f <= kPayDefs; ++f)
    if (!e.IsTotal(f) && e.Def(f).InAbsenceBook && e.Val.RangeValue(0, 0, t, F, L, f) > 0) list.push_back(f);
  return list;
}

DefList AbsenceBookChoices(Engine& e, const std::vector<int>& teachers, int F, int L) {
  DefList list;
  for (int f = 1; f <= kPayDefs; ++f)
    if (!e.IsTotal(f) && e.Val.ListValue(0, 0, teachers, F, L, f) > 0) list.push_back(f);
  return list;
}

const int kAbsenceChoiceWidths[kAbsenceChoiceColumns] = {25, 150, 30};

void AbsenceMonthChoice::Prepare(Engine& e, int bookDate) {
  date = bookDate;
  MonthDays(e.io, date, F, L);
  teachers = AbsenceBookTeachers(e.io, kadrolu, sozlesmeli, gorevli);
  int y;
  unsigned m, d;
  SplitDate(date, y, m, d);
  month = MonthName(static_cast<int>(m));
  choices = AbsenceBookChoices(e, teachers, F, L);
  view = TViewObj{};
  view.ViewKind = kViewPayDefs;
  view.Headers = HeaderSet(kViewPayDefs);
  // The definition's own number: row numbers would mislead in a selection.
  view.ColKinds[0] = kDefNumberKind;
  view.ColKinds[1] = 2;
  view.ColKinds[2] = 18;
  view.RowCount = static_cast<int>(choices.size());
  // Rows are 1-based: choices[0] goes into Rows[1], matching the 1..RowCount range that Flip
  // accepts.
  for (size_t i = 0; i < choices.size(); ++i) view.Rows[i + 1] = choices[i];
}

bool AbsenceMonthChoice::Flip(Engine& e, int row) {
  // A row outside 1..RowCount is refused with false, and no mark changes.
  if (row < 1 || row > view.RowCount) return false;
  Byte& mark = e.io.Options.PayDef(view.Rows[row]).InAbsenceBook;
  mark = mark ? 0 : 1;
  return true;
}

std::optional<AbsenceLayout> ParseAbsenceLayout(const std::string& font, const std::string& name,
                                                const std::string& day, const std::string& summary) {
  auto field = [](const std::string& s) -> std::optional<int> {
    // A field is at most three decimal digits and no more than 255; an empty field parses as 0,
    // while "256", "1000" or "-1" make the whole layout invalid.
    if (s.size() > 3) return std::nullopt;
    int v = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + (c - '0');
    }
    return v <= 255 ? std::optional<int>(v) : std::nullopt;
  };
  const auto f = field(font), n = field(name), d = field(day), s = field(summary);
  if (!f || !n || !d || !s) return std::nullopt;
  return AbsenceLayout{*f, *n, *d, *s};
}

namespace {

// Zero prints as an empty cell instead of "0".
std::string Text(long long v) { return v ? std::to_string(v) : std::string(); }

// A block of rows: a teacher in the monthly book, a month in the yearly book.
struct Block {
  int t = 0;
  int no = 0;                // column A
  std::string name, third;   // columns B and C
  int F = 0, L = 0;          // its days (the yearly book's N = 31 leaves the rest empty)
};

struct Book {
  int N = 31;
  bool yearly = false;
  std::vector<int> teachers;  // the evaluators' teacher list: totals sum over it
  int totalF = 0, totalL = 0;
  std::string monthName;  // monthly header boxes
  int year = 0;
  std::string headName, headBranch;  // the yearly book's column heads
};

class AbsenceBookWriter {
 public:
  // Each day i takes columns 2i+3 and 2i+4, so with N=31 the days end at column 66, which equals
  // S_ = 2*31+4; the summary columns follow S_.
  AbsenceBookWriter(WorkbookWriter& w, Engine& e, const Book& b)
      : w_(w), e_(e), b_(b), S_(2 * b.N + 4), XC_(AbsenceLastColumn(b.N)), layout_(EffectiveAbsenceLayout(e.Opt())) {}

  void Write(const std::vector<Block>& blocks, ExportProgress& progress) {
    w_.AddSheet();
    w_.NameSheet(1, "Aylık Devamsızlık-1");
    w_.NameSheet(2, "Aylık Devamsızlık-2");
    w_.Activate(1);
    Header();
    ColumnHeads();
    int r = 7, c = 0;
    std::vector<RowBlock> printed;
    for (size_t i = 0; i < blocks.size(); ++i) {
      progress.Step(static_cast<int>(i) + 1);
      const Block& k = blocks[i];
      const DefList lines = AbsenceBookRows(e_, k.t, k.F, k.L);
      // A block is its summary row plus one row per definition, so three definitions give m = 4.
      const int m = 1 + static_cast<int>(lines.size());
      // A page carries at most 28 rows unless one block is longer; a long first
      // block starts on the first page instead of leaving it empty.
      if (c > 0 && c + m > kAbsenceRowsPerPage) {
        c = 0;
        w_.SetPageBreak(r);
      }
      c += m;
      WriteBlock(k, lines, r, m);
      // Each block's row range is kept for KeepBlocksTogether below.
      printed.push_back({r, r + m - 1});
      r += m;
    }
    // r is one past the last block row; with no blocks, Finish gets 6 and skips the fixed-column
    // formatting.
    Finish(r - 1);
    // Rows grown for long names can fill a page before 28 rows: break earlier
    // then, never inside a block.
    w_.FitText(Range{1, 1, r - 1, XC_});
    w_.KeepBlocksTogether(printed, r);
  }

 private:
  void Both(const Range& r) {
    w_.CenterHorizontally(r);
    w_.CenterVertically(r);
  }
  // Merges, frames and centers the range, then writes the text into its top-left cell.
  void Box(const Range& r, const std::string& text) {
    w_.MergeRange(r);
    w_.SetBorders(r);
    Both(r);
    w_.SetValue(r.r1, r.c1, text);
  }

  void Header() {
    for (int row : {1, 2, 3}) w_.SetRowHeight(row, 15);
    w_.SetRowHeight(5, 60);
    // Rows 1 to 5 repeat on every printed page.
    w_.SetPrintTitleRows("1:5");
    const OptionRecord& o = e_.Opt();
    Box(ParseRange("A1:D3"), o.Heading1.Get() + "\n" + o.Heading2.Get() + "\n" + o.Heading3.Get());
    // Month and year boxes appear only in the monthly book; the yearly book names the month in
    // each block.
    if (!b_.yearly) {
      Box(Range{2, XC_ - 1, 2, XC_}, b_.monthName);
      Box(Range{3, XC_ - 1, 3, XC_}, std::to_string(b_.year));
      Box(Range{2, XC_ - 5, 2, XC_ - 2}, "AİT OLDUĞU AY");
      Box(Range{3, XC_ - 5, 3, XC_ - 2}, "BÜTÇE YILI");
    }
    // The title spans column 5 up to XC_-6, stopping just left of the box labels, which start at
    // XC_-5.
    const Range title{1, 5, 3, XC_ - 6};
    w_.MergeRange(title);
    Both(title);
    w_.SetValue(1, 5, "DEVAMSIZLIK ÇİZELGESİ");
  }

  void ColumnHeads() {
    w_.MergeRange("A4:D4");
    for (int c = 1; c <= 4; ++c) w_.MergeRange(Range{5, c, 6, c});
    w_.SetBorders("A4:D6");
    w_.SetValue(4, 1, "Öğretmenin");
    w_.SetValue(5, 1, "Sıra No");
    w_.SetTextUp("A5");
    w_.SetValue(5, 2, b_.yearly ? "Adı Soyadı\n" + b_.headName : "Adı Soyadı");
    w_.SetValue(5, 3, b_.yearly ? "Görevi\n" + b_.headBranch : "Görevi");
    w_.SetValue(5, 4, "Maaş\nÜcret");
    Both(ParseRange("A4:C6"));
    if (b_.yearly) w_.SetWrap("B5:C6");
    for (int i = 1; i <= b_.N; ++i) {
      // Day i owns columns x+1 and x+2, i.e. 2i+3 and 2i+4, so day 1 is columns 5 and 6.
      const int x = 2 * i + 2;
      w_.MergeRange(Range{4, x + 1, 4, x + 2});
      w_.MergeRange(Range{5, x + 1, 6, x + 1});
      w_.MergeRange(Range{5, x + 2, 6, x + 2});
      w_.SetBorders(Range{4, x + 1, 6, x + 2});
      w_.SetNumber(4, x + 1, i);
      w_.SetValue(5, x + 1, "Devamlı");
      w_.SetValue(5, x + 2, "Devamsız");
      w_.SetTextUp(Range{5, x + 1, 6, x + 2});
    }
    static const char* kHeads[12] = {"Ay içinde okutmak zorunda olduğu ders saati",
                                     "Özürlü olarak okutmadığı ders saati",
                                     "Özürsüz olarak okutmadığı ders saati",
                                     "Resmi tatil günlerine rastladığı için",
                                     "Ücretli okuttuğu ders saati toplamı",
                                     "Ders dışı aylık egzersiz niteliğinde çalışma ücreti",
                                     "Ders dışı hazırlık ve planlama",
                                     "Sınıf Rehber Öğretmenliği",
                                     "Okuttuğu toplam ders sayısı",
                                     "Toplam Ek Ders Ücreti",
                                     "Başka Yerde Dersi Varsa",
                                     "Açıklamalar"};
    for (int j = 1; j <= 12; ++j) {
      const Range r{4, S_ + j, 6, S_ + j};
      w_.MergeRange(r);
      w_.SetWrap(r);
      w_.SetTextUp(r);
      w_.SetValue(4, S_ + j, kHeads[j - 1]);
    }
  }

  // Days whose WeekdayOf value is 6 or higher are treated as weekend days.
  bool Weekend(int d) const { return WeekdayOf(DateOfTermDay(e_.io, d)) >= 6; }

  void WriteBlock(const Block& k, const DefList& lines, int r, int m) {
    const int last = r + m - 1;
    // A block fills at most N days; in the yearly book a 30-day month leaves the day-31 columns
    // empty.
    const int days = std::min(k.L - k.F + 1, b_.N);
    // Only a block with no definition lines frames the summary row's day pairs cell by cell here.
    if (m == 1)
      for (int i = 1; i <= b_.N; ++i) w_.SetBorders(Range{r, 2 * i + 3, r, 2 * i + 4});
    if (m > 1) {
      // The summary columns and columns A to C are merged down the block, so values written on row
      // r cover all of its rows.
      for (int j = 1; j <= 12; ++j) w_.MergeRange(Range{r, S_ + j, last, S_ + j});
      for (int c = 1; c <= 3; ++c) w_.MergeRange(Range{r, c, last, c});
    }
    w_.SetNumber(r, 1, k.no);
    w_.SetValue(r, 2, k.name);
    w_.SetValue(r, 3, k.third);
    for (int row = r; row <= last; ++row) w_.SetRowHeight(row, 13);

    // Summary row.
    TValObj& v = e_.Val;
    const TeacherType* rec = e_.Teacher(k.t);
    // Without a teacher record these numbers stay 0, and the value lambda then returns 0 instead
    // of reading definition 0.
    const int upl = rec ? rec->upl : 0, rpl = rec ? rec->rpl : 0, hpl = rec ? rec->hpl : 0, spl = rec ? rec->spl : 0;
    auto value = [&](int kind, int f) { return f >= 1 && f <= kPayDefs ? v.RangeValue(0, kind, k.t, k.F, k.L, f) : 0; };
    const long long summary[10] = {value(1, 1), value(2, 1),  value(3, 1), value(4, 1),
                                   value(0, upl), value(0, 11), value(0, hpl),
                                   value(0, rpl) + value(0, spl) + value(0, 7), value(0, 1), value(0, 30)};
    for (int j = 1; j <= 10; ++j) w_.SetValue(r, S_ + j, Text(summary[j - 1]));
    for (int i = 1; i <= days; ++i) {
      const int d = k.F + i - 1;
      const Range pair{r, 2 * i + 3, r, 2 * i + 4};
      w_.MergeRange(pair);
      w_.SetEdgeWeight(pair, kEdgeLeft, 3);
      if (Weekend(d)) {
        w_.SetFill(pair, kFillGrey25);
      } else {
        // On school days only the left cell of the pair is filled yellow.
        w_.SetFill(CellRange(r, 2 * i + 3), kFillYellow);
      }
      // The day mark goes into the pair's left cell, which the merge above spreads over both
      // columns.
      if (rec) w_.SetValue(r, 2 * i + 3, DayMark(e_, *rec, d));
    }

    // One row per definition of the book.
    for (size_t j = 0; j < lines.size(); ++j) {
      const int row = r + 1 + static_cast<int>(j), f = lines[j];
      w_.SetValue(row, 4, e_.Def(f).Abbrev.Get());
      for (int i = 1; i <= days; ++i) {
        const int d = k.F + i - 1;
        const Range pair{row, 2 * i + 3, row, 2 * i + 4};
        w_.SetBorders(pair);
        // The left cell holds the definition's value for that day and the right cell the unpaid
        // count from Puan; zeros stay blank.
        w_.SetValue(row, 2 * i + 3, Text(v.DefValue(0, 0, k.t, d, f)));
        w_.SetValue(row, 2 * i + 4, Text(e_.Puan.UnpaidDay(k.t, d, f)));
        w_.SetEdgeWeight(pair, kEdgeLeft, 3);
        if (Weekend(d)) w_.SetFill(pair, kFillGrey25);
      }
    }
  }

  void Finish(int R) {
    const int T = R + 1;
    // Data rows start at 7; when there are none, there is nothing to frame.
    if (R >= 7) {
      const Range fixed{7, 1, R, 4};
      w_.SetBorders(fixed);
      w_.CenterVertically(fixed);
      w_.SetWrap(Range{7, 2, R, 3});
    }
    // Widths are the layout bytes scaled down: a name value of 200 gives column A a width of 5, B
    // 20, and C and D 10.
    w_.SetColumnWidth(1, layout_.name / 40.0);
    w_.SetColumnWidth(2, layout_.name / 10.0);
    w_.SetColumnWidth(3, layout_.name / 20.0);
    w_.SetColumnWidth(4, layout_.name / 20.0);
    for (int c = 5; c <= S_; ++c) w_.SetColumnWidth(c, layout_.day / 10.0);
    for (int c = S_ + 1; c <= XC_; ++c) w_.SetColumnWidth(c, layout_.summary / 10.0);
    w_.SetBorders(Range{4, S_ + 1, T, XC_});
    Both(Range{4, 5, T, XC_});
    w_.SetFont(Range{1, 1, T, XC_}, "Calibri", layout_.font);

    TValObj& v = e_.Val;
    // Totals sum over the book's teacher list and whole range: the month in the monthly book, and
    // 1 September to 31 August in the yearly one.
    auto total = [&](int kind, int f) { return v.ListValue(0, kind, b_.teachers, b_.totalF, b_.totalL, f); };
    const long long totals[9] = {total(1, 1), total(2, 1), total(3, 1), total(4, 1),  total(0, 4),
                                 total(0, 11), total(0, 8), total(0, 5) + total(0, 6) + total(0, 7), total(0, 1)};
    // The totals go on row T, just below the last block.
    for (int j = 1; j <= 9; ++j) w_.SetValue(T, S_ + j, Text(totals[j - 1]));
    w_.SetMargins(std::nullopt, std::nullopt, 20, 10);
    w_.SetLandscape();
  }

  WorkbookWriter& w_;
  Engine& e_;
  const Book& b_;
  const int S_, XC_;
  const AbsenceLayout layout_;
};

// The unpaid counts are the absences of the book's days: the current pay
// month's periods have nothing to do with a book of another month.
struct BookEvaluation {
  explicit BookEvaluation(Engine& e) : periods(e, true) {}
  PeriodsApplied periods;
};

}  // namespace

void BuildAbsenceMonth(WorkbookWriter& w, Engine& e, const std::vector<int>& teachers, int date,
                       ExportProgress& progress) {
  BookEvaluation eval(e);
  Book b;
  MonthDays(e.io, date, b.totalF, b.totalL);
  // N is the month's day count, so a 28-day month has 28 day pairs and S_ = 60.
  b.N = b.totalL - b.totalF + 1;
  b.teachers = teachers;
  int y;
  unsigned m, d;
  SplitDate(date, y, m, d);
  b.monthName = MonthName(static_cast<int>(m));
  b.year = y;
  std::vector<Block> blocks;
  for (size_t p = 0; p < teachers.size(); ++p) {
    const TeacherType* t = e.Teacher(teachers[p]);
    // Numbers without a teacher record are skipped; the rest keep their list position p+1 as the
    // row number, so a skipped teacher leaves a gap in the numbering.
    if (!t) continue;
    blocks.push_back({t->No, static_cast<int>(p) + 1, t->Name.Get(), t->Branch.Get(), b.totalF, b.totalL});
  }
  AbsenceBookWriter(w, e, b).Write(blocks, progress);
}

void BuildAbsenceYear(WorkbookWriter& w, Engine& e, int teacher, ExportProgress& progress) {
  BookEvaluation eval(e);
  const TeacherType* t = e.Teacher(teacher);
  if (!t) throw ReportError("Öğretmen bulunamadı; yıllık devamsızlık defteri yazılmadı.");
  static const char* kMonths[12] = {"EYLÜL", "EKİM",  "KASIM",   "ARALIK",  "OCAK",   "ŞUBAT",
                                    "MART",  "NİSAN", "MAYIS",   "HAZİRAN", "TEMMUZ", "AĞUSTOS"};
  Book b;
  b.N = 31;
  b.yearly = true;
  b.teachers = {teacher};
  b.headName = t->Name.Get();
  b.headBranch = t->Branch.Get();
  const int eduYear = e.io.EduYear();
  b.totalF = DateToTermDay(e.io.TermBaseDate, MakeDate(eduYear, 9, 1));
  b.totalL = DateToTermDay(e.io.TermBaseDate, MakeDate(eduYear + 1, 8, 31));
  std::vector<Block> blocks;
  for (int k = 1; k <= 12; ++k) {
    // k=1 gives 8%12+1 = 9, k=4 gives 12, k=5 gives 1 and k=12 gives 8.
    const int month = (k + 7) % 12 + 1;  // 9..12, 1..8
    Block blk;
    blk.t = teacher;
    blk.no = k;
    blk.name = kMonths[k - 1];
    // The month number is written with two digits, so 9 becomes "09".
    blk.third = (month < 10 ? "0" : "") + std::to_string(month);
    MonthDays(e.io, MakeDate(MonthYear(eduYear, month), static_cast<unsigned>(month), 1), blk.F, blk.L);
    blocks.push_back(blk);
  }
  AbsenceBookWriter(w, e, b).Write(blocks, progress);
}

ExportJob AbsenceMonthJob(Engine& e, const std::vector<int>& teachers, int date) {
  ExportJob job;
  // max counts every listed teacher, including any that BuildAbsenceMonth skips for a missing
  // record.
  job.max = static_cast<int>(teachers.size());
  // The teacher list and date are captured by value and the engine by reference, so e must outlive
  // the job.
  job.build = [&e, teachers, date](WorkbookWriter& w, ExportProgress& p) { BuildAbsenceMonth(w, e, teachers, date, p); };
  return job;
}

ExportJob AbsenceYearJob(Engine& e, int teacher) {
  ExportJob job;
  // Twelve month blocks each advance the progress by one step.
  job.max = 12;
  job.build = [&e, teacher](WorkbookWriter& w, ExportProgress& p) { BuildAbsenceYear(w, e, teacher, p); };
  return job;
}

}  // namespace dersova
