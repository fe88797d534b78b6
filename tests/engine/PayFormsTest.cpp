// What the pay definition, teacher settings and calculation settings forms show
// and store, and that their settings reach the weekly calculation.
#include <cstring>

#include "Fixture.h"
#include "engine/GlbOption.h"
#include "engine/PayViews.h"

namespace dersova::test {
namespace {

// Each test starts from EngineTest's term: one teacher list, default options, one current program,
// and no period limits.
class PayFormsTest : public EngineTest {};

TEST_F(PayFormsTest, DefinitionListColumnsAndSwitches) {
  const TViewObj v = PayDefListView();
  // Row 0 holds the headings, so the 30 rows checked here sit below it.
  EXPECT_EQ(v.RowCount, 30);
  const char* heads[] = {"No", "Adı-1", "Adı-2", "Adı-3", "KBS", "KBS Anlamı", "Satır", "Toplam", "Program"};
  for (int c = 0; c < kPayDefListColumns; ++c) EXPECT_EQ(ViewCell(v, io, 0, c, false, false).text, heads[c]) << c;
  // Definition 4 ("Ücret Karşılığı Girdiği", code 101).
  EXPECT_EQ(ViewCell(v, io, 4, 1, false, false).text, "Ücret Karşılığı Girdiği");
  EXPECT_EQ(ViewCell(v, io, 4, 4, false, false).text, "101");
  EXPECT_EQ(ViewCell(v, io, 4, 5, false, false).text, "Gündüz");
  // Only columns 6 to 8 ("Satır", "Toplam", "Program") map to a switch. The first six are text and
  // give no switch.
  for (int c = 0; c < kPayDefListColumns; ++c) {
    const auto sw = SwitchOfColumn(c);
    EXPECT_EQ(sw.has_value(), c >= 6) << c;
  }
  // The cell is compared with its own earlier text, so the check holds whichever mark the switch
  // shows.
  const std::string before = ViewCell(v, io, 4, 6, false, false).text;
  ToggleListSwitch(io.Options, 4, *SwitchOfColumn(6));
  EXPECT_NE(ViewCell(v, io, 4, 6, false, false).text, before);
  // The total's lists name each definition by its own number.
  const TViewObj members = DefinitionsView(TotalMembers(io.Options, 10));
  EXPECT_EQ(ViewCell(members, io, 0, 0, false, false).text, "No");
  // Total 10's default members are 4, 5, 6, 7, 8, 9, 19 and 20, so data row 7 holds the seventh
  // member, 19.
  EXPECT_EQ(ViewCell(members, io, 7, 0, false, false).text, "19");
  EXPECT_TRUE(TotalFormulaEnabled(io.Options, 10));
  // The formula is enabled for total 10 and refused for definition 4, which is not a total.
  EXPECT_FALSE(TotalFormulaEnabled(io.Options, 4));
}

// Making 22 a "HESAP ALANI" offers it as a receiver; chosen for "Rehberlik Ücreti"
// it gets the guidance pay hours from the next calculation on.
TEST_F(PayFormsTest, Definition22ReceivesGuidanceHours) {
  const int t = AddTeacher();
  T(t).Week(1).PlanningDivisor = 0;
  // With i from 0 to 9 this sets Monday to Friday in hour 2, then in hour 3: ten lessons. A
  // guidance lesson (definition 2) follows on Wednesday.
  for (int i = 0; i < 10; ++i) Lessons(t, Day(1, kMon + i % 5), 2 + i / 5, 2 + i / 5);
  Lessons(t, Day(1, kWed), 1, 1, 2);
  e.Calc.RecalculateFrom(t, Day(1, kMon));
  ASSERT_EQ(WeekCount(t, 1, 5), 2);

  // Under the defaults no definition is offered as a receiver, so choosing 22 is refused.
  EXPECT_EQ(ReceiverOptionsView(io.Options).RowCount, 0);
  EXPECT_FALSE(SetReceiver(T(t), io.Options, 5, 22));
  // The fields are the kind, three names, the KBS code "116", the matrah "1" and the sum day 0.
  DefinitionInput in{DefKind::Calculated, "Rehberlik (Takviye)", "Reh.Tak.", "RTK", "116", "1", 0};
  ASSERT_FALSE(SetDefinition(io.Options, 22, in).has_value());
  const TViewObj offered = ReceiverOptionsView(io.Options);
  ASSERT_EQ(offered.RowCount, 1);
  // Rows maps view rows to definition numbers. Row 0 is the heading, so the first offer is at
  // Rows[1].
  EXPECT_EQ(offered.Rows[1], 22);
  ASSERT_TRUE(SetReceiver(T(t), io.Options, 5, offered.Rows[1]));
  EXPECT_EQ(WeekCount(t, 1, 22), 0);  // nothing moves before the calculation
  e.Calc.RecalculateFrom(t, Day(1, kMon));
  EXPECT_EQ(WeekCount(t, 1, 22), 2);
  // After the recalculation the two guidance pay hours count under 22 and no longer under 5.
  EXPECT_EQ(WeekCount(t, 1, 5), 0);
  // The left grid of "HESAP ALANLARI" names the receiver beside definition 5.
  const TViewObj left = ReceiverView(T(t));
  EXPECT_EQ(ViewCell(left, io, 2, 2, false, false).text, "Rehberlik (Takviye)");
  ResetReceiver(T(t), 5);
  EXPECT_EQ(ViewCell(left, io, 2, 2, false, false).text, "Rehberlik (Takviye)");  // the view is a snapshot
  // A fresh view after the reset names definition 5 itself, since the receiver falls back to its
  // own definition.
  EXPECT_EQ(ViewCell(ReceiverView(T(t)), io, 2, 2, false, false).text, io.Options.PayDef(5).LongName.Get());
}

TEST_F(PayFormsTest, TeacherSettingsViewShowsTheCurrentWeek) {
  const int t = AddTeacher(1);
  T(t).Name.Set("AYŞE KAYA");
  T(t).Week(3).SalaryHours = 18;
  T(t).Week(3).SocialClub = 1;
  // The view reads CurrentWeek, so week 3's salary hours and club mark are shown.
  io.CurrentWeek = 3;
  const TViewObj v = TeacherSettingsView(io.Teachers);
  const char* cells[] = {"1", "", "AYŞE KAYA", "Kadrolu", "18", "10", " X"};
  for (int c = 0; c < kTeacherSettingsColumns; ++c) EXPECT_EQ(ViewCell(v, io, 1, c, false, false).text, cells[c]) << c;
  EXPECT_EQ(ViewCell(v, io, 0, 6, false, false).text, "So.Ku.");
  EXPECT_EQ(ViewCell(v, io, 0, 4, false, false).text, "");
}

// Every number is checked before anything is stored: a bad entry changes nothing.
TEST_F(PayFormsTest, SettingsDialogsStoreAllOrNothing) {
  GuidanceInput g = LoadGuidance(io.Options);
  g.onLessonDay = true;
  g.shape = kShapeOnePlusOne;
  g.day1 = 1;
  g.day2 = 3;
  g.afterSalary = true;
  g.planningOnFriday = true;
  g.keepOnReport = true;
  g.keepOnHoliday = true;
  ClubInput k = LoadClub(io.Options);
  k.shape = kShapeOnePlusOne;
  k.day1 = 4;
  k.day2 = 2;
  k.notOnEmptyDay = true;
  struct Bad {
    const char* weight;
    const char* min;
  };
  // The bad entries are a non-numeric weight, a non-numeric or bare "-" minimum, and a weight of
  // 300.
  for (const Bad b : {Bad{"x", "1"}, Bad{"1", "a"}, Bad{"1", "-"}, Bad{"300", "1"}}) {
    const OptionRecord before = io.Options;
    g.planningWeight = b.weight;
    g.minLessons = b.min;
    EXPECT_TRUE(StoreGuidance(io.Options, g).has_value()) << b.weight << " " << b.min;
    k.minLessons = b.min;
    // The club input has no weight. With a valid minimum of "1" it would be stored and change the
    // record, so it is tried only for bad minimums.
    if (std::string(b.min) != "1") {
      EXPECT_TRUE(StoreClub(io.Options, k).has_value()) << b.min;
    }
    // The raw bytes of the whole record are compared, so even a partly stored entry fails here.
    EXPECT_EQ(std::memcmp(&before, &io.Options, sizeof before), 0);
  }
  g.planningWeight = "";  // empty stores 0
  g.minLessons = "5";
  ASSERT_FALSE(StoreGuidance(io.Options, g).has_value());
  k.minLessons = "3";
  ASSERT_FALSE(StoreClub(io.Options, k).has_value());
  // s is built before StoreGeneral yet shows its values at the end. This means CalcSettings reads
  // io.Options live and does not keep a copy.
  CalcSettings s = Settings();
  EXPECT_TRUE(s.GuidanceOnLessonDay());
  EXPECT_EQ(s.GuidanceShape(), kShapeOnePlusOne);
  EXPECT_EQ(s.GuidanceDay1(), 1);
  EXPECT_EQ(s.GuidanceDay2(), 3);
  EXPECT_TRUE(s.GuidanceAfterSalary() && s.PlanningOnFriday() && s.GuidanceKeepOnReport() && s.GuidanceKeepOnHoliday());
  EXPECT_EQ(s.GuidancePlanningWeight(), 0);
  EXPECT_EQ(s.GuidanceMinLessons(), 5);
  EXPECT_EQ(s.ClubShape(), kShapeOnePlusOne);
  EXPECT_EQ(s.ClubDay1(), 4);
  EXPECT_EQ(s.ClubDay2(), 2);
  EXPECT_TRUE(s.ClubNotOnEmptyDay());
  // The club's keep-on-report switch was never set in k, so the default stays.
  EXPECT_FALSE(s.ClubKeepOnReport());
  EXPECT_EQ(s.ClubMinLessons(), 3);
  // What was stored loads back the same.
  const GuidanceInput back = LoadGuidance(io.Options);
  EXPECT_EQ(back.minLessons, "5");
  EXPECT_EQ(back.planningWeight, "0");
  EXPECT_EQ(back.day2, 3);

  // Its second field turns off the Friday planning switch that StoreGuidance had set.
  StoreGeneral(io.Options, {kGatherOnLastDays, false});
  EXPECT_EQ(s.Distribution(), kGatherOnLastDays);
  EXPECT_FALSE(s.PlanningOnFriday());
  EXPECT_TRUE(SecondDayVisible(kShapeOnePlusOne));
  EXPECT_FALSE(SecondDayVisible(kShapeTwo));
}

}  // namespace
}  // namespace dersova::test
