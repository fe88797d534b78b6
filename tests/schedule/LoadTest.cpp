// Loading a week of lessons from an applied program: the link mapping, matching,
// the previous-week copies, the command line against the window's routine, and
// missing or damaged archives.
#include <gtest/gtest.h>

#include <cstring>

#include "Fixture.h"
#include "archive/BackObj.h"
#include "engine/Engine.h"
#include "schedule/PrmObj.h"
#include "schedule/ProgramLoad.h"
#include "schedule/TransObj.h"
#include "store/Lists.h"
#include "store/MatchKey.h"
#include "store/TermCalendar.h"
#include "workspace/Workspace.h"

namespace dersova::schedtest {
namespace {

// A companion teacher with one lesson slot (weekday, period) linked to definition link.
PrgTeacher Companion(int no, const char* name, int day = 1, int period = 1, int link = 1) {
  PrgTeacher p{};
  p.PrgTeacherNo = no;
  p.PrgName.Set(name);
  p.Slots[day - 1][period - 1] = 1;
  p.SlotPayLink[day - 1][period - 1] = link;
  p.SlotValue[day - 1][period - 1] = 1;
  return p;
}

void WriteCompanionTeachers(const fs::path& folder, const std::vector<PrgTeacher>& list) {
  fs::create_directories(folder);
  WriteFileAtomic(folder / "teacher.prg",
                  std::string_view(reinterpret_cast<const char*>(list.data()), list.size() * sizeof(PrgTeacher)));
}

TEST(MapSlotLinkTest, DefaultTeacherAndTheContractedGuidanceSwitch) {
  TeacherType t;
  SetTeacherDefaults(t);
  ASSERT_EQ(t.upl, 4);
  struct Case {
    int personel, L;
    bool sw;
    int want;
  } cases[] = {
      {1, 1, false, 1}, {1, 2, false, 2}, {1, 4, false, 1}, {1, 5, false, 0}, {1, 6, false, 0},
      {1, 8, false, 0}, {1, 7, false, 7}, {1, 23, false, 23},
      {4, 2, false, 2},  // switch off: guidance stays guidance
      {4, 2, true, 1},   // contracted + switch: guidance loaded as lessons
      {1, 2, true, 2},   // the switch is for contracted teachers only
  };
  for (const auto& c : cases) {
    t.personel = static_cast<Byte>(c.personel);
    EXPECT_EQ(MapSlotLink(t, c.L, c.sw), c.want) << c.personel << " " << c.L << " " << c.sw;
  }
  t.personel = 1;
  t.upl = 9;  // a teacher whose paid lessons are definition 9: links to 9 are lessons
  t.rpl = 12;
  EXPECT_EQ(MapSlotLink(t, 9, false), 1);
  EXPECT_EQ(MapSlotLink(t, 12, false), 0);
}

class LoadTest : public DriveTest {
 protected:
  std::string TeacherFile() { return ReadWholeFile(TermFolder() / "teacher.fr2"); }
  fs::path Archive() { return TermFolder() / "GÜZ PROGRAMI.rar"; }
  // The window's routine in this process, then saved as the workspace saves.
  void LoadInProcess(int week, int teacher, bool recalc) {
    TIOObj io(drive);
    io.OpenTerm();
    Engine e(io);
    e.IgnorePeriods = true;
    LoadProgramArchive(e, Archive(), (week - 1) * 7 + 1, teacher);
    if (recalc) {
      DetermineCurrentMonth(io);
      const DisplayPeriod p = ComputeDisplayPeriod(io);
      e.RecalcWeeks = p.WC;
      e.Calc.RecalculateAll(p.p_x1);
    }
    io.SaveAll();
  }
};

TEST_F(LoadTest, EveryTeacherIsMatchedAndGetsTheProgramsLessons) {
  MakeTerm(40);
  TIOObj io(drive);
  io.OpenTerm();
  Engine e(io);
  // Clear week 10 so that only the program fills it.
  const int f = 9 * 7 + 1;
  for (auto& t : io.Teachers)
    for (int d = f; d < f + 7; ++d) std::memset(&t->Day(d), 0, sizeof(DayEntry));
  LoadProgramArchive(e, Archive(), f, 0);

  TPrmObj prm;
  prm.Folder = io.TermFolder;  // the set was unpacked beside the term's files
  prm.ReadAll();
  int matched = 0;
  for (auto& t : io.Teachers) {
    const PrgTeacher* p = nullptr;
    for (const PrgTeacher& c : prm.Teachers.Items)
      if (TeacherMatchKey(c.PrgName.Get()) == TeacherMatchKey(t->Name.Get())) {
        p = &c;
        break;
      }
    ASSERT_TRUE(p) << t->Name.Get();
    // Names were written without marks or with points for some teachers: still matched.
    int lessons = 0, guidance = 0;
    for (int d = f; d < f + 7; ++d)
      for (int h = 1; h <= kDayHours; ++h) lessons += t->Hour(d, h).Counts[0], guidance += t->Hour(d, h).Counts[1];
    if (p->PrgName.Get() != t->Name.Get()) ++matched;
    EXPECT_EQ(lessons, prm.LinkCount(*p, 1)) << t->Name.Get();
    if (t->personel != 4 || !io.Options.ContractGuidanceAsLesson) {
      EXPECT_EQ(guidance, prm.LinkCount(*p, 2));
    }
  }
  EXPECT_GT(matched, 5);
}

TEST_F(LoadTest, LoadingTwiceGivesTheSameFileAndTheCliWritesWhatTheWindowWrites) {
  MakeTerm(12);
  const std::string start = TeacherFile();
  const fs::path copy = drive.string() + "-copy";
  fs::remove_all(copy);
  fs::copy(drive, copy, fs::copy_options::recursive);

  ASSERT_EQ(Cli("load-program '" + Archive().string() + "' --week 7 --no-recalc"), 0);
  const std::string once = TeacherFile();
  EXPECT_NE(once, start);
  ASSERT_EQ(Cli("load-program '" + Archive().string() + "' --week 7 --no-recalc"), 0);
  EXPECT_EQ(TeacherFile(), once);

  // The same in this process on the copy, then with the recalculation on both sides.
  const fs::path mine = drive;
  drive = copy;
  LoadInProcess(7, 0, false);
  const std::string inProcess = TeacherFile();
  LoadInProcess(8, 0, true);
  const std::string inProcessRecalc = TeacherFile();
  drive = mine;
  EXPECT_EQ(inProcess, once);
  ASSERT_EQ(Cli("load-program '" + Archive().string() + "' --week 8"), 0);
  EXPECT_EQ(TeacherFile(), inProcessRecalc);
  fs::remove_all(copy);
}

TEST_F(LoadTest, NoRecalcChangesOnlyTheLoadedWeekOfTheOneTeacher) {
  MakeTerm(6);
  TIOObj before(drive);
  before.OpenTerm();
  const int no = before.Teachers[2].No;
  ASSERT_EQ(Cli("load-program '" + Archive().string() + "' --week 12 --teacher " + std::to_string(no) + " --no-recalc"), 0);
  TIOObj after(drive);
  after.OpenTerm();
  for (int i = 0; i < before.Teachers.Count(); ++i) {
    const TeacherType& a = before.Teachers[i];
    const TeacherType& b = after.Teachers[i];
    if (a.No != no) {
      EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a.Name.Get();
      continue;
    }
    // Only hour counts of days 78..84 (week 12) may differ.
    const size_t first = offsetof(TeacherType, Dy) + 77 * sizeof(DayEntry);
    const size_t last = offsetof(TeacherType, Dy) + 84 * sizeof(DayEntry);
    EXPECT_EQ(std::memcmp(&a, &b, first), 0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&a) + last, reinterpret_cast<const char*>(&b) + last,
                          sizeof a - last),
              0);
  }
}

