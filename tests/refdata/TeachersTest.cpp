/*
 * Tests the teacher list's numbering, ordering, search, moves, button states, field widths and
 * option reset on the fixture's term. It then tests copying identity data from the previous school
 * year's file, and TeacherMatchKey. Each teacher has a No that stays with it and a RecNo that is
 * its 1-based position. Many checks confirm that positions stay 1..n after an operation.
 * IdentityNumbersTest sets up two terms so that a previous term folder exists to read from.
 */
#include <memory>

#include "TermFixture.h"
#include "refdata/GridRows.h"
#include "refdata/Teachers.h"
#include "store/MatchKey.h"
#include "store/OptionDefaults.h"

namespace dersova {
namespace {

using test::TermFixture;
using TeachersTest = TermFixture;

// Iterating the list yields pointer-like elements in position order, so this gives the names as
// the screen would show them.
std::vector<std::string> Names(const TeacherList& list) {
  std::vector<std::string> out;
  for (const auto& t : list) out.push_back(t->Name.Get());
  return out;
}

TEST_F(TeachersTest, DeletedNumberIsGivenToTheNextTeacher) {
  auto& list = io().Teachers;
  for (const char* n : {"A", "B", "C", "D", "E"}) ASSERT_NE(AddTeacher(list, n, "MATEMATİK"), 0);
  // Deleting teacher 3 closes the gap: the remaining four get positions 1..4.
  list.DeleteRecord(3);
  ASSERT_EQ(list.Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list[i].RecNo, i + 1);
  // Deleting row 3 of five keeps row 3 selected, now the next teacher. Deleting row 5 moves the
  // selection to the new last row, 4.
  EXPECT_EQ(RowAfterDelete(3, list.Count()), 3);
  EXPECT_EQ(RowAfterDelete(5, list.Count()), 4);

  // The freed No 3 is reused, but the new teacher goes to the end, at position 5.
  const int no = AddTeacher(list, "F", "");
  EXPECT_EQ(no, 3);
  EXPECT_EQ(list.Find(3)->RecNo, 5);
  EXPECT_EQ(list.Find(3)->Name.Get(), "F");
  EXPECT_EQ(list.Find(3)->personel, 1);  // defaults of a new record
  EXPECT_EQ(list.Find(3)->upl, 4);
}

TEST_F(TeachersTest, SortByNameUsesCodePageBytes) {
  auto& list = io().Teachers;
  for (const char* n : {"ŞEN", "ZEKİ", "ÇELİK", "CAN", "ÇE", "İLKER", "IŞIK", "ALİ"}) AddTeacher(list, n, "");
  SortByName(list);
  // Letters with Turkish marks lie above Z in code page 1254: Ç 0xC7, İ 0xDD, Ş 0xDE.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"ALİ", "CAN", "IŞIK", "ZEKİ", "ÇE", "ÇELİK", "İLKER", "ŞEN"}));
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list[i].RecNo, i + 1);
  // RowOfTeacher returns the 1-based position: ÇELİK is sixth.
  EXPECT_EQ(RowOfTeacher(list, FindTeacherByName(list, "ÇELİK")), 6);  // index follows the new order
}

TEST_F(TeachersTest, SearchSelectsFirstNameWithPrefix) {
  auto& list = io().Teachers;
  for (const char* n : {"AYŞE KAYA", "ÇAĞLA DEMİR", "ÇAĞRI ÖZ", "MEHMET"}) AddTeacher(list, n, "");
  struct Case {
    const char* text;
    int row;
  } cases[] = {{"ÇAĞ", 2}, {"ÇAĞR", 3}, {"MEHMET", 4}, {"çağ", 0}, {"X", 0}, {"", 0}, {"MEHMET ALİ", 0}};
  for (const auto& c : cases) EXPECT_EQ(SearchRow(list, c.text), c.row) << c.text;
}

TEST_F(TeachersTest, MovingUpAndDownSwapsNeighbours) {
  auto& list = io().Teachers;
  const int a = AddTeacher(list, "A", ""), b = AddTeacher(list, "B", ""), c = AddTeacher(list, "C", "");
  // Moving the first teacher up or the last one down returns false and keeps the order.
  EXPECT_FALSE(MoveTeacher(list, a, -1));
  EXPECT_FALSE(MoveTeacher(list, c, +1));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B", "C"}));

  // Moving C up swaps it with its neighbour B, which takes position 3.
  EXPECT_TRUE(MoveTeacher(list, c, -1));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_EQ(RowOfTeacher(list, c), 2);
  EXPECT_EQ(list.Find(b)->RecNo, 3);

  // SwapOrder exchanges two positions that need not be neighbours: A at 1 and B at 3 give B, C, A.
  SwapOrder(list, a, b);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "C", "A"}));
}

