#include <cstring>

#include "TermFixture.h"
#include "refdata/GridRows.h"
#include "refdata/Months.h"
#include "store/Calendar.h"

namespace dersova {
namespace {

using MonthsTest = test::TermFixture;

// Term 2024 - 2025: term day 1 is Monday 26.08.2024, term day 400 is 29.09.2025.
TEST_F(MonthsTest, ValidPeriodNeedsRealDatesInsideTheTerm) {
  const int base = io().TermBaseDate;
  ASSERT_EQ(DayToDate(base), "26.08.2024");
  struct Case {
    const char *start, *end;
    bool valid;
  } cases[] = {
      {"01.10.2024", "31.10.2024", true},
      {"15.10.2024", "15.10.2024", true},   // one day
      {"31.10.2024", "01.10.2024", false},  // end before start
      {"01/10/2024", "31-10-2024", true},   // separators are not checked
      {"1.10.2024", "31.10.2024", false},   // no leading zero
      {"", "31.10.2024", false},
      {"01.10.2024", "", false},
      {"32.10.2024", "05.11.2024", false},  // right shape, no calendar date
      {"01.10.2024", "01.13.2024", false},
      {"01.02.2025", "29.02.2025", false},  // 2025 is no leap year
      {"00.10.2024", "31.10.2024", false},
      {"ab.10.2024", "31.10.2024", false},
      {"25.08.2024", "31.08.2024", false},  // before term day 1
      {"26.08.2024", "31.08.2024", true},
      {"01.09.2025", "29.09.2025", true},   // term day 400
      {"01.09.2025", "30.09.2025", false},  // term day 401
  };
  for (const auto& c : cases) EXPECT_EQ(ValidPeriod(base, c.start, c.end), c.valid) << c.start << " " << c.end;
  EXPECT_FALSE(CanSaveMonth(base, "", "01.10.2024", "31.10.2024"));
  EXPECT_TRUE(CanSaveMonth(base, "EKİM", "01.10.2024", "31.10.2024"));
}

TEST_F(MonthsTest, AddAndDeleteMonths) {
  auto& list = io().Months;
  const int base = io().TermBaseDate;
  EXPECT_EQ(AddMonth(list, base, "EYLÜL", "09.09.2024", "30.09.2024"), 1);
  EXPECT_EQ(AddMonth(list, base, "EKİM AYI PUANTAJI UZUN AD", "01.10.2024", "31.10.2024"), 2);
  EXPECT_EQ(AddMonth(list, base, "KASIM", "01.11.2024", "31.11.2024"), 0);  // refused, nothing added
  EXPECT_EQ(AddMonth(list, base, "KASIM", "01.11.2024", "30.11.2024"), 3);
  ASSERT_EQ(list.Count(), 3);

  const MonthType& ekim = *list.Find(2);
  EXPECT_EQ(ekim.Name.Get(), "EKİM AYI PUANTAJI UZ");
  EXPECT_EQ(ekim.RecNo, 2);
  for (int i = 0; i < kPayDefs; ++i) {
    EXPECT_EQ(ekim.pl_d1[i], MakeDate(2024, 10, 1));
    EXPECT_EQ(ekim.pl_d2[i], MakeDate(2024, 10, 31));
  }
  EXPECT_EQ(list.Find(1)->Current, 1);  // only the first month becomes current
  EXPECT_EQ(ekim.Current, 0);
  EXPECT_EQ(CurrentMonth(list), 1);

  DeleteMonth(list, 2);
  EXPECT_EQ(list.Find(3)->RecNo, 2);
  EXPECT_EQ(RowAfterDelete(3, list.Count()), 2);
  EXPECT_EQ(AddMonth(list, base, "ARALIK", "01.12.2024", "31.12.2024"), 2);  // the freed number
  EXPECT_EQ(list.Find(2)->RecNo, 3);

  // The current month goes: the first remaining month takes the mark.
  DeleteMonth(list, 1);
  EXPECT_EQ(CurrentMonth(list), 3);
  EXPECT_EQ(list.Find(3)->Current, 1);
}

TEST_F(MonthsTest, CommonPeriodKeepsDefinitionsWithTheirOwnDates) {
  auto& list = io().Months;
  const int base = io().TermBaseDate;
  const int no = AddMonth(list, base, "EKİM", "01.10.2024", "31.10.2024");
  ASSERT_TRUE(SetDefinitionPeriod(list, base, no, 5, "23.09.2024", "25.10.2024"));
  EXPECT_FALSE(SetDefinitionPeriod(list, base, no, 31, "01.10.2024", "31.10.2024"));
  EXPECT_FALSE(SetDefinitionPeriod(list, base, no, 6, "01.10.2024", "32.10.2024"));

  ASSERT_TRUE(SetCommonPeriod(list, base, no, "EKİM 2024", "30.09.2024", "03.11.2024"));
  const MonthType& m = *list.Find(no);
  EXPECT_EQ(m.Name.Get(), "EKİM 2024");
  for (int f = 1; f <= kPayDefs; ++f) {
    const bool own = f == 5;
    EXPECT_EQ(DayToDate(m.pl_d1[f - 1]), own ? "23.09.2024" : "30.09.2024") << f;
    EXPECT_EQ(DayToDate(m.pl_d2[f - 1]), own ? "25.10.2024" : "03.11.2024") << f;
  }

  // A period that is no period changes nothing, not even the name.
  EXPECT_FALSE(SetCommonPeriod(list, base, no, "BOZUK", "31.09.2024", "03.11.2024"));
  EXPECT_EQ(m.Name.Get(), "EKİM 2024");
  EXPECT_EQ(DayToDate(m.pl_d1[0]), "30.09.2024");
}

TEST_F(MonthsTest, DisplayPeriodCoversWholeWeeks) {
  auto& list = io().Months;
  const int base = io().TermBaseDate;
  // Wednesday 2 October to Friday 1 November (30 days later): five weeks.
  const int no = AddMonth(list, base, "EKİM", "02.10.2024", "01.11.2024");
  MonthPeriod p = PeriodOf(*list.Find(no), base);
  EXPECT_EQ(p.weeks, 5);
  EXPECT_EQ(DayToDate(p.displayStart), "30.09.2024");
  EXPECT_EQ(DayToDate(p.displayEnd), "03.11.2024");
  EXPECT_EQ(p.firstDay, 36);
  EXPECT_EQ(p.lastDay, 70);
  EXPECT_EQ(p.firstWeek, 6);

  // One definition starting earlier and one ending later widen the span.
  SetDefinitionPeriod(list, base, no, 8, "25.09.2024", "01.11.2024");
  SetDefinitionPeriod(list, base, no, 23, "02.10.2024", "04.11.2024");
  p = PeriodOf(*list.Find(no), base);
  EXPECT_EQ(DayToDate(p.displayStart), "23.09.2024");
  EXPECT_EQ(DayToDate(p.displayEnd), "10.11.2024");
  EXPECT_EQ(p.weeks, 7);
  EXPECT_EQ(p.firstWeek, 5);

  // A single Sunday touches one week.
  p = PeriodOf(*list.Find(AddMonth(list, base, "PAZAR", "06.10.2024", "06.10.2024")), base);
  EXPECT_EQ(p.weeks, 1);
  EXPECT_EQ(DayToDate(p.displayStart), "30.09.2024");
}

TEST_F(MonthsTest, ButtonsAndGrids) {
  auto& list = io().Months;
  const int base = io().TermBaseDate;
  auto b = MonthButtonState(list, base, "EKİM", "01.10.2024", "31.10.2024");
  EXPECT_TRUE(b.save);
  EXPECT_FALSE(b.edit || b.remove);
  const int no = AddMonth(list, base, "EKİM", "01.10.2024", "31.10.2024");
  b = MonthButtonState(list, base, "KASIM", "01.11.2024", "");
  EXPECT_FALSE(b.save);
  EXPECT_TRUE(b.edit && b.remove);

  TViewObj v;
  FillMonthView(v, list);
  EXPECT_EQ(ViewCell(v, io(), 1, 1, false, false).text, "EKİM");
  EXPECT_EQ(ViewCell(v, io(), 1, 3, false, false).text, "31.10.2024");
  EXPECT_EQ(ViewCell(v, io(), 0, 2, false, false).text, "Baş.Tar.");

  SetDefinitionPeriod(list, base, no, 5, "07.10.2024", "25.10.2024");
  FillMonthDefView(v, io().Options, no);
  // Totals (10 and 30 by default) have no period of their own.
  EXPECT_EQ(v.RowCount, 28);
  EXPECT_EQ(v.Rows[5], 5);
  EXPECT_EQ(v.Rows[10], 11);
  EXPECT_EQ(MonthDefCell(v, io(), 5, 1, false, false).text, "Rehberlik Ücreti");
  EXPECT_EQ(MonthDefCell(v, io(), 5, 2, false, false).text, "07.10.2024");
  EXPECT_EQ(MonthDefCell(v, io(), 5, 3, false, false).text, "25.10.2024");
  EXPECT_EQ(MonthDefCell(v, io(), 4, 2, false, false).text, "01.10.2024");
  EXPECT_EQ(MonthDefCell(v, io(), 0, 2, false, false).text, "");
}

}  // namespace
}  // namespace dersova

