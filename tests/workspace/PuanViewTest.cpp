// The timesheet view and the month choice: who is listed, over which days, and
// that the view applies periods only while it is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/Timesheet.h"
#include "store/Calendar.h"
#include "store/TermCalendar.h"
#include "workspace/MonthDlg.h"
#include "workspace/PuanView.h"

using namespace dersova;
namespace fs = std::filesystem;

namespace {

// October 2024 (Tuesday 1st to Thursday 31st) as the pay month; "Nöbet" (23) closes on the 15th.
struct ViewTerm : ::testing::Test {
  fs::path dir = MakeDir();
  TIOObj io{dir};
  Engine e{io};
  ViewTerm() {
    io.OpenTerm(MakeDate(2024, 10, 1));
    AddMonth("EYLÜL", MakeDate(2024, 9, 2), MakeDate(2024, 9, 30), 0);
    AddMonth("EKİM", MakeDate(2024, 10, 1), MakeDate(2024, 10, 31), 1);
    io.Months.Find(2)->pl_d2[22] = MakeDate(2024, 10, 15);
    DetermineCurrentMonth(io);
  }
  ~ViewTerm() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static fs::path MakeDir() {
    std::string tmpl = (fs::temp_directory_path() / "dersova-view-XXXXXX").string();
    return mkdtemp(tmpl.data());
  }
  void AddMonth(const char* name, int d1, int d2, int current) {
    MonthType m;
    NewRecord(io.Months, m);
    m.Name.Set(name);
    m.Current = current;
    for (int f = 0; f < kPayDefs; ++f) m.pl_d1[f] = d1, m.pl_d2[f] = d2;
    io.Months.AddRecord(m);
  }
  // A teacher with `perDay` lessons on every weekday of October.
  int AddTeacher(const char* name, int status, int perDay, const char* school = "") {
    auto t = std::make_unique<TeacherType>();
    NewRecord(io.Teachers, *t);
    t->Name.Set(name);
    t->personel = static_cast<Byte>(status);
    t->okul.Set(school);
    for (int w = 1; w <= kTermWeeks; ++w) t->Week(w).PlanningDivisor = 0;
    const int no = io.Teachers.AddOwned(std::move(t)).No;
    for (int d = Day(10, 1); d <= Day(10, 31); ++d)
      if (DayWeekday(d) <= 5)
        for (int h = 1; h <= perDay; ++h) SetHour(e, no, d, h, 1, 1);
    return no;
  }
  int Day(int m, int d) const { return DateToTermDay(io.TermBaseDate, MakeDate(2024, m, d)); }
};

TEST_F(ViewTerm, FiltersPeriodAndPeriodSwitch) {
  const int a = AddTeacher("AYŞE KAYA", 1, 4);          // 20 a week: paid hours
  const int b = AddTeacher("BURAK ÖZ", 2, 4, "ANADOLU");  // paid, status 2
  AddTeacher("CEM ŞEN", 1, 2);                          // 10 a week: salary only, not listed
  SetHour(e, a, Day(10, 21), 10, 23, 2);                // a duty after "Nöbet" closed
  Workspace ws(e);
  ASSERT_TRUE(ws.Open());
  ws.RecalculateAll();
  ws.RebuildLists();

  TPuanView v(e);
  ASSERT_TRUE(v.Open(ws.rows, ws.defLists));
  EXPECT_FALSE(e.IgnorePeriods);
  EXPECT_EQ(v.x1, Day(10, 1));  // a Tuesday: not widened to the week
  EXPECT_EQ(v.x2, Day(10, 31));
  EXPECT_EQ(v.rows, (std::vector<int>{a}));
  v.filter.status[2] = true;
  v.Rebuild();
  EXPECT_EQ(v.rows, (std::vector<int>{a, b}));
  v.filter.school = "ANADOLU";
  v.Rebuild();
  EXPECT_EQ(v.rows, (std::vector<int>{b}));
  v.filter.school.clear();
  v.Rebuild();
  // The summary columns are the term's, whatever the filter shows: the printed
  // timesheet's columns never depend on it.
  const DefList summary = v.summary;
  v.filter.status[1] = false;
  v.Rebuild();
  EXPECT_EQ(v.rows, (std::vector<int>{b}));
  EXPECT_EQ(v.summary, summary);
  EXPECT_EQ(summary, SummaryDefList(e, AllTeacherNumbers(io), 0));
  v.filter.status[1] = true;
  v.Rebuild();

  // Teacher a's lines are the workspace's; the duty on the 21st is outside its period.
  const DefList& lines = v.defLists[0];
  const auto it = std::find(lines.begin(), lines.end(), 23);
  ASSERT_NE(it, lines.end());
  const size_t line = static_cast<size_t>(it - lines.begin());
  const int col21 = kFixedColumns + (Day(10, 21) - v.x1);
  const GridCell inView = v.Cell(1, col21);
  EXPECT_EQ(inView.lines.at(line).text, "");
  EXPECT_EQ(inView.lines.at(line).color, kColorGrey);
  const int col14 = kFixedColumns + (Day(10, 14) - v.x1);
  EXPECT_EQ(v.Cell(0, col14).lines.at(0).text, "14");

  // The summary table sums the listed teachers over the month as paid.
  ASSERT_FALSE(v.summary.empty());
  EXPECT_EQ(v.SummaryCell(0, 0).lines.at(0).text, "Ek.Dr");
  EXPECT_EQ(v.SummaryCell(0, 1).lines.at(0).text, "Top");
  for (size_t i = 0; i < v.summary.size(); ++i)
    EXPECT_EQ(v.SummaryCell(static_cast<int>(i) + 1, 1).lines.at(0).text,
              e.Val.ListText(1, 0, v.rows, v.x1, v.x2, v.summary[i]));
  // A click on a day selects its week.
  v.SelectColumn(col14);
  EXPECT_EQ(v.Monday, Day(10, 14));
  EXPECT_EQ(v.Cell(1, col14 + 2).back, kColorSelectedWeek);

  v.Close();
  EXPECT_TRUE(e.IgnorePeriods);
  const int wsCol21 = kFixedColumns + (Day(10, 21) - ws.period.p_x1);
  EXPECT_EQ(TeacherGridCell(ws, ws.RowOfTeacher(a), wsCol21).lines.at(line).text, "2");
}

TEST_F(ViewTerm, SchoolFilterComparesTheStoredText) {
  const int a = AddTeacher("AYŞE KAYA", 1, 4, "Anadolu");
  AddTeacher("BURAK ÖZ", 1, 4, "ANADOLU");
  Workspace ws(e);
  ASSERT_TRUE(ws.Open());
  ws.RecalculateAll();
  ws.RebuildLists();
  TPuanView v(e);
  ASSERT_TRUE(v.Open(ws.rows, ws.defLists));
  v.filter.school = "Anadolu";
  v.Rebuild();
  EXPECT_EQ(v.rows, (std::vector<int>{a}));
}

// What the view says about the teachers its boxes leave out: each teacher with hours
// once, under the first filter that leaves it out.
TEST_F(ViewTerm, CountAndTheQuestionNameWhoIsLeftOutAndWhy) {
  AddTeacher("AYŞE KAYA", 1, 4);
  AddTeacher("BURAK ÖZ", 3, 4, "ANADOLU");  // "Görevli"
  AddTeacher("CAN ER", 3, 4);               // "Görevli"
  AddTeacher("DENİZ AK", 1, 4, "ANADOLU");
  AddTeacher("EMRE SU", 2, 2);  // 10 a week: no paid hours, never counted
  Workspace ws(e);
  ASSERT_TRUE(ws.Open());
  ws.RecalculateAll();
  ws.RebuildLists();
  TPuanView v(e);
  ASSERT_TRUE(v.Open(ws.rows, ws.defLists));
  EXPECT_EQ(v.CountText(), "2 / 4 öğretmen");
  EXPECT_EQ(v.LeftOutQuestion(),
            "Bu ay ek dersi olan 4 öğretmenden 2 öğretmen çizelgeye girmeyecek:\n"
            "\"Görevli\" işaretli değil: 2\n\n"
            "Yalnızca listedeki 2 öğretmen aktarılsın mı?");
  v.filter.school = "ANADOLU";
  v.Rebuild();
  const ViewLeftOut r = v.LeftOut();
  EXPECT_EQ(r.listed, 1);
  EXPECT_EQ(r.byStatus[3], 2);
  EXPECT_EQ(r.bySchool, 1);
  EXPECT_NE(v.LeftOutQuestion().find("\nAçıklama \"ANADOLU\" değil: 1\n"), std::string::npos);
  v.filter.school.clear();
  v.filter.status[3] = true;
  v.Rebuild();
  EXPECT_EQ(v.CountText(), "4 / 4 öğretmen");
  EXPECT_EQ(v.LeftOutQuestion(), "");
}

TEST_F(ViewTerm, MonthChoiceLeavesOneCurrentMonth) {
  const TViewObj v = MonthChoiceView(io.Months);
  ASSERT_EQ(v.RowCount, 2);
  EXPECT_EQ(ViewCell(v, io, 1, 1, false, false).text, "EYLÜL");
  EXPECT_EQ(ViewCell(v, io, 2, 2, false, false).text, "01.10.2024");
  EXPECT_EQ(io.CurrentMonthNo, 2);
  ASSERT_TRUE(ChooseMonth(io, 1));
  EXPECT_EQ(io.CurrentMonthNo, 1);
  EXPECT_EQ(io.Months.Find(1)->Current, 1);
  EXPECT_EQ(io.Months.Find(2)->Current, 0);
  EXPECT_EQ(io.Options.PeriodStart[0], MakeDate(2024, 9, 2));
  EXPECT_EQ(io.Options.PeriodEnd[22], MakeDate(2024, 9, 30));
  EXPECT_FALSE(ChooseMonth(io, 7));
  EXPECT_EQ(io.CurrentMonthNo, 1);
}

}  // namespace