// A list whose positions repeat (a copy of a damaged file, an old program's import) gets
// unique positions 1..n at the next addition, so that moving one teacher moves only it.
TEST_F(TeachersTest, AddingATeacherLeavesPositionsOneToN) {
  auto& list = io().Teachers;
  for (const char* n : {"A", "B", "C", "D"}) AddTeacher(list, n, "");
  // Every position is forced to the same value before the next addition.
  for (auto& t : list) t->RecNo = 57;
  // The addition renumbers positions 1..5, so moving E up swaps it with D only.
  const int e = AddTeacher(list, "E", "");
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list[i].RecNo, i + 1);
  EXPECT_TRUE(MoveTeacher(list, e, -1));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B", "C", "E", "D"}));
}

TEST_F(TeachersTest, ButtonsFollowTheList) {
  auto& list = io().Teachers;
  // With no teachers and no name, every button is off. A new name alone enables save.
  auto s = TeacherButtonState(list, "");
  EXPECT_FALSE(s.save || s.edit || s.remove || s.up || s.down);
  EXPECT_TRUE(TeacherButtonState(list, "ALİ").save);

  AddTeacher(list, "ALİ", "");
  s = TeacherButtonState(list, "ALİ");
  EXPECT_FALSE(s.save);  // the name exists
  EXPECT_TRUE(s.edit && s.remove);
  // Up and down need at least two teachers, while edit and remove need one.
  EXPECT_FALSE(s.up || s.down);
  EXPECT_TRUE(TeacherButtonState(list, "ALİ VELİ").save);
  // Save compares whole names, so a longer name or a prefix of an existing one can be saved.
  EXPECT_TRUE(TeacherButtonState(list, "AL").save);

  AddTeacher(list, "VELİ", "");
  s = TeacherButtonState(list, "");
  EXPECT_TRUE(s.up && s.down);
  EXPECT_FALSE(s.save);

  // After both teachers are deleted, every selection button goes off, and RowAfterDelete on an
  // empty list gives 0.
  list.DeleteRecord(1);
  list.DeleteRecord(2);
  s = TeacherButtonState(list, "");
  EXPECT_FALSE(s.edit || s.remove || s.up || s.down);
  EXPECT_EQ(RowAfterDelete(1, 0), 0);
}

TEST_F(TeachersTest, FullListRefusesANewTeacher) {
  auto& list = io().Teachers;
  // Only the keys are written, so the 2000 large records stay mostly untouched memory.
  for (int no = 1; no <= kMaxRecords; ++no) {
    // The record is left default-initialised. Only No, RecNo and the name are written before it is
    // loaded.
    auto t = std::make_unique_for_overwrite<TeacherType>();
    t->No = no;
    t->RecNo = no;
    t->Name.Clear();
    list.AppendLoaded(std::move(t));
  }
  list.RebuildIndex();
  // At kMaxRecords the addition returns 0 and adds nothing. The list-full message names the limit.
  EXPECT_EQ(AddTeacher(list, "YENİ ÖĞRETMEN", ""), 0);
  EXPECT_EQ(list.Count(), kMaxRecords);
  EXPECT_EQ(FindTeacherByName(list, "YENİ ÖĞRETMEN"), 0);
  EXPECT_NE(std::string(kTeacherListFullText).find("2000"), std::string::npos);
}

