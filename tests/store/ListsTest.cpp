/*
 * Tests the record lists: deleting renumbers positions and frees the record number for reuse, and
 * a full list hands out number 0 and throws ListFullError on add. NewRecord fills a new teacher's
 * defaults, the sorts renumber RecNo to 1..n and keep equal keys in order, and the name lookups
 * return a teacher's number or 0. The helpers call NewRecord against the list the teacher will
 * join, so each teacher gets that list's next free number before AddOwned takes it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "store/Lists.h"

using namespace dersova;

namespace {

// NewRecord reads the list only to pick the first free number; the record is not added here, so
// calling this twice without adding gives the same number twice.
std::unique_ptr<TeacherType> Teacher(const TeacherList& list, const char* name) {
  auto t = std::make_unique<TeacherType>();
  NewRecord(list, *t);
  t->Name.Set(name);
  return t;
}

// Each teacher is added before the next is made, so on an empty list the names get numbers 1, 2,
// 3... in the order given.
void AddNames(TeacherList& list, std::initializer_list<const char*> names) {
  for (const char* n : names) list.AddOwned(Teacher(list, n));
}

std::vector<std::string> Names(const TeacherList& list) {
  std::vector<std::string> out;
  for (const auto& t : list) out.push_back(t->Name.Get());
  return out;
}

}  // namespace

TEST(Lists, DeleteRenumbersAndFreesTheNumber) {
  MonthList months;
  for (int i = 0; i < 5; ++i) {
    MonthType m;
    NewRecord(months, m);
    months.AddRecord(m);
  }
  // Worked: numbers 1..5, and deleting No 3 leaves Nos 1, 2, 4, 5, whose RecNo is rewritten to
  // 1..4 by position, so No 4 moves to position 3.
  months.DeleteRecord(3);
  ASSERT_EQ(months.Count(), 4);
  const int nos[] = {1, 2, 4, 5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(months[i].No, nos[i]);
    EXPECT_EQ(months[i].RecNo, i + 1);
  }
  EXPECT_EQ(months.Find(3), nullptr);
  EXPECT_EQ(months.Find(4)->RecNo, 3);
  // The new record takes the lowest free number (3, the gap) but the position after the last one
  // (Count 4 + 1 = 5).
  MonthType m;
  NewRecord(months, m);
  EXPECT_EQ(m.No, 3);
  EXPECT_EQ(m.RecNo, 5);
  months.DeleteRecord(77);  // absent: only renumbering
  EXPECT_EQ(months.Count(), 4);
}

TEST(Lists, FullListGivesNoNumberAndRefusesAdding) {
  HolidayList hol;
  for (int i = 0; i < kMaxRecords; ++i) {
    HolType h;
    NewRecord(hol, h);
    ASSERT_EQ(h.no, i + 1);
    hol.AddRecord(h);
  }
  // With every number 1..kMaxRecords in use, FirstFreeNo returns 0, and NewRecord copies that 0
  // into the record.
  EXPECT_EQ(hol.FirstFreeNo(), 0);
  HolType extra;
  NewRecord(hol, extra);
  EXPECT_EQ(extra.no, 0);
  EXPECT_THROW(hol.AddRecord(extra), ListFullError);
  EXPECT_EQ(hol.Count(), kMaxRecords);
  // A number in use is never given twice, even when a caller forces it.
  hol.DeleteRecord(10);
  HolType dup;
  NewRecord(hol, dup);
  EXPECT_EQ(dup.no, 10);
  dup.no = 11;
  EXPECT_THROW(hol.AddRecord(dup), ListFullError);
  EXPECT_TRUE(HolidayExists(hol, 11));
  EXPECT_FALSE(HolidayExists(hol, 10));
}

TEST(Lists, NewTeacherDefaults) {
  TeacherList list;
  auto t = Teacher(list, "A");
  EXPECT_EQ(t->No, 1);
  EXPECT_EQ(t->personel, 1);
  EXPECT_EQ(t->ef, 1);
  EXPECT_EQ(t->upl, 4);
  EXPECT_EQ(t->rpl, 5);
  EXPECT_EQ(t->hpl, 8);
  EXPECT_EQ(t->spl, 6);
  EXPECT_EQ(t->ot[59], 1);
  EXPECT_EQ(t->use[29], 1);
  EXPECT_EQ(t->row[0], 0);
  EXPECT_EQ(t->Week(60).SalaryHours, 15);
  EXPECT_EQ(t->Week(1).PlanningDivisor, 10);
  EXPECT_EQ(t->Week(1).MaxPaid, 0);
  EXPECT_EQ(t->Hour(420, 18).AbsencePaid, 1);
  EXPECT_EQ(t->Hour(1, 1).Counts[0], 0);
  EXPECT_EQ(t->Lk[0], 0);
}

TEST(Lists, SortByNameIsBytewiseOnCodePageAndStable) {
  TeacherList list;
  AddNames(list, {"ŞEN", "ÇELİK", "ZEKİ", "CAN", "ALİ", "AL", "CAN"});
  list[3].Id.Set("first CAN");
  // Ç and Ş sort after Z because the bytes of the code page are compared. Afterwards each RecNo
  // equals its position and Find by No still reaches the moved record.
  SortByName(list);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"AL", "ALİ", "CAN", "CAN", "ZEKİ", "ÇELİK", "ŞEN"}));
  EXPECT_EQ(list[2].Id.Get(), "first CAN");  // equal names keep their order
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list[i].RecNo, i + 1);
    EXPECT_EQ(list.Find(list[i].No), &list[i]);
  }
}

TEST(Lists, SortByRecNoMovesAnEditedTeacher) {
  TeacherList list;
  AddNames(list, {"A", "B", "C", "D"});
  // Two records now share RecNo 2; the stable sort keeps B, the earlier one, before D, then
  // renumbers positions, so C becomes 3.
  list[3].RecNo = 2;  // user moved D to position 2; B keeps 2 as well and stays first of the two
  SortByRecNo(list);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B", "D", "C"}));
  EXPECT_EQ(list[2].RecNo, 3);
}

TEST(Lists, FindByNameAndPrefix) {
  TeacherList list;
  AddNames(list, {"AYŞE KAYA", "AYŞE ER", "İSMAİL ÖZ"});
  EXPECT_EQ(FindTeacherByName(list, "AYŞE ER"), 2);
  EXPECT_EQ(FindTeacherByName(list, "AYŞE"), 0);
  EXPECT_EQ(FindTeacherByPrefix(list, "AYŞE"), 1);
  EXPECT_EQ(FindTeacherByPrefix(list, "İSM"), 3);
  EXPECT_EQ(FindTeacherByPrefix(list, "ISM"), 0);
  EXPECT_EQ(FindTeacherByPrefix(list, "İSMAİL ÖZTÜRK"), 0);
}
