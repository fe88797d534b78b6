/*
 * These tests cover the option and teacher helpers without an engine: editing definitions, total
 * members, list switches, sum-day normalisation, copying weekly teacher settings, club marks and
 * receivers. Options come from SetOptionDefaults, and teachers are numbered by NewRecord in the
 * order they are added.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/PaySettings.h"
#include "store/OptionDefaults.h"

using namespace dersova;

namespace {

OptionRecord Defaults() {
  // The record is zero-initialised before the defaults are set, so fields that have no default are
  // 0 and memcmp comparisons are stable.
  OptionRecord o{};
  SetOptionDefaults(o);
  return o;
}

// The tests look these teachers up as numbers 1, 2, … in the order of statuses.
void AddTeachers(TeacherList& list, std::initializer_list<int> statuses) {
  for (int s : statuses) {
    auto t = std::make_unique<TeacherType>();
    NewRecord(list, *t);
    t->personel = static_cast<Byte>(s);
    list.AddOwned(std::move(t));
  }
}

}  // namespace

TEST(PayDefinitions, SetDefinitionRefusesBadMatrahBeforeStoringAnything) {
  OptionRecord o = Defaults();
  const OptionRecord before = o;
  DefinitionInput in{DefKind::Calculated, "YENİ AD", "Kısa", "Kı", "110", "", 3};
  // The refused matrahs are non-numeric, above 255, negative or fractional. The record must stay
  // byte-for-byte unchanged.
  for (const char* bad : {"abc", "256", "-1", "1.5", "300"}) {
    in.matrah = bad;
    EXPECT_TRUE(SetDefinition(o, 22, in).has_value()) << bad;
    EXPECT_EQ(std::memcmp(&o, &before, sizeof o), 0) << bad;
  }
  // Surrounding spaces are trimmed, and 255 is the largest matrah accepted.
  in.matrah = " 255 ";
  EXPECT_FALSE(SetDefinition(o, 22, in).has_value());
  const auto& e = o.PayDef(22);
  EXPECT_EQ(e.Matrah, 255);
  EXPECT_EQ(e.IsCalculated, 1);
  EXPECT_EQ(e.IsLesson, 0);
  EXPECT_EQ(e.SumDay, 3);
  EXPECT_EQ(e.LongName.Get(), "YENİ AD");
  EXPECT_EQ(e.KbsCode.Get(), "110");
  in.matrah = "";  // an empty number field is 0
  EXPECT_FALSE(SetDefinition(o, 22, in).has_value());
  EXPECT_EQ(o.PayDef(22).Matrah, 0);

  // Fixed kinds stay, names are cut to their fields.
  in.kind = DefKind::Total;
  in.longName = std::string(40, 'A');
  EXPECT_FALSE(SetDefinition(o, 4, in).has_value());
  EXPECT_EQ(o.PayDef(4).IsCalculated, 1);
  EXPECT_EQ(o.PayDef(4).IsTotal, 0);
  EXPECT_EQ(o.PayDef(4).LongName.Get().size(), 30u);
}

TEST(PayDefinitions, MembersResetAndSwitches) {
  OptionRecord o = Defaults();
  RemoveMember(o, 10, 5);
  RemoveMember(o, 10, 19);
  AddMember(o, 10, 23);
  // The default members minus 5 and 19, plus 23, give this list, which is still in ascending
  // order.
  EXPECT_EQ(TotalMembers(o, 10), (std::vector<int>{4, 6, 7, 8, 9, 20, 23}));
  o.PayDef(10).reserved43[0] = 9;
  // A reset restores the default members and also zeroes the reserved bytes.
  ResetDefinition(o, 10);
  EXPECT_EQ(TotalMembers(o, 10), (std::vector<int>{4, 5, 6, 7, 8, 9, 19, 20}));
  EXPECT_EQ(o.PayDef(10).reserved43[0], 0);
  auto cands = TotalCandidates(o);
  EXPECT_EQ(cands.size(), 28u);  // all but 10 and 30

  // Each toggle flips the stored flag: InTeacherList goes from 0 to 1 and InWeekList from 1 to 0.
  ToggleListSwitch(o, 4, ListSwitch::Satir);
  EXPECT_EQ(o.PayDef(4).InTeacherList, 1);
  ToggleListSwitch(o, 4, ListSwitch::Program);
  EXPECT_EQ(o.PayDef(4).InWeekList, 0);

  // While definition 1's sum day is 2, the other settings survive normalising. Once it is 1, every
  // sum day is cleared.
  o.PayDef(1).SumDay = 2;
  o.PayDef(7).SumDay = 5;
  NormaliseSumDay(o);
  EXPECT_EQ(o.PayDef(7).SumDay, 5);
  o.PayDef(1).SumDay = 1;
  NormaliseSumDay(o);
  for (const auto& e : o.PayDefs) EXPECT_EQ(e.SumDay, 0);
}

TEST(TeacherPaySettings, ApplyCopiesOnlyChangedTeachersAndClubRules) {
  TeacherList list;
  AddTeachers(list, {1, 2, 3, 4, 1});
  TeacherSettingsSession s;
  s.week = 5;
  s.SetWeekValue(*list.Find(1), WeekField::SalaryHours, 18);
  s.SetWeekValue(*list.Find(1), WeekField::MaxPaid, 6);
  // Neither a status change nor a direct week edit marks the teacher. Only values set through
  // SetWeekValue are copied, so teacher 2 keeps the default 15.
  SetStatus(*list.Find(2), 3);  // a status change alone does not mark
  list.Find(2)->Week(5).SalaryHours = 21;  // changed outside the dialog's fields: not copied
  s.ApplyToFollowingWeeks(list, s.week + 1);
  for (int w : {6, 30, 60}) {
    EXPECT_EQ(list.Find(1)->Week(w).SalaryHours, 18) << w;
    EXPECT_EQ(list.Find(1)->Week(w).MaxPaid, 6) << w;
    EXPECT_EQ(list.Find(2)->Week(w).SalaryHours, 15) << w;
  }
  EXPECT_EQ(list.Find(1)->Week(4).SalaryHours, 15);
  // Copying from week 3 covers week 3 but leaves week 2 at the default.
  s.ApplyToFollowingWeeks(list, 3);  // the month began in week 3
  EXPECT_EQ(list.Find(1)->Week(3).SalaryHours, 18);
  EXPECT_EQ(list.Find(1)->Week(2).SalaryHours, 15);

  GiveClubToAll(list, 7);
  // Only teachers with status 1 (numbers 1 and 5) get the club.
  for (int no = 1; no <= 5; ++no) EXPECT_EQ(list.Find(no)->Week(7).SocialClub, no == 1 || no == 5) << no;
  RemoveClubFromAll(list, 7);
  for (int no = 1; no <= 5; ++no) EXPECT_EQ(list.Find(no)->Week(7).SocialClub, 0);
}

TEST(TeacherPaySettings, ReceiversOnlyFromOfferedDefinitions) {
  OptionRecord o = Defaults();
  TeacherList list;
  AddTeachers(list, {1});
  TeacherType& t = *list.Find(1);
  EXPECT_TRUE(ReceiverOptions(o).empty());
  EXPECT_FALSE(SetReceiver(t, o, 5, 22));
  // rpl holds definition 5's receiver and starts at 5 itself. hpl holds definition 8's.
  EXPECT_EQ(t.rpl, 5);
  DefinitionInput in{DefKind::Calculated, "Takviye Kurs Gündüz", "Kurs", "Kurgü", "116", "1", 0};
  ASSERT_FALSE(SetDefinition(o, 22, in).has_value());
  EXPECT_EQ(ReceiverOptions(o), (std::vector<int>{22}));
  EXPECT_TRUE(SetReceiver(t, o, 5, 22));
  EXPECT_EQ(t.rpl, 22);
  EXPECT_EQ(Receiver(t, 5), 22);
  EXPECT_FALSE(SetReceiver(t, o, 7, 22));  // 7 is no calculated definition
  ResetReceiver(t, 5);
  EXPECT_EQ(t.rpl, 5);
  EXPECT_TRUE(SetReceiver(t, o, 8, 22));
  EXPECT_EQ(t.hpl, 22);
}