TEST_F(TeachersTest, EditWritesFieldsCutToTheirWidths) {
  auto& list = io().Teachers;
  TeacherType& t = *list.Find(AddTeacher(list, "ALİ", "FEN"));
  // Fields are name, branch, id and okul in that order. The reads below show their widths as 30,
  // 40, 20 and 10 characters, and longer input is cut.
  WriteTeacherFields(t, {std::string(35, 'N'), std::string(45, 'B'), "123456789012345678901234", "OKUL ADI UZUN"});
  const auto f = ReadTeacherFields(t);
  EXPECT_EQ(f.name, std::string(30, 'N'));
  EXPECT_EQ(f.branch, std::string(40, 'B'));
  EXPECT_EQ(f.id, "12345678901234567890");
  EXPECT_EQ(f.okul, "OKUL ADI U");
}

TEST_F(TeachersTest, EmptyListResetsOptionsInMemory) {
  io().Options.Heading2.Set("BAŞKA");
  io().Options.AbsenceKind(3).NoDeduction = 1;
  AddTeacher(io().Teachers, "ALİ", "");
  // With a teacher in the list nothing is reset, and the call returns false.
  EXPECT_FALSE(ResetOptionsForEmptyList(io()));
  EXPECT_EQ(io().Options.Heading2.Get(), "BAŞKA");

  io().Teachers.DeleteRecord(1);
  // On an empty list every option returns to the SetOptionDefaults values, and the call returns
  // true.
  EXPECT_TRUE(ResetOptionsForEmptyList(io()));
  OptionRecord defaults = io().Options;
  SetOptionDefaults(defaults);
  EXPECT_EQ(io().Options.Heading2.Get(), defaults.Heading2.Get());
  EXPECT_EQ(io().Options.AbsenceKind(3).NoDeduction, 0);
}

// The reset asks first only where it would lose a setting: an empty list whose
// options differ from the defaults anywhere.
TEST_F(TeachersTest, EmptyListResetAsksOnlyWhenSettingsDiffer) {
  EXPECT_FALSE(EmptyListResetLosesSettings(io()));  // a new term: nothing to lose
  // Any option that differs from its default makes a reset lossy, but only while the list is
  // empty.
  io().Options.PayDef(2).Matrah = 12;
  EXPECT_TRUE(EmptyListResetLosesSettings(io()));
  AddTeacher(io().Teachers, "ALİ", "");
  EXPECT_FALSE(EmptyListResetLosesSettings(io()));  // no reset with teachers
  io().Teachers.DeleteRecord(1);
  ResetOptionsForEmptyList(io());
  EXPECT_FALSE(EmptyListResetLosesSettings(io()));
}

// Identity numbers come from the previous school year's teacher file.
class IdentityNumbersTest : public TermFixture {
 protected:
  void SetUp() override {
    TermFixture::SetUp();
    // Term 2024 opened first has No 1, which reads its own folder; make 2023 the
    // first term and 2024 the second, open one.
    io().Progs.Find(1)->EduYear = 2023;
    io().Progs.Find(1)->Current = 0;
    ProgType next;
    NewRecord(io().Progs, next);
    next.EduYear = 2024;
    next.Current = 1;
    io().Progs.AddRecord(next);
    // Progs is saved before OpenTerm so that reopening picks the term marked current, 2024.
    io().SaveProgs();
    io().OpenTerm();
    ASSERT_EQ(io().EduYear(), 2024);
    ASSERT_EQ(io().PreviousTermFolder(), io().DataRoot / "2023");
  }

