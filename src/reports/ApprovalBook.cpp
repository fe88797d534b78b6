/*
 * Builds the weekly approval table. ApprovalWeekOf turns a typed date into the week's Monday term
 * day and week number, and WeekHours sums one definition's hours for a teacher over those seven
 * days. BuildApproval writes the heading block in rows 1..7, one row per teacher from row 8, a
 * totals row and a footnote. It holds PeriodsApplied for its whole run, so every WeekHours call
 * sees the same state, and ApprovalJob wraps it for RunExport with one progress step per teacher.
 */
#include "reports/ApprovalBook.h"

#include "engine/Engine.h"
#include "reports/ReportCommon.h"
#include "store/Calendar.h"
#include "store/Text.h"

namespace dersova {

// Returns nothing when DateToDay cannot read the text (it gives 0) or when the date falls outside
// term days 1..kTermDays.
std::optional<ApprovalWeek> ApprovalWeekOf(const Engine& e, const std::string& dateText) {
  int d = 3;  // no date: the first week of the term
  if (!dateText.empty()) {
    const int date = DateToDay(dateText);
    if (date == 0) return std::nullopt;
    d = DateToTermDay(e.io.TermBaseDate, date);
    if (d < 1 || d > kTermDays) return std::nullopt;
  }
  ApprovalWeek w;
  // Steps back to the Monday of d's week: with weekday 4, d = 10 gives monday 7, and monday / 7 +
  // 1 gives week 2. A monday of 0 or below, before term day 1, still gives week 1 because the
  // division truncates toward zero.
  w.monday = d - DayWeekday(d) + 1;
  w.week = w.monday / 7 + 1;
  return w;
}

// Returns 0 for an unknown teacher or a definition outside 1..kPayDefs. Days past kTermDays are
// dropped, so the term's last week may sum fewer than seven days. A day whose Lk entry is set
// takes the locked value; any other day sums HourValuePuan over all kDayHours hours.
long long WeekHours(Engine& e, int t, int monday, int f) {
  const TeacherType* r = e.Teacher(t);
  if (!r || f < 1 || f > kPayDefs) return 0;
  long long sum = 0;
  for (int d = monday; d < monday + 7 && d <= kTermDays; ++d) {
    if (r->Lk[d - 1]) {
      sum += r->Locked(d, f);
    } else {
      for (int h = 1; h <= kDayHours; ++h) sum += e.Puan.HourValuePuan(0, *r, d, h, f);
    }
  }
  return sum;
}

namespace {

// One merged heading cell: its range in A1 form, its text, and whether the text is turned upward
// in a smaller font.
struct Head {
  const char* range;
  const char* text;
  bool up;
};

const Head kHeads[] = {
    {"A4:A7", "S.N.", false},
    {"B4:B7", "Öğretmenin\nAdı Soyadı", false},
    {"C4:C7", "Branşı", false},
    {"D4:F5", "AYLIK KARŞILIĞI\nDERS GÖREVİ", false},
    {"D6:D7", "Kadrosunun\nBulunduğu\nOkulda\nOkuttuğu", true},
    {"E6:E7", "Görevlendirildiği\nOkulda\nOkuttuğu\nDers Saati", true},
    {"F6:F7", "TOPLAM", true},
    {"G4:P4", "ÜCRET KARŞILIĞI EK DERS GÖREVLERİ", false},
    {"G5:I5", "EK DERS GÖREVİ", false},
    {"G6:G7", "Kadrosunun\nBulunduğu\nOkuldaki\nEk Ders Saati", true},
    {"H6:H7", "Görevlendirildiği\nOkuldaki\nEk Ders Saati\nToplamı", true},
    {"I6:I7", "TOPLAM", true},
    {"J5:J7", "Öğrenci Sosyal", true},
    {"K5:K7", "Ders Niteliğinde\nYönetim Görevi", true},
    {"L5:L7", "Hazırlık ve\nPlanlama Görevi", true},
    {"M5:M7", "Ders Dışı Eğitim\nEğitim Çalışmaları\n(Egzersiz)", true},
    {"N5:N7", "Diğer (KULÜP)", true},
    {"O5:O7", "Ücret Karşılığı\nToplam\nDers Saati", true},
    {"P5:P7", "AÇIKLAMA", false},
};

}  // namespace

void BuildApproval(WorkbookWriter& w, Engine& e, const std::vector<int>& teachers, const ApprovalWeek& week,
                   ExportProgress& progress) {
  // An approval is of a week's program, which need not lie in the current pay
  // month: the month's periods do not cut it.
  PeriodsApplied periods(e, true);
  const OptionRecord& o = e.Opt();
  w.SetPrintTitleRows("1:7");
  const double widths[16] = {4.86, 22.29, 7.57, 8.43, 7.71, 5.57, 8.43, 8.43,
                             4.86, 7.14,  5.71, 4.43, 6.57, 5.0,  6.29, 8.43};
  for (int c = 1; c <= 16; ++c) w.SetColumnWidth(c, widths[c - 1]);
  for (int r = 1; r <= 3; ++r) w.SetRowHeight(r, 16);
  for (int r = 4; r <= 6; ++r) w.SetRowHeight(r, 12.75);
  w.SetRowHeight(7, 50.25);

  w.MergeRange("A1:P1");
  w.SetValue(1, 1, "DERS VE EKDERS SAATLERİ ÇİZELGESİ");
  w.SetFont("A1:P1", "Arial", 12, true);
  w.CenterHorizontally("A1:P1");
  w.MergeRange("A2:P2");
  w.SetValue(2, 1, EduYearText(e.io.EduYear()) + " ÖĞRETİM YILI");
  w.SetFont("A2:P2", "Arial", 12, true);
  w.CenterHorizontally("A2:P2");
  w.SetBorders("A3:P7");
  w.CenterHorizontally("A3:P7");
  w.CenterVertically("A3:P7");
  w.SetFont("A3:P7", "Arial", 9);
  w.MergeRange("A3:P3");
  const ProgType* term = e.io.CurrentTerm();
  std::string code = term ? term->Kurum_Kodu.Get() : "";
  if (code.empty()) code = e.io.InstitutionCode();
  w.SetValue(3, 1, "KURUM KODU : " + code + "   OKUL ADI : " + o.Heading1.Get() + " " + o.Heading2.Get() + " " +
                       o.Heading3.Get());
  w.SetFont("A3:P3", "Arial", 10, true);
  for (const Head& h : kHeads) {
    const Range r = ParseRange(h.range);
    w.MergeRange(r);
    w.SetValue(r.r1, r.c1, h.text);
    if (h.up) {
      w.SetTextUp(r);
      w.SetFont(r, "Arial", 8);
    }
  }
  w.SetFont("P5:P7", "Arial", 8);

  const int n = static_cast<int>(teachers.size());
  long long sumD = 0, sumG = 0, sumJ = 0, sumL = 0, sumO = 0;
  for (int p = 1; p <= n; ++p) {
    progress.Step(p);
    const int r = p + 7;
    const int t = teachers[p - 1];
    const TeacherType* rec = e.Teacher(t);
    const Range row{r, 1, r, 16};
    w.SetBorders(row);
    w.SetFont(row, "Arial", 8);
    w.SetNumber(r, 1, p);
    w.CenterHorizontally(CellRange(r, 1));
    // The row is framed and numbered before this check, so an unknown teacher keeps its place and
    // number with empty cells.
    if (!rec) continue;
    const int salary = rec->Week(week.week).SalaryHours;
    // G, J and L use the teacher's own definition numbers; K and M use fixed ones.
    const long long G = WeekHours(e, t, week.monday, rec->upl);
    const long long J = WeekHours(e, t, week.monday, rec->rpl);
    const long long K = WeekHours(e, t, week.monday, 9);
    const long long L = WeekHours(e, t, week.monday, rec->hpl);
    const long long M = WeekHours(e, t, week.monday, 11);
    // "Ücret Karşılığı Toplam Ders Saati": the paid columns G..M of the row and the club
    // hours (definition 6) that the J total counts, so that the O total, the sum of the
    // O cells, equals the sum of those columns' totals.
    const long long club = WeekHours(e, t, week.monday, 6);
    const long long O = G + J + K + L + M + club;
    w.SetValue(r, 2, rec->Name.Get());
    w.SetValue(r, 3, rec->Branch.Get());
    w.SetWrap(Range{r, 2, r, 3});  // a long branch breaks into lines, not off the cell
    w.SetValue(r, 4, NumText(salary));
    w.SetValue(r, 7, NumText(G));
    w.SetValue(r, 10, NumText(J));
    w.SetValue(r, 11, NumText(K));
    w.SetValue(r, 12, NumText(L));
    w.SetValue(r, 13, NumText(M));
    w.SetValue(r, 15, NumText(O));
    sumD += salary;
    sumG += G;
    sumJ += J + club;
    sumL += L;
    sumO += O;
  }
  // The totals row sits right under the last teacher row. With 3 teachers, rows 8..10 hold
  // teachers, row 11 the totals and row 12 the footnote. Only D, G, J, L and O get totals.
  const int T = n + 8;
  w.SetValue(T, 4, NumText(sumD));
  w.SetValue(T, 7, NumText(sumG));
  w.SetValue(T, 10, NumText(sumJ));
  w.SetValue(T, 12, NumText(sumL));
  w.SetValue(T, 15, NumText(sumO));
  w.SetValue(n + 9, 1,
             "*RG:26378 -2006/11350 sy.Bakanlar Krl Kararı 6/3,6/4,15,21.maddelerinde tanımlanan ek ders görevleri.");
  w.SetLandscape();
  w.SetMargins(20, 20, 20, 20);
  w.SetFitToPagesWide(1);
  // Text fitting covers the headings and teacher rows, not the totals row or the footnote.
  w.FitText(Range{1, 1, n + 7, 16});
  std::vector<RowBlock> rows;
  // Each teacher row is a block of its own, so no row splits across pages.
  for (int p = 1; p <= n; ++p) rows.push_back({p + 7, p + 7});
  w.KeepBlocksTogether(rows, n + 9);  // the footnote stays under the table
}

ExportJob ApprovalJob(Engine& e, const std::vector<int>& teachers, const ApprovalWeek& week) {
  ExportJob job;
  job.max = static_cast<int>(teachers.size());
  // The teachers and week are copied into the lambda, but the engine is only referenced, so it
  // must outlive the job.
  job.build = [&e, teachers, week](WorkbookWriter& w, ExportProgress& p) { BuildApproval(w, e, teachers, week, p); };
  return job;
}

}  // namespace dersova
