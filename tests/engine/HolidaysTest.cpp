// Holidays for the whole school, and the conversion of old holiday marks on disk.
#include <unistd.h>

#include "Fixture.h"
#include "engine/Holidays.h"

namespace dersova::test {
namespace {

class HolidaysTest : public EngineTest {
 protected:
  THolidayObj hol{e};
};

TEST_F(HolidaysTest, ApplyAndRemoveForAllTeachers) {
  const int a = AddTeacher(), b = AddTeacher();
  WeekOfLessons(a, 1, 4);
  const int k = AddHoliday({1, 2, 3, 4}, {});
  ASSERT_TRUE(hol.ApplyHolidayToAll(3, k));
  for (int t : {a, b}) {
    EXPECT_EQ(T(t).Day(3).DayHoliday, k);
    EXPECT_EQ(T(t).Hour(3, 4).Holiday, k);
    EXPECT_EQ(T(t).Hour(3, 5).Holiday, 0);
  }
  // The marked teacher was recalculated: Wednesday's lessons are unpaid, so 16 count.
  EXPECT_EQ(WeekCount(a, 1, 4), 1);

  EXPECT_EQ(hol.RemoveHolidayFromAll(3, 0), k);
  EXPECT_EQ(T(b).Day(3).DayHoliday, 0);
  EXPECT_EQ(T(b).Hour(3, 4).Holiday, 0);
  EXPECT_TRUE(io.Holidays.Contains(k));
  EXPECT_EQ(WeekCount(a, 1, 4), 5);

  ASSERT_TRUE(hol.ApplyHolidayToAll(3, k));
  EXPECT_EQ(hol.RemoveHolidayFromAll(3, 1), k);
  EXPECT_FALSE(io.Holidays.Contains(k));
  EXPECT_EQ(hol.RemoveHolidayFromAll(3, 1), 0);  // nothing left to remove
  EXPECT_FALSE(hol.ApplyHolidayToAll(3, k));     // the record is gone
}

TEST_F(HolidaysTest, FillMissingGivesLaterTeachersTheHolidays) {
  const int a = AddTeacher();
  const int k1 = AddHoliday({1, 2}, {}), k2 = AddHoliday({18}, {});
  ASSERT_TRUE(hol.ApplyHolidayToAll(2, k1));
  ASSERT_TRUE(hol.ApplyHolidayToAll(20, k2));
  const int b = AddTeacher();
  hol.FillMissingHolidays(1, 14);
  EXPECT_EQ(T(b).Day(2).DayHoliday, k1);
  EXPECT_EQ(T(b).Hour(2, 2).Holiday, k1);
  EXPECT_EQ(T(b).Day(20).DayHoliday, 0);  // outside the range
  EXPECT_EQ(T(a).Day(20).DayHoliday, k2);
}

// Each day takes the mark of the first teacher in list order that carries one, whichever
// teacher that is for the other days; a mark is never replaced, a day nobody marked stays free.
TEST_F(HolidaysTest, FillMissingTakesEachDaysFirstMark) {
  const int a = AddTeacher(), b = AddTeacher(), c = AddTeacher();
  const int k1 = AddHoliday({1}, {}), k2 = AddHoliday({2}, {}), k3 = AddHoliday({3}, {});
  ASSERT_TRUE(SetDayHoliday(e, a, 2, k1));
  ASSERT_TRUE(SetDayHoliday(e, b, 2, k2));
  ASSERT_TRUE(SetDayHoliday(e, c, 4, k3));
  hol.FillMissingHolidays(1, 7);
  EXPECT_EQ(T(b).Day(2).DayHoliday, k2);
  EXPECT_EQ(T(c).Day(2).DayHoliday, k1);
  EXPECT_EQ(T(c).Hour(2, 1).Holiday, k1);
  for (int t : {a, b}) {
    EXPECT_EQ(T(t).Day(4).DayHoliday, k3);
    EXPECT_EQ(T(t).Hour(4, 3).Holiday, k3);
  }
  for (int t : {a, b, c}) EXPECT_EQ(T(t).Day(3).DayHoliday, 0);
}

TEST_F(HolidaysTest, NumbersAboveOneByteAreNotGiven) {
  const int a = AddTeacher();
  HolType big;
  NewRecord(io.Holidays, big);
  big.no = 256;
  big.hr[0] = 1;
  io.Holidays.AddRecord(big);
  EXPECT_FALSE(hol.ApplyHolidayToAll(4, 256));
  EXPECT_EQ(T(a).Day(4).DayHoliday, 0);
}

// A term on disk whose teachers carry holiday kinds in the old form.
class ConvertTest : public ::testing::Test {
 protected:
  ConvertTest() {
    root = std::filesystem::temp_directory_path() / ("dersova-convert-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  ~ConvertTest() override { std::filesystem::remove_all(root); }
  std::filesystem::path root;
};

TEST_F(ConvertTest, OldMarksBecomeHolidayRecords) {
  const int today = MakeDate(2024, 10, 1);
  {
    TIOObj io(root);
    io.OpenTerm(today);
    io.Options.HolidayKind(2).Paid[0] = 1;
    for (int i = 0; i < 3; ++i) {
      auto r = std::make_unique<TeacherType>();
      NewRecord(io.Teachers, *r);
      if (i > 0) {  // the first teacher has no holidays; the others the old kinds
        r->Day(10).DayHoliday = 2;
        for (int h = 1; h <= kDayHours; ++h) r->Hour(10, h).Holiday = 2;
        r->Day(20).DayHoliday = 3;
        for (int h = 1; h <= 4; ++h) r->Hour(20, h).Holiday = 3;
      }
      io.Teachers.AddOwned(std::move(r));
    }
    io.SaveAll();
  }
  TIOObj io(root);
  io.OpenTerm(today);
  Engine e(io);
  THolidayObj hol(e);
  EXPECT_EQ(hol.ConvertOldHolidays(), 2);
  EXPECT_EQ(hol.ConvertOldHolidays(), 0);  // holiday records exist now

  TIOObj back(root);
  back.OpenTerm(today);
  ASSERT_EQ(back.Holidays.Count(), 2);
  const HolType& h1 = back.Holidays[0];
  const HolType& h2 = back.Holidays[1];
  EXPECT_EQ(h1.no, 1);
  EXPECT_EQ(h1.ix, 10);
  EXPECT_EQ(h1.hl[0], 1);  // kind 2's switches
  EXPECT_EQ(h1.hr[17], 1);
  EXPECT_EQ(h2.no, 2);
  EXPECT_EQ(h2.ix, 20);
  EXPECT_EQ(h2.hl[0], 0);
  EXPECT_EQ(h2.hr[3], 1);
  EXPECT_EQ(h2.hr[4], 0);
  for (const auto& t : back.Teachers) {  // every teacher, the first one too
    EXPECT_EQ(t->Day(10).DayHoliday, 1);
    EXPECT_EQ(t->Hour(10, 18).Holiday, 1);
    EXPECT_EQ(t->Day(20).DayHoliday, 2);
    EXPECT_EQ(t->Hour(20, 4).Holiday, 2);
    EXPECT_EQ(t->Hour(20, 5).Holiday, 0);
  }
}

}  // namespace
}  // namespace dersova::test