  // A second TIOObj on the same drive root, pointed at the 2023 folder, is given one teacher per
  // entry. Its save writes the previous term's teacher file.
  void WritePreviousYear(const std::vector<TeacherFields>& teachers) {
    TIOObj prev(drive_);
    prev.DataRoot = io().DataRoot;
    prev.TermFolder = io().DataRoot / "2023";
    std::filesystem::create_directories(prev.TermFolder);
    // Each teacher is added with empty fields, and then all four fields are written as given.
    for (const auto& f : teachers) WriteTeacherFields(*prev.Teachers.Find(AddTeacher(prev.Teachers, "", "")), f);
    prev.SaveTeachers();
  }
};

TEST_F(IdentityNumbersTest, CopiesNonEmptyIdAndSchoolOfFirstSameName) {
  WritePreviousYear({{"AHMET YILMAZ", "", "11111111111", "MERKEZ"},
                     {"AHMET YILMAZ", "", "99999999999", "İKİNCİ"},
                     {"AYŞE ŞAHİN", "", "", "ANADOLU"},
                     {"ahmet yılmaz", "", "22222222222", ""}});
  auto& list = io().Teachers;
  const int ahmet = AddTeacher(list, "AHMET YILMAZ", "");
  const int ayse = AddTeacher(list, "AYŞE ŞAHİN", "");
  const int mehmet = AddTeacher(list, "MEHMET", "");
  list.Find(ayse)->Id.Set("55555555555");
  list.Find(mehmet)->Id.Set("33333333333");

  // Two teachers change: AHMET takes the first same-name record's Id and school, and AYŞE takes
  // only the school. MEHMET has no match.
  EXPECT_EQ(TakeIdentityNumbers(io()), 2);

  // Read back from disk: the term's files were saved.
  TIOObj again(drive_);
  again.OpenTerm();
  EXPECT_EQ(again.Teachers.Find(ahmet)->Id.Get(), "11111111111");
  EXPECT_EQ(again.Teachers.Find(ahmet)->okul.Get(), "MERKEZ");
  EXPECT_EQ(again.Teachers.Find(ayse)->Id.Get(), "55555555555");  // empty Id is not copied
  EXPECT_EQ(again.Teachers.Find(ayse)->okul.Get(), "ANADOLU");
  EXPECT_EQ(again.Teachers.Find(mehmet)->Id.Get(), "33333333333");
  EXPECT_TRUE(again.Teachers.Find(mehmet)->okul.Empty());
}

TEST_F(IdentityNumbersTest, MissingPreviousFileChangesNothing) {
  const int no = AddTeacher(io().Teachers, "AHMET YILMAZ", "");
  // The result is -1 when the previous year's file does not exist, and no field changes.
  EXPECT_EQ(TakeIdentityNumbers(io()), -1);
  EXPECT_TRUE(io().Teachers.Find(no)->Id.Empty());
}

}  // namespace
}  // namespace dersova

namespace dersova {
namespace {

TEST(TeacherMatchKey, FoldsTurkishCapitalsAndDropsSpacesAndPoints) {
  // Turkish capitals fold to ASCII letters, and spaces and points are dropped. Lower-case letters
  // pass unfolded, so they never match capitals.
  EXPECT_EQ(TeacherMatchKey("ŞÜKRÜ İNÖNÜ"), "SUKRUINONU");
  EXPECT_EQ(TeacherMatchKey("ŞÜKRÜ İNÖNÜ"), TeacherMatchKey("SUKRU.INONU"));
  EXPECT_EQ(TeacherMatchKey("ÇAĞLA ÖZ"), "CAGLAOZ");
  EXPECT_NE(TeacherMatchKey("şükrü inönü"), TeacherMatchKey("ŞÜKRÜ İNÖNÜ"));  // lower case is not folded
  EXPECT_EQ(TeacherMatchKey("IŞIK"), "ISIK");
}

}  // namespace
}  // namespace dersova
