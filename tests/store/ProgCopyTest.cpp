// Taking teachers and options over from another term folder, and emptying timesheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "store/Calendar.h"
#include "store/FileIo.h"
#include "store/OptionDefaults.h"
#include "store/ProgCopy.h"

using namespace dersova;
using dersova::test::TempDir;

namespace {

std::unique_ptr<TeacherType> Teacher(int no, const char* name) {
  auto t = std::make_unique<TeacherType>();
  t->No = no;
  t->RecNo = 0;
  SetTeacherDefaults(*t);
  t->Name.Set(name);
  return t;
}

// A teacher file of another term written as the program writes it.
void WriteTeacherFile(const fs::path& folder, const std::vector<std::unique_ptr<TeacherType>>& ts) {
  fs::create_directories(folder);
  std::string bytes;
  int pos = 0;
  for (const auto& t : ts) {
    t->RecNo = ++pos;
    bytes.append(reinterpret_cast<const char*>(t.get()), sizeof(TeacherType));
  }
  WriteFileAtomic(folder / "teacher.fr2", bytes);
}

class ProgCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    io = std::make_unique<TIOObj>(dir.path());
    io->OpenTerm(MakeDate(2025, 10, 1));
    source = dir.path() / "old";
  }
  void Add(int no, const char* name) {
    auto t = Teacher(no, name);
    t->RecNo = io->Teachers.Count() + 1;
    io->Teachers.AddOwned(std::move(t));
  }
  TempDir dir;
  std::unique_ptr<TIOObj> io;
  fs::path source;
};

}  // namespace

TEST_F(ProgCopyTest, ClearAllTimesheetsEmptiesDaysOnly) {
  Add(1, "AHMET");
  TeacherType& t = *io->Teachers.Find(1);
  t.Hour(1, 1).Counts[0] = 3;
  t.Hour(420, 18).Counts[29] = 1;
  t.Hour(200, 5).Absence = 2;
  t.Hour(200, 5).Holiday = 4;
  t.Day(7).DayAbsence = 1;
  t.Day(8).DayHoliday = 2;
  t.Locked(5, 3) = 1;
  t.Lk[9] = 1;
  t.Week(3).SalaryHours = 12;
  t.kb[4].Set("119");
  const TeacherType before = t;
  ClearAllTimesheets(*io);
  for (const DayEntry& d : t.Dy) {
    const auto* b = reinterpret_cast<const unsigned char*>(&d);
    ASSERT_TRUE(std::all_of(b, b + sizeof d, [](unsigned char c) { return c == 0; }));
  }
  // Everything before the day entries and after them is unchanged.
  EXPECT_EQ(std::memcmp(&t, &before, offsetof(TeacherType, Dy)), 0);
  EXPECT_EQ(t.hide, before.hide);
}

TEST_F(ProgCopyTest, ImportTeachersKeepsSameNamedTeacherAndRenumbersClashes) {
  Add(1, "AYŞE YILMAZ");
  Add(2, "MEHMET ÖZ");
  std::vector<std::unique_ptr<TeacherType>> src;
  src.push_back(Teacher(1, "AYŞE YILMAZ"));  // same name: the open term's teacher stays
  src.back()->Branch.Set("KOPYA");
  src.push_back(Teacher(2, "ZEYNEP KAYA"));  // No 2 is MEHMET's: gets a free number
  src.push_back(Teacher(3, "ALİ VELİ"));     // No 3 is free: kept
  src.push_back(Teacher(4, "ALİ VELİ"));     // same name twice in the file: two people, both come
  src.back()->Hour(10, 2).Counts[0] = 5;
  src.push_back(Teacher(7, "CAN"));
  src.back()->Hour(10, 2).Counts[0] = 4;
  WriteTeacherFile(source, src);

  const ImportTeachersResult r = ImportTeachers(*io, source);
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(r.added, 4);
  EXPECT_EQ(r.sameName, 1);
  EXPECT_EQ(r.renumbered, 1);
  ASSERT_EQ(io->Teachers.Count(), 6);
  EXPECT_EQ(io->Teachers.Find(1)->Branch.Get(), "");
  const int zeynep = FindTeacherByName(io->Teachers, "ZEYNEP KAYA");
  EXPECT_EQ(zeynep, 5);  // 1, 2 are taken, 3, 4 and 7 come with their own teachers
  EXPECT_EQ(FindTeacherByName(io->Teachers, "ALİ VELİ"), 3);
  EXPECT_EQ(io->Teachers.Find(4)->Hour(10, 2).Counts[0], 5);
  EXPECT_EQ(io->Teachers.Find(7)->Hour(10, 2).Counts[0], 4);  // contents come along
  for (int i = 0; i < io->Teachers.Count(); ++i) EXPECT_EQ(io->Teachers[i].RecNo, i + 1);
}