namespace dersova {
namespace {

using SchoolYearMonthsTest = test::TermFixture;

// A school that kept its own October-November month and a short June: every other
// month of September 2024 .. August 2025 is added, in calendar order, nothing twice.
TEST_F(SchoolYearMonthsTest, AddsTheMonthsNoPayMonthReachesInto) {
  auto& list = io().Months;
  const int base = io().TermBaseDate;
  ASSERT_EQ(AddMonth(list, base, "EKİM-KASIM", "15.10.2024", "14.11.2024"), 1);
  ASSERT_EQ(AddMonth(list, base, "HAZİRAN", "01.06.2025", "20.06.2025"), 2);
  // Definition 7's own later end reaches into July.
  ASSERT_TRUE(SetDefinitionPeriod(list, base, 2, 7, "01.06.2025", "02.07.2025"));
  const MonthType before1 = list[0], before2 = list[1];

  const std::vector<int> added = AddSchoolYearMonths(list, 2024, base);
  std::vector<std::string> names;
  for (int no : added) {
    const MonthType& m = *list.Find(no);
    names.push_back(m.Name.Get() + " " + DayToDate(m.pl_d1[0]) + " " + DayToDate(m.pl_d2[0]));
    for (int f = 1; f < kPayDefs; ++f) {
      EXPECT_EQ(m.pl_d1[f], m.pl_d1[0]);
      EXPECT_EQ(m.pl_d2[f], m.pl_d2[0]);
    }
    EXPECT_EQ(m.Current, 0);
  }
  EXPECT_EQ(names, (std::vector<std::string>{
                       "EYLÜL 01.09.2024 30.09.2024", "ARALIK 01.12.2024 31.12.2024", "OCAK 01.01.2025 31.01.2025",
                       "ŞUBAT 01.02.2025 28.02.2025", "MART 01.03.2025 31.03.2025", "NİSAN 01.04.2025 30.04.2025",
                       "MAYIS 01.05.2025 31.05.2025", "AĞUSTOS 01.08.2025 31.08.2025"}));
  EXPECT_EQ(std::memcmp(&list[0], &before1, sizeof before1), 0);
  EXPECT_EQ(std::memcmp(&list[1], &before2, sizeof before2), 0);
  EXPECT_TRUE(AddSchoolYearMonths(list, 2024, base).empty());

  // An empty list gets all twelve, the first of them current.
  list.Clear();
  ASSERT_EQ(AddSchoolYearMonths(list, 2024, base).size(), 12u);
  EXPECT_EQ(list[0].Name.Get(), "EYLÜL");
  EXPECT_EQ(list[0].Current, 1);
  EXPECT_EQ(list[11].Name.Get(), "AĞUSTOS");
  EXPECT_EQ(CurrentMonth(list), list[0].No);
}

}  // namespace
}  // namespace dersova
