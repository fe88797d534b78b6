// Terms: the year rule, adding, deleting, opening, and the copy from an old term.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "backup/Backup.h"
#include "backup/TermCopy.h"
#include "store/Calendar.h"
#include "store/FileIo.h"
#include "store/Prog.h"

using namespace dersova;
using dersova::test::TempDir;

namespace {

std::time_t LocalTime(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

class TermsTest : public ::testing::Test {
 protected:
  void SetUp() override { Reopen(); }  // first start in October 2024: term 2024 is No 1
  void Reopen() {
    io = std::make_unique<TIOObj>(dir.path());
    io->OpenTerm(MakeDate(2024, 10, 1));
  }
  TeacherType& Add(const char* name) {
    auto t = std::make_unique<TeacherType>();
    NewRecord(io->Teachers, *t);
    t->Name.Set(name);
    return io->Teachers.AddOwned(std::move(t));
  }
  TempDir dir;
  std::unique_ptr<TIOObj> io;
};

}  // namespace

TEST_F(TermsTest, YearRule) {
  AddTerm(*io, 2030);
  struct Case {
    const char* text;
    bool ok;
    const char* next;
  } cases[] = {{"", false, ""},          {"2010", false, "2011"}, {"2011", true, "2012"},
               {"2024", false, "2025"},  {"2030", false, "2031"}, {"2025", true, "2026"},
               {"20a5", false, ""},      {"-2025", false, ""},    {"999999999", false, "1000000000"},
               {"0000002026", false, ""}, {"2100", true, "2101"}, {"2101", false, "2102"}, {"2150", false, "2151"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ValidTermYearText(io->Progs, c.text), c.ok) << c.text;
    EXPECT_EQ(NextYearText(c.text), c.next) << c.text;
  }
  EXPECT_THROW(AddTerm(*io, 2024), TermError);
  EXPECT_THROW(AddTerm(*io, 2010), TermError);
  EXPECT_THROW(AddTerm(*io, 2150), TermError);  // a year no term is opened with
  EXPECT_THROW(SetTermYear(*io, 1, 2101), TermError);
  EXPECT_THROW(SetTermYear(*io, 1, 2030), TermError);
  EXPECT_EQ(io->Progs.Count(), 2);
}

TEST_F(TermsTest, DeleteRulesAndTheCopyList) {
  EXPECT_FALSE(CanDeleteTerm(*io, 1));  // the only term
  const int t2 = AddTerm(*io, 2025), t3 = AddTerm(*io, 2026);
  EXPECT_EQ(io->Progs.Find(t3)->RecNo, 3);
  EXPECT_FALSE(CanDeleteTerm(*io, 1));  // term No 1
  EXPECT_TRUE(CanDeleteTerm(*io, t2));
  OpenTermNo(*io, t2);
  Reopen();
  EXPECT_EQ(io->CurrentProgNo, t2);
  EXPECT_EQ(io->TermFolder, io->DataRoot / "2025");
  EXPECT_FALSE(CanDeleteTerm(*io, t2));  // the open term
  EXPECT_THROW(DeleteTerm(*io, t2), TermError);
  fs::create_directories(io->DataRoot / "2026");
  WriteFileAtomic(io->DataRoot / "2026" / "teacher.fr2", std::string_view());
  DeleteTerm(*io, t3);
  EXPECT_EQ(io->Progs.Count(), 2);
  EXPECT_TRUE(fs::exists(io->DataRoot / "2026" / "teacher.fr2"));  // files stay

  // The copy form lists every term but the open one.
  TViewObj v{};
  FillTermView(v, io->Progs, io->CurrentProgNo);
  EXPECT_EQ(v.RowCount, 1);
  EXPECT_EQ(NumberAtRow(v, 1), 1);
  EXPECT_EQ(ViewCell(v, *io, 1, 1, false, false).text, "2024 - 2025");
}

TEST_F(TermsTest, ChangedYearUsesNewEmptyFolder) {
  Add("AHMET");
  io->SaveAll();
  // Asked first: the open term's data stay behind in the folder of its old year.
  const std::string q = SetTermYearQuestion(*io, 1, 2023);
  EXPECT_NE(q.find("Açık olan 2024 - 2025"), std::string::npos) << q;
  EXPECT_NE(q.find("\"2024\" klasöründe kalacak"), std::string::npos) << q;
  EXPECT_EQ(SetTermYearQuestion(*io, 1, 2024), "");
  EXPECT_EQ(SetTermYearQuestion(*io, AddTerm(*io, 2030), 2031), "");  // never opened: no data to leave
  SetTermYear(*io, 1, 2023);
  io->SaveProgs();
  Reopen();
  EXPECT_EQ(io->TermFolder, io->DataRoot / "2023");
  EXPECT_EQ(io->Teachers.Count(), 0);
  EXPECT_EQ(fs::file_size(io->DataRoot / "2024" / "teacher.fr2"), sizeof(TeacherType));
}

TEST_F(TermsTest, CopyKeepsSameNamedTeacherEmptiesEveryTimesheetAndCanBeUndone) {
  // The old term 2024: two teachers with hours, and its own settings.
  TeacherType& oldAyse = Add("AYŞE");
  oldAyse.Branch.Set("ESKİ");
  oldAyse.Hour(3, 2).Counts[0] = 1;
  TeacherType& burak = Add("BURAK");
  burak.Hour(10, 1).Counts[3] = 2;
  burak.Week(3).SalaryHours = 7;  // around the timesheet: the copy keeps what is before and after it
  burak.hide = 1;
  io->Options.Heading2.Set("ESKİ OKUL");
  io->SaveAll();
  const int newNo = AddTerm(*io, 2025);
  OpenTermNo(*io, newNo);
  Reopen();
  ASSERT_EQ(io->EduYear(), 2025);

  // The new term already has AYŞE with entries, a lock and its own week settings.
  TeacherType& ayse = Add("AYŞE");
  ayse.Branch.Set("YENİ");
  ayse.Hour(5, 1).Counts[0] = 3;
  ayse.Day(6).DayAbsence = 1;
  ayse.Lk[4] = 1;
  ayse.Locked(8, 2) = 1;
  ayse.Week(2).SalaryHours = 11;
  Add("CEMİL");  // defaults only: nothing to lose
  io->SaveAll();
  EXPECT_EQ(TeachersWithEntries(*io), 1);
  EXPECT_NE(CopyTermQuestion(1).find("1 öğretmenin girişleri silinecek"), std::string::npos);

  EXPECT_THROW(CopyTermFrom(*io, newNo, 0), TermError);  // not from itself
  std::vector<std::string> steps;
  const TermCopyOutcome o =
      CopyTermFrom(*io, 1, LocalTime(2025, 9, 15, 8, 30, 5), [&](const std::string& s) { steps.push_back(s); });
  EXPECT_EQ(steps.size(), 2u);
  EXPECT_EQ(o.result.teachers.added, 1);
  EXPECT_EQ(o.result.teachers.sameName, 1);
  EXPECT_EQ(o.result.options, ImportOptionsResult::Copied);
  EXPECT_EQ(o.backup, io->BackupFolder() / "KOPYA-ONCESI-20250915-083005.zip");
  EXPECT_NE(CopyTermReport(o).find("KOPYA-ONCESI-20250915-083005.zip"), std::string::npos);
  // A second copy in the same second: its backup takes a name of its own, the first stays.
  const TermCopyOutcome again = CopyTermFrom(*io, 1, LocalTime(2025, 9, 15, 8, 30, 5));
  EXPECT_EQ(again.backup, io->BackupFolder() / "KOPYA-ONCESI-20250915-083005-2.zip");
  EXPECT_EQ(again.result.teachers.added, 0);

  Reopen();  // everything is on disk
  ASSERT_EQ(io->Teachers.Count(), 3);
  const TeacherType& kept = *io->Teachers.Find(FindTeacherByName(io->Teachers, "AYŞE"));
  EXPECT_EQ(kept.Branch.Get(), "YENİ");
  EXPECT_EQ(kept.Lk[4], 1);
  EXPECT_EQ(kept.Locked(8, 2), 1);
  EXPECT_EQ(kept.Week(2).SalaryHours, 11);
  const TeacherType& copied = *io->Teachers.Find(FindTeacherByName(io->Teachers, "BURAK"));
  EXPECT_EQ(copied.Week(3).SalaryHours, 7);
  EXPECT_EQ(copied.hide, 1);
  EXPECT_EQ(TeachersWithEntries(*io), 0);
  for (const auto& t : io->Teachers)
    for (const DayEntry& d : t->Dy)
      for (const HourEntry& h : d.Hours) ASSERT_EQ(h.Counts[0] + h.Counts[3] + h.AbsencePaid, 0);
  EXPECT_EQ(io->Options.Heading2.Get(), "ESKİ OKUL");

  // The backup taken before the copy brings the entries back.
  RestoreTerm(*io, o.backup);
  Reopen();
  EXPECT_EQ(io->Teachers.Count(), 2);
  EXPECT_EQ(TeachersWithEntries(*io), 1);
  EXPECT_EQ(io->Teachers.Find(FindTeacherByName(io->Teachers, "AYŞE"))->Hour(5, 1).Counts[0], 3);
}

TEST_F(TermsTest, CopyFromTermWithoutFilesOrWithShortOptions) {
  const int t2 = AddTerm(*io, 2025);
  Add("DENİZ");
  io->Options.Heading2.Set("BU OKUL");
  io->SaveAll();
  // Term 2025 has never been opened: no folder at all.
  TermCopyOutcome o = CopyTermFrom(*io, t2, 0);
  EXPECT_FALSE(o.result.teachers.opened);
  EXPECT_EQ(o.result.options, ImportOptionsResult::NoFile);
  EXPECT_EQ(io->Options.Heading2.Get(), "BU OKUL");

  fs::create_directories(io->DataRoot / "2025");
  WriteFileAtomic(io->DataRoot / "2025" / "option.fr2", std::string(10, 'x'));
  o = CopyTermFrom(*io, t2, 1);
  EXPECT_EQ(o.result.options, ImportOptionsResult::TooShort);
  EXPECT_NE(CopyTermReport(o).find("ayarlar kopyalanmadı"), std::string::npos);
  Reopen();
  EXPECT_EQ(io->Options.Heading2.Get(), "BU OKUL");
  EXPECT_EQ(io->Teachers.Count(), 1);
}