TEST_F(LoadTest, MissingOrDamagedArchiveFailsAndChangesNothing) {
  MakeTerm(4);
  const std::string start = TeacherFile();
  std::string err;
  EXPECT_EQ(Cli("load-program '" + (TermFolder() / "YOK.rar").string() + "' --week 3", &err), 1);
  EXPECT_NE(err.find("bulunamadı"), std::string::npos) << err;

  const std::string archive = ReadWholeFile(Archive());
  WriteFileAtomic(TermFolder() / "BOZUK.rar", archive.substr(0, archive.size() / 2));
  EXPECT_EQ(Cli("load-program '" + (TermFolder() / "BOZUK.rar").string() + "' --week 3", &err), 1);
  EXPECT_NE(err.find("HATA"), std::string::npos) << err;
  EXPECT_EQ(TeacherFile(), start);
  EXPECT_FALSE(fs::exists(TermFolder() / "teacher.prg"));  // not even the companion set was put down

  EXPECT_EQ(Cli("load-program x.rar"), 2);
  EXPECT_EQ(Cli("load-program x.rar --week abc"), 2);
  EXPECT_EQ(Cli("load-program '" + Archive().string() + "' --week 61", &err), 1);
  EXPECT_EQ(Cli("load-program '" + Archive().string() + "' --week 2 --teacher 1999", &err), 1);
  EXPECT_NE(err.find("öğretmen yok"), std::string::npos) << err;
  EXPECT_EQ(TeacherFile(), start);
}