// A school's list holds different people of one name; the name rule is only for a
// person who is in the open term already, and a different identity number is another person.
TEST_F(ProgCopyTest, ImportTeachersTakesEveryPersonOfTheSourceOnce) {
  auto with = [](int no, const char* name, const char* id, const char* branch) {
    auto t = Teacher(no, name);
    t->Id.Set(id);
    t->Branch.Set(branch);
    return t;
  };
  Add(1, "AYŞE YILMAZ");  // no identity number
  Add(2, "MUSTAFA KURT");
  io->Teachers.Find(2)->Id.Set("11111111111");
  std::vector<std::unique_ptr<TeacherType>> src;
  src.push_back(with(1, "ZEYNEP YILMAZ", "", "TÜRKÇE"));
  src.push_back(with(2, "ZEYNEP YILMAZ", "", "SOSYAL BİLGİLER"));
  src.push_back(with(3, "MUSTAFA KURT", "", "BEDEN EĞİTİMİ"));             // not yet told apart...
  src.push_back(with(4, "MUSTAFA KURT", "11111111111", "MATEMATİK"));      // ...this one is the open term's
  src.push_back(with(5, "MUSTAFA KURT", "33333333333", "FEN BİLİMLERİ"));  // another person
  src.push_back(with(6, "AYŞE YILMAZ", "22222222222", "MÜZİK"));           // the open term's AYŞE
  src.push_back(with(7, "AYŞE YILMAZ", "", "İNGİLİZCE"));                  // a second AYŞE
  WriteTeacherFile(source, src);

  const ImportTeachersResult r = ImportTeachers(*io, source);
  EXPECT_EQ(r.added, 5);
  EXPECT_EQ(r.sameName, 2);
  std::vector<std::string> branches;
  for (const auto& t : io->Teachers) branches.push_back(t->Name.Get() + "/" + t->Branch.Get());
  const std::vector<std::string> want = {"AYŞE YILMAZ/",
                                         "MUSTAFA KURT/",
                                         "ZEYNEP YILMAZ/TÜRKÇE",
                                         "ZEYNEP YILMAZ/SOSYAL BİLGİLER",
                                         "MUSTAFA KURT/BEDEN EĞİTİMİ",
                                         "MUSTAFA KURT/FEN BİLİMLERİ",
                                         "AYŞE YILMAZ/İNGİLİZCE"};
  EXPECT_EQ(branches, want);
  // Every number and every position once.
  std::vector<int> nos, pos;
  for (const auto& t : io->Teachers) nos.push_back(t->No), pos.push_back(t->RecNo);
  std::sort(nos.begin(), nos.end());
  EXPECT_EQ(std::unique(nos.begin(), nos.end()), nos.end());
  EXPECT_EQ(pos, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ProgCopyTest, ImportTeachersIntoEmptyTermKeepsRecordsAsTheyAre) {
  std::vector<std::unique_ptr<TeacherType>> src;
  src.push_back(Teacher(5, "B"));
  src.push_back(Teacher(2, "A"));
  WriteTeacherFile(source, src);
  EXPECT_EQ(ImportTeachers(*io, source).added, 2);
  EXPECT_EQ(std::memcmp(io->Teachers.Find(5), src[0].get(), sizeof(TeacherType)), 0);
  EXPECT_EQ(std::memcmp(io->Teachers.Find(2), src[1].get(), sizeof(TeacherType)), 0);
}

TEST_F(ProgCopyTest, ImportTeachersNumbersPositionsOneToNInFileOrder) {
  // A source whose positions repeat and leave gaps, as an older copy left them.
  std::string bytes;
  int i = 0;
  for (const char* name : {"A", "B", "C"}) {
    auto t = Teacher(++i, name);
    t->RecNo = i == 3 ? 9 : 57;
    bytes.append(reinterpret_cast<const char*>(t.get()), sizeof(TeacherType));
  }
  fs::create_directories(source);
  WriteFileAtomic(source / "teacher.fr2", bytes);
  EXPECT_EQ(ImportTeachers(*io, source).added, 3);
  for (int k = 0; k < io->Teachers.Count(); ++k) EXPECT_EQ(io->Teachers[k].RecNo, k + 1);
}

TEST_F(ProgCopyTest, ImportTeachersMissingFileOrFullListChangesNothing) {
  EXPECT_FALSE(ImportTeachers(*io, source).opened);
  EXPECT_EQ(io->Teachers.Count(), 0);

  for (int i = 1; i <= kMaxRecords - 1; ++i) Add(i, ("T" + std::to_string(i)).c_str());
  std::vector<std::unique_ptr<TeacherType>> src;
  src.push_back(Teacher(1, "YENİ 1"));
  src.push_back(Teacher(2, "YENİ 2"));
  src.push_back(Teacher(3, "T5"));  // same name: would not be added anyway
  WriteTeacherFile(source, src);
  EXPECT_THROW(ImportTeachers(*io, source), ListFullError);
  EXPECT_EQ(io->Teachers.Count(), kMaxRecords - 1);

  src.erase(src.begin());  // one new teacher fits into the last free number
  WriteTeacherFile(source, src);
  const ImportTeachersResult r = ImportTeachers(*io, source);
  EXPECT_EQ(r.added, 1);
  EXPECT_EQ(FindTeacherByName(io->Teachers, "YENİ 2"), kMaxRecords);
}

TEST_F(ProgCopyTest, ImportOptionsCopiesFirstRecordOrLeavesOptions) {
  const fs::path own = io->TermFile("option.fr2");
  io->Options.Heading2.Set("AÇIK DÖNEM");
  io->SaveOptions();
  fs::create_directories(source);

  EXPECT_EQ(ImportOptions(*io, source), ImportOptionsResult::NoFile);
  EXPECT_EQ(io->Options.Heading2.Get(), "AÇIK DÖNEM");

  WriteFileAtomic(source / "option.fr2", std::string(100, 'x'));
  EXPECT_EQ(ImportOptions(*io, source), ImportOptionsResult::TooShort);
  EXPECT_EQ(io->Options.Heading2.Get(), "AÇIK DÖNEM");
  EXPECT_NE(ImportOptionsMessage(ImportOptionsResult::TooShort, source).find("ayarlar kopyalanmadı"),
            std::string::npos);

  OptionRecord other;
  SetOptionDefaults(other);
  other.Heading2.Set("ESKİ DÖNEM");
  std::string bytes(reinterpret_cast<const char*>(&other), sizeof other);
  bytes += std::string(sizeof other, 'z');  // a second record is not read
  WriteFileAtomic(source / "option.fr2", bytes);
  EXPECT_EQ(ImportOptions(*io, source), ImportOptionsResult::Copied);
  EXPECT_EQ(io->Options.Heading2.Get(), "ESKİ DÖNEM");
  // Written at once.
  TIOObj again(dir.path());
  again.OpenTerm(MakeDate(2025, 10, 1));
  EXPECT_EQ(again.Options.Heading2.Get(), "ESKİ DÖNEM");
  EXPECT_EQ(ReadWholeFile(own).size(), sizeof(OptionRecord));
}