// A term backup given as a program is refused before anything is written; a load says
// which teachers got lessons and which did not.
TEST_F(LoadTest, ATermBackupIsRefusedAndALoadReportsWhatItMatched) {
  MakeTerm(12);
  const std::string start = TeacherFile();
  const fs::path backup = TermFolder() / "YEDEK.rar";
  ASSERT_EQ(Cli("backup '" + backup.string() + "'"), 0);
  std::string err;
  EXPECT_EQ(Cli("load-program '" + backup.string() + "' --week 7", &err), 1);
  EXPECT_NE(err.find("ders programı arşivi değil"), std::string::npos) << err;
  for (const char* name : {"clss.prg", "teacher.prg", "sizes.prg", "lesson.prg"})
    EXPECT_FALSE(fs::exists(TermFolder() / name)) << name;
  EXPECT_EQ(TeacherFile(), start);

  // Two teachers whose names share a key but neither is the program's spelling, and one
  // typed in lower case.
  std::string lowerName, sharedA, sharedB;
  int lowerNo = 0, sharedNoA = 0, sharedNoB = 0;
  {
    TIOObj io(drive);
    io.OpenTerm();
    TeacherType& a = io.Teachers[0];
    sharedA = "." + a.Name.Get();
    sharedB = a.Name.Get() + ".";
    a.Name.Set(sharedA);
    sharedNoA = a.No;
    auto b = std::make_unique<TeacherType>();
    NewRecord(io.Teachers, *b);
    b->Name.Set(sharedB);
    sharedNoB = io.Teachers.AddOwned(std::move(b)).No;
    TeacherType& c = io.Teachers[1];
    lowerName = c.Name.Get();
    for (char& ch : lowerName)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    c.Name.Set(lowerName);
    lowerNo = c.No;
    io.SaveAll();
  }
  std::string out;
  ASSERT_EQ(Cli("load-program '" + Archive().string() + "' --week 7 --no-recalc", &out), 0);
  auto entry = [](int no, const std::string& name) {
    return "{\"No\": " + std::to_string(no) + ", \"Name\": \"" + name + "\"}";
  };
  EXPECT_NE(out.find("\"unmatched\": [" + entry(lowerNo, lowerName) + "]"), std::string::npos) << out;
  EXPECT_NE(out.find("\"ambiguous\": [" + entry(sharedNoA, sharedA) + ", " + entry(sharedNoB, sharedB) + "]"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\"teachers\": 13"), std::string::npos) << out;
  EXPECT_NE(out.find("\"matched\": 10"), std::string::npos) << out;
}

TEST_F(LoadTest, ProgramsListsTheCompanionProgramsAsJson) {
  std::string out;
  // A folder without Dersova data fails as every command does, and stays empty.
  ASSERT_EQ(Cli("programs", &out), 1);
  EXPECT_NE(out.find("Dersova verisi yok"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty(drive));
  MakeTerm(2, false);  // a term without the companion program
  ASSERT_EQ(Cli("programs", &out), 0);
  EXPECT_EQ(out, "[]\n");
  fs::remove_all(drive);
  fs::create_directories(drive);
  MakeTerm(2);
  ASSERT_EQ(Cli("programs", &out), 0);
  EXPECT_NE(out.find("\"no\": 1, \"name\": \"2024-2025 ÖĞRETİM YILI PROGRAMI\""), std::string::npos) << out;
}

// The previous-week copies on a small hand-made term.
class CopyTest : public DriveTest {
 protected:
  void SetUp() override {
    io = std::make_unique<TIOObj>(drive);
    io->OpenTerm(MakeTermDate());
    e = std::make_unique<Engine>(*io);
    e->IgnorePeriods = true;
    auto r = std::make_unique<TeacherType>();
    NewRecord(io->Teachers, *r);
    r->Name.Set("AYŞE YILMAZ");
    t = &io->Teachers.AddOwned(std::move(r));
    trans = std::make_unique<TTransObj>(*e);
  }
  static int MakeTermDate() { return 45580; }  // October 2024
  TeacherType& Add(const char* name) {
    auto r = std::make_unique<TeacherType>();
    NewRecord(io->Teachers, *r);
    r->Name.Set(name);
    return io->Teachers.AddOwned(std::move(r));
  }
  static int Lessons(const TeacherType& x, int day) {
    int n = 0;
    for (int h = 1; h <= kDayHours; ++h) n += x.Hour(day, h).Counts[0];
    return n;
  }
  std::unique_ptr<TIOObj> io;
  std::unique_ptr<Engine> e;
  TeacherType* t = nullptr;
  std::unique_ptr<TTransObj> trans;
};

TEST_F(CopyTest, PreviousWeekEntryAndChosenDefinitionsAreCopiedNeverIntoWeekOne) {
  PayDefEntry& d23 = io->Options.PayDef(23);
  d23.OnProgramLoad = 1;
  d23.IsCalculated = 0;
  t->Week(2).SalaryHours = 17;
  t->Hour(8, 9).Counts[22] = 1;  // week 2 Monday, a duty hour
  t->Hour(15, 3).Counts[22] = 5;  // week 3 had its own value: overwritten, zeros included
  t->Hour(16, 3).Counts[22] = 7;

  io->Options.SettingByte(6578) = 1;  // "Öğretmen Ayarlarını Kopyala" off
  trans->FirstDay = 15;
  trans->CopyPreviousWeek(t->No);
  EXPECT_NE(t->Week(3).SalaryHours, 17);
  EXPECT_EQ(t->Hour(15, 9).Counts[22], 1);
  EXPECT_EQ(t->Hour(16, 3).Counts[22], 0);

  io->Options.SettingByte(6578) = 0;
  trans->CopyPreviousWeek(t->No);
  EXPECT_EQ(t->Week(3).SalaryHours, 17);

  // Week 1: nothing before it.
  const std::vector<Byte> week1(reinterpret_cast<Byte*>(&t->Day(1)), reinterpret_cast<Byte*>(&t->Day(8)));
  trans->FirstDay = 1;
  trans->CopyPreviousWeek(t->No);
  trans->CopyClassTeacherWeek(t->No);
  EXPECT_TRUE(std::equal(week1.begin(), week1.end(), reinterpret_cast<Byte*>(&t->Day(1))));
}

TEST_F(CopyTest, ClassTeacherWeekIsCarriedOnlyWhenTheSwitchAndThePatternHold) {
  // Week 4 as "Sınıf Öğretmeni" sets it: 30 lessons, salary 18, divisor 10, no club.
  WeekEntry& w4 = t->Week(4);
  w4.SalaryHours = 18;
  w4.PlanningDivisor = 10;
  w4.SocialClub = 0;
  for (int d = 22; d <= 26; ++d)
    for (int h = 1; h <= 6; ++h) t->Hour(d, h).Counts[0] = 1;
  trans->FirstDay = 29;
  io->Options.SettingByte(6614) = 0;
  trans->CopyClassTeacherWeek(t->No);
  EXPECT_EQ(t->Hour(29, 1).Counts[0], 0);  // switch off
  io->Options.SettingByte(6614) = 1;
  trans->CopyClassTeacherWeek(t->No);
  EXPECT_EQ(t->Hour(29, 1).Counts[0], 1);
  EXPECT_EQ(t->Hour(33, 6).Counts[0], 1);
  // 31 lessons is not the class-teacher week.
  t->Hour(22, 7).Counts[0] = 1;
  std::memset(&t->Day(29), 0, sizeof(DayEntry));
  trans->CopyClassTeacherWeek(t->No);
  EXPECT_EQ(t->Hour(29, 1).Counts[0], 0);
}

TEST_F(CopyTest, ALaterProgramLeavesHoursOfSlotsItDoesNotFill) {
  t->Hour(8, 7).Counts[0] = 1;  // a lesson typed by hand at Monday period 7
  PrgTeacher p{};
  p.PrgTeacherNo = 1;
  p.PrgName.Set("AYSE.YILMAZ");
  p.Slots[0][0] = 1;
  p.SlotPayLink[0][0] = 2;
  p.SlotValue[0][0] = 1;
  fs::create_directories(drive / "set");
  WriteFileAtomic(drive / "set" / "TEACHER.PRG", std::string_view(reinterpret_cast<char*>(&p), sizeof p));
  trans->Folder = drive / "set";
  trans->LoadWeekProgram(8, 0);
  EXPECT_EQ(t->Hour(8, 1).Counts[1], 1);  // guidance at period 1
  EXPECT_EQ(t->Hour(8, 7).Counts[0], 1);  // kept
  // The single-teacher load reads the file itself and matches the same record.
  t->Hour(8, 1).Counts[1] = 0;
  trans->FirstDay = 8;
  trans->LoadTeacherWeek(t->No);
  EXPECT_EQ(t->Hour(8, 1).Counts[1], 1);
}

TEST_F(CopyTest, TransferTeachersAppendsNewOnesAndGivesKnownOnesTheirIdentity) {
  PrgTeacher a{}, b{};
  a.PrgTeacherNo = 1;
  a.PrgName.Set("AYŞE YILMAZ");
  a.PrgId.Set("12345678901");
  b.PrgTeacherNo = 2;
  b.PrgName.Set("MEHMET KAYA");
  b.PrgBranch.Set("MATEMATİK");
  b.PrgId.Set("98765432109");
  std::string bytes(reinterpret_cast<char*>(&a), sizeof a);
  bytes.append(reinterpret_cast<char*>(&b), sizeof b);
  fs::create_directories(drive / "set");
  WriteFileAtomic(drive / "set" / "teacher.prg", bytes);
  EXPECT_EQ(trans->TransferTeachers(drive / "set"), 1);
  ASSERT_EQ(io->Teachers.Count(), 2);
  EXPECT_EQ(t->Id.Get(), "12345678901");
  const TeacherType& m = io->Teachers[1];
  EXPECT_EQ(m.Name.Get(), "MEHMET KAYA");
  EXPECT_EQ(m.Branch.Get(), "MATEMATİK");
  EXPECT_EQ(m.No, 2);
  EXPECT_EQ(m.upl, 4);  // a new teacher's defaults
  TIOObj saved(drive);
  saved.OpenTerm();
  EXPECT_EQ(saved.Teachers.Count(), 2);
}

// A companion record is written into one teacher at most: among teachers of one key the
// one of exactly its name, else nobody, and the load says who got nothing.
TEST_F(CopyTest, ARecordGoesToOneTeacherAndTheOthersAreReported) {
  TeacherType& emine = Add("EMİNE YILMAZ");
  TeacherType& emine2 = Add("EMINE YILMAZ");  // beside a staff-list import's spelling
  TeacherType& ali = Add("ALİ KAYA");
  TeacherType& ali2 = Add("ALİ  KAYA");     // a typo: the same key, neither is the record's name
  TeacherType& lower = Add("hasan çelik");  // typed in lower case: the key does not match
  TeacherType& absent = Add("MEHMET ÖZ");
  WriteCompanionTeachers(drive / "set", {Companion(1, "AYSE YILMAZ", 1, 1), Companion(2, "EMİNE YILMAZ", 1, 2),
                                         Companion(3, "ALI.KAYA", 1, 3), Companion(4, "HASAN ÇELİK", 1, 4)});
  trans->Folder = drive / "set";
  const LoadReport r = trans->LoadWeekProgram(8, 0);
  EXPECT_EQ(r.matched, (std::vector<int>{t->No, emine.No}));
  EXPECT_EQ(r.unmatched, (std::vector<int>{emine2.No, lower.No, absent.No}));
  EXPECT_EQ(r.ambiguous, (std::vector<int>{ali.No, ali2.No}));
  EXPECT_EQ(t->Hour(8, 1).Counts[0], 1);
  EXPECT_EQ(emine.Hour(8, 2).Counts[0], 1);
  for (const TeacherType* x : {&emine2, &ali, &ali2, &lower, &absent}) EXPECT_EQ(Lessons(*x, 8), 0) << x->Name.Get();

  // One teacher's load follows the same rule.
  const LoadReport one = trans->LoadWeekProgram(8, ali2.No);
  EXPECT_TRUE(one.matched.empty());
  EXPECT_EQ(one.ambiguous, std::vector<int>{ali2.No});

  // The window's message names them; nothing to say when every teacher got its record.
  const std::string text = LoadReportMessage(*io, r);
  for (const char* name : {"EMINE YILMAZ", "hasan çelik", "MEHMET ÖZ", "ALİ  KAYA"})
    EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
  EXPECT_EQ(LoadReportMessage(*io, trans->LoadWeekProgram(8, t->No)), "");
}

// "ÖNCEKİ HAFTADAN KOPYALA" leaves what the load has just written with the same definition.
TEST_F(CopyTest, PreviousWeekCopyKeepsTheLessonsJustLoaded) {
  PayDefEntry& d23 = io->Options.PayDef(23);
  d23.OnProgramLoad = 1;
  d23.IsCalculated = 0;
  t->Hour(8, 3).Counts[22] = 4;  // the previous week: Monday period 3
  t->Hour(9, 2).Counts[22] = 2;  // Tuesday period 2
  PrgTeacher p = Companion(1, "AYŞE YILMAZ", 1, 2, 23);  // this week's Monday period 2, definition 23
  p.Slots[1][1] = 2;
  p.SlotPayLink[1][1] = 1;  // Tuesday period 2: a lesson of definition 1
  p.SlotValue[1][1] = 1;
  WriteCompanionTeachers(drive / "set", {p});
  trans->Folder = drive / "set";
  trans->LoadWeekProgram(15, 0);
  trans->CopyPreviousWeek(t->No);
  EXPECT_EQ(t->Hour(15, 2).Counts[22], 1);  // loaded: not replaced by the previous week's 0
  EXPECT_EQ(t->Hour(15, 3).Counts[22], 4);  // copied
  EXPECT_EQ(t->Hour(16, 2).Counts[22], 2);  // loaded with another definition: copied as before
  EXPECT_EQ(t->Hour(16, 2).Counts[0], 1);
}

TEST_F(CopyTest, TransferTeachersMatchesByKeyKeepsIdentitiesAndChecksTheLimitFirst) {
  t->Id.Set("12345678901");
  TeacherType& emine = Add("EMİNE YILMAZ");
  emine.Id.Set("22222222222");
  PrgTeacher ayse = Companion(1, "AYSE YILMAZ"), emine2 = Companion(2, "EMINE.YILMAZ"), mehmet = Companion(3, "MEHMET KAYA");
  emine2.PrgId.Set("33333333333");
  WriteCompanionTeachers(drive / "set", {ayse, emine2, mehmet});
  EXPECT_EQ(trans->TransferTeachers(drive / "set"), 1);
  ASSERT_EQ(io->Teachers.Count(), 3);
  EXPECT_EQ(t->Id.Get(), "12345678901");  // an empty PrgId erases nothing
  EXPECT_EQ(emine.Id.Get(), "33333333333");
  EXPECT_EQ(io->Teachers[2].Name.Get(), "MEHMET KAYA");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(io->Teachers[i].RecNo, i + 1);
  EXPECT_EQ(trans->TransferTeachers(drive / "set"), 0);  // a second transfer adds nobody

  // More new teachers than the list has room for: nobody is added, no identity changes.
  std::vector<PrgTeacher> many;
  many.push_back(Companion(1, "EMİNE YILMAZ"));
  many.back().PrgId.Set("44444444444");
  for (int i = 1; i <= kMaxRecords - 2; ++i) many.push_back(Companion(i + 1, ("YENİ " + std::to_string(i)).c_str()));
  WriteCompanionTeachers(drive / "set", many);
  EXPECT_THROW(trans->TransferTeachers(drive / "set"), ListFullError);
  EXPECT_EQ(io->Teachers.Count(), 3);
  EXPECT_EQ(emine.Id.Get(), "33333333333");
}

}  // namespace
}  // namespace dersova::schedtest
