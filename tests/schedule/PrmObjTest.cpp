// The companion set: reading and writing it byte for byte, the derived links, the
// hand placement with its blocks, and damaged input from the other program.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>

#include "../../tools/CompanionGen.h"
#include "Fixture.h"
#include "archive/BackObj.h"
#include "schedule/PrmObj.h"
#include "schedule/ProgramArchive.h"
#include "store/MatchKey.h"

namespace dersova::schedtest {
namespace {

class GeneratedSet : public DriveTest {
 protected:
  // Makes a generated companion set for program 7 under Ordema/Planokart of the test drive, then
  // points the object at its root and at the program's folder before ReadAll, which loads every
  // file of that folder.
  void SetUp() override {
    gen::CompanionPlan plan;
    plan.program = 7;
    folder = gen::GenerateCompanion(drive / "Ordema" / "Planokart", plan);
    prm.CompanionRoot = drive / "Ordema" / "Planokart";
    prm.Folder = folder;
    prm.ReadAll();
  }
  fs::path folder;
  TPrmObj prm;
};

// ProgramFolder(7) must give back the very folder the generator made, whose name is the program
// number padded to two digits.
TEST_F(GeneratedSet, ReadsEveryFileCaselesslyAndWritesItBackByteForByte) {
  EXPECT_EQ(folder, prm.ProgramFolder(7));
  EXPECT_EQ(folder.filename(), "07");
  ASSERT_TRUE(fs::exists(folder / "Lesson.prg"));  // read although the name has a capital
  EXPECT_EQ(prm.Lessons.Count(), gen::kLessonCount);
  EXPECT_EQ(prm.Teachers.Count(), 40);
  EXPECT_EQ(prm.Classes.Count(), 20);
  EXPECT_GT(prm.Commons.Count(), 200);
  EXPECT_EQ(prm.Lessons.Find(1)->LessonName.Get(), "TÜRKÇE");

  // The four files are kept as bytes so that WriteFiles can be checked to reproduce them exactly,
  // including the bytes the record types give no name.
  const std::string before[] = {ReadWholeFile(folder / "Lesson.prg"), ReadWholeFile(folder / "clss.prg"),
                                ReadWholeFile(folder / "room.prg"), ReadWholeFile(folder / "common.prg")};
  prm.WriteFiles();
  EXPECT_EQ(ReadWholeFile(folder / "Lesson.prg"), before[0]);  // written under its own spelling, unnamed bytes kept
  // On a case-insensitive file system "lesson.prg" and "Lesson.prg" are one file, hence
  // fs::equivalent: the write may not leave a second, lowercase copy beside the original.
  EXPECT_FALSE(fs::exists(folder / "lesson.prg") && !fs::equivalent(folder / "lesson.prg", folder / "Lesson.prg"));
  EXPECT_EQ(ReadWholeFile(folder / "clss.prg"), before[1]);
  EXPECT_EQ(ReadWholeFile(folder / "room.prg"), before[2]);
  EXPECT_EQ(ReadWholeFile(folder / "common.prg"), before[3]);

  // A fresh object with only CompanionRoot set reads the list of programs under it; the generated
  // root holds exactly program 7.
  TPrmObj list;
  list.CompanionRoot = prm.CompanionRoot;
  list.ReadPrograms();
  ASSERT_EQ(list.Programs.Count(), 1);
  EXPECT_EQ(list.Programs.Items[0].ProgramNo, 7);
  EXPECT_EQ(list.Programs.Items[0].ProgramName.Get(), "2024-2025 ÖĞRETİM YILI PROGRAMI");
}

TEST_F(GeneratedSet, RecomputeDerivesEverySlotFromItsLessonAndCountsTheLoad) {
  EXPECT_TRUE(prm.HasGuidanceLesson());
  // Recompute fills each teacher's SlotPayLink and SlotValue from the slots; a slot value of zero
  // or below is an empty hour and is skipped.
  prm.Recompute();
  int slots = 0;
  for (const PrgTeacher& t : prm.Teachers.Items) {
    for (int d = 0; d < 7; ++d)
      for (int p = 0; p < 18; ++p) {
        if (t.Slots[d][p] <= 0) continue;
        ++slots;
        // The pay link of a placed hour is the PayLink of the lesson its common belongs to, and
        // each placed hour is worth 1.
        EXPECT_EQ(t.SlotPayLink[d][p], prm.LessonOf(t.Slots[d][p])->PayLink);
        EXPECT_EQ(t.SlotValue[d][p], 1);
      }
    // The load text is built from the hours with link 1 (lessons) and link 2 (guidance), in the
    // forms tested in LoadTextTest.
    EXPECT_EQ(prm.TeacherLoadText(t), LoadText(prm.LinkCount(t, 1), prm.LinkCount(t, 2)));
  }
  EXPECT_GT(slots, 400);
  // Some hours are left open on purpose, and they are counted per teacher too.
  int perTeacher = 0;
  for (const PrgTeacher& t : prm.Teachers.Items) perTeacher += prm.UnplacedOf(t.PrgTeacherNo);
  EXPECT_GT(prm.Unplaced(), 0);
  // The test asks only that the teachers' unplaced hours together are not fewer than the set's
  // total.
  EXPECT_GE(perTeacher, prm.Unplaced());
}

TEST(LoadTextTest, Forms) {
  // With no guidance hours the lesson count is followed by two spaces; with no hours at all the
  // text is empty.
  EXPECT_EQ(LoadText(25, 0), "25  ders");
  EXPECT_EQ(LoadText(25, 2), "25 ders  +  2 rehberlik");
  EXPECT_EQ(LoadText(0, 2), "2 rehberlik");
  EXPECT_EQ(LoadText(0, 0), "");
  // Folder names are padded to two digits only: 7 gives "07", while 123 stays as it is.
  EXPECT_EQ(ProgramFolderName(7), "07");
  EXPECT_EQ(ProgramFolderName(12), "12");
  EXPECT_EQ(ProgramFolderName(123), "123");
}

TEST(MatchKeyTest, MarksSpacesAndPointsButNotCase) {
  struct Case {
    const char *a, *b;
    bool same;
  } cases[] = {
      {"ŞÜKRÜ İNCE ÖZGÜÇ", "SUKRU.INCE OZGUC", true},
      {"AYŞE ÇAĞLA DOĞAN", "AYSECAGLADOGAN", true},
      {"M. ALİ YILMAZ", "M ALI YILMAZ", true},
      {"ŞÜKRÜ İNCE", "şükrü ince", false},
      {"ALİ KAYA", "ALİ KAYAN", false},
  };
  // TeacherMatchKey folds Turkish letters to their plain forms and drops spaces and points, so "M.
  // ALİ" matches "M ALI"; case is not folded, so uppercase and lowercase names stay different
  // keys.
  for (const auto& c : cases) EXPECT_EQ(TeacherMatchKey(c.a) == TeacherMatchKey(c.b), c.same) << c.a << " / " << c.b;
}

// One class, two teachers, one room, one common of four hours allowed in periods 1..6.
class PlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A minimal set built in memory: lesson 3 paid by link 1, class 1, room 4, teachers 1 and 2,
    // and common 9 that ties them all together.
    PrgLesson l{};
    l.LessonNo = 3;
    l.PayLink = 1;
    prm.Lessons.Items.push_back(l);
    PrgClass k{};
    k.ClassNo = 1;
    prm.Classes.Items.push_back(k);
    PrgRoom r{};
    r.RoomNo = 4;
    prm.Rooms.Items.push_back(r);
    for (int no : {1, 2}) {
      PrgTeacher t{};
      t.PrgTeacherNo = no;
      prm.Teachers.Items.push_back(t);
    }
    PrgCommon c{};
    c.CommonNo = 9;
    c.CommonLesson = 3;
    c.RequiredHours = 4;
    c.ClassCount = 1;
    c.Classes[0] = 1;
    c.TeacherCount = 2;
    c.Teachers[0] = 1;
    c.Teachers[1] = 2;
    c.RoomCount = 1;
    c.Rooms[0] = 4;
    // Every day allows periods 1 through 6 for the common.
    for (int d = 0; d < 7; ++d) c.FirstPeriod[d] = 1, c.LastPeriod[d] = 6;
    prm.Commons.Items.push_back(c);
    // The indexes are rebuilt after the items are pushed; Find on a table is used only after this
    // point.
    for (auto* t : {&prm.Lessons}) t->RebuildIndex();
    prm.Classes.RebuildIndex();
    prm.Rooms.RebuildIndex();
    prm.Teachers.RebuildIndex();
    prm.Commons.RebuildIndex();
  }
  const PrgCommon& C() { return *prm.Commons.Find(9); }
  // Takes a day and a period from 1, reads the block arrays at the matching indexes from 0, and
  // returns the block's first period and its length; (0, 0) means the hour is in no block.
  std::pair<int, int> Block(int d, int p) { return {C().BlockStart[d - 1][p - 1], C().BlockLength[d - 1][p - 1]}; }
  TPrmObj prm;
};

TEST_F(PlaceTest, SecondThenFirstHourJoinOneBlockAndRemovingTheFirstSplitsIt) {
  EXPECT_EQ(prm.Unplaced(), 4);
  // Place takes the day, the period and the common's number; each placed hour lowers Unplaced by
  // one, here from 4 to 3.
  prm.Place(2, 2, 9);
  EXPECT_EQ(prm.Unplaced(), 3);
  // Period 1 lies just before the block at period 2, so the two merge: both cells now read start
  // 1, length 2.
  prm.Place(2, 1, 9);
  EXPECT_EQ(Block(2, 1), std::make_pair(1, 2));
  EXPECT_EQ(Block(2, 2), std::make_pair(1, 2));
  EXPECT_EQ(C().BlockDay[1][0], 2);
  const PrgTeacher& t2 = *prm.Teachers.Find(2);
  // Both teachers of the common get the hour, so teacher 2 holds common 9 at day 2, period 1
  // (indexes 1 and 0).
  EXPECT_EQ(t2.Slots[1][0], 9);
  EXPECT_EQ(t2.SlotPayLink[1][0], 1);  // Place recomputes
  // The counters of the teacher, class, room and common for day 2 all count the same two placed
  // hours.
  EXPECT_EQ(t2.TotalPlaced, 2);
  EXPECT_EQ(t2.DayPlaced[1], 2);
  EXPECT_EQ(prm.Classes.Find(1)->ClassPlaced, 2);
  EXPECT_EQ(prm.Rooms.Find(4)->RoomPlaced, 2);
  EXPECT_EQ(C().CommonDayPlaced[1], 2);

  // Taking away period 1 leaves period 2 as a block of its own (start 2, length 1) and clears the
  // slot, the pay link and the room cell.
  prm.Unplace(2, 1, 9);
  EXPECT_EQ(prm.Unplaced(), 3);
  EXPECT_EQ(Block(2, 2), std::make_pair(2, 1));
  EXPECT_EQ(Block(2, 1), std::make_pair(0, 0));
  EXPECT_EQ(t2.Slots[1][0], 0);
  EXPECT_EQ(t2.SlotPayLink[1][0], 0);
  EXPECT_EQ(t2.TotalPlaced, 1);
  EXPECT_EQ(prm.Rooms.Find(4)->RoomSlots[1][0], 0);
}

TEST_F(PlaceTest, MiddleHourJoinsBothSidesAndLeavesTwoBlocksWhenRemoved) {
  prm.Place(1, 3, 9);
  prm.Place(1, 5, 9);
  // Placing period 4 between the blocks at 3 and 5 joins all three into one block, start 3, length
  // 3, written to each of its cells.
  prm.Place(1, 4, 9);
  for (int p = 3; p <= 5; ++p) EXPECT_EQ(Block(1, p), std::make_pair(3, 3)) << p;
  // Taking away the middle hour splits the block back into two blocks of one hour each, at 3 and
  // at 5.
  prm.Unplace(1, 4, 9);
  EXPECT_EQ(Block(1, 3), std::make_pair(3, 1));
  EXPECT_EQ(Block(1, 5), std::make_pair(5, 1));
}

TEST_F(PlaceTest, CanPlaceRefusesFullBusyAndOutsideTheDaysPeriods) {
  EXPECT_TRUE(prm.CanPlace(1, 1, 9));
  EXPECT_FALSE(prm.CanPlace(1, 7, 9));   // after LastPeriod
  EXPECT_FALSE(prm.CanPlace(0, 1, 9));   // no such day
  EXPECT_FALSE(prm.CanPlace(1, 19, 9));  // no such period
  EXPECT_FALSE(prm.CanPlace(1, 1, 8));   // no such common
  // A non-zero slot marks the hour as used by another common, and one busy teacher is enough to
  // refuse the hour.
  prm.Teachers.Find(2)->Slots[0][0] = 77;  // the second teacher is busy elsewhere
  EXPECT_FALSE(prm.CanPlace(1, 1, 9));
  prm.Teachers.Find(2)->Slots[0][0] = 0;
  // All four required hours go on day 3, periods 1 to 4, which forms a single block of length 4.
  for (int p = 1; p <= 4; ++p) prm.Place(3, p, 9);
  EXPECT_EQ(prm.Unplaced(), 0);
  EXPECT_FALSE(prm.CanPlace(4, 1, 9));  // every hour placed
  EXPECT_EQ(Block(3, 4), std::make_pair(1, 4));
}

// Files from another program: counts past their arrays, numbers past 2000, periods
// and block fields out of range, short records. Nothing may be read or written
// outside a record; a mutation loop over a real set and over its archive.
TEST_F(PlaceTest, DamagedCountsAndNumbersAreClampedNeverFollowed) {
  // Every count is set to 255 and members, blocks and hours are set far out of range, as a damaged
  // file would give them.
  PrgCommon& c = *prm.Commons.Find(9);
  c.ClassCount = 255;
  c.TeacherCount = 255;
  c.RoomCount = 255;
  c.Teachers[5] = 5000;
  c.Classes[3] = -4;
  c.BlockStart[0][0] = -100;
  c.BlockLength[0][0] = 1 << 30;
  c.PlacedHours = INT32_MAX;
  c.RequiredHours = INT32_MIN;
  prm.Teachers.Find(1)->Slots[0][1] = 999999;
  // The slot that names a common which does not exist gets pay link 0 instead of a link read from
  // somewhere else.
  prm.Recompute();
  EXPECT_EQ(prm.Teachers.Find(1)->SlotPayLink[0][1], 0);
  // These calls are made only to run over the damaged values; their results are not checked.
  prm.Unplaced();
  prm.UnplacedOf(1);
  prm.Place(1, 2, 9);
  prm.Unplace(1, 1, 9);
  prm.Unplace(1, 2, 9);
  // For a count of 255 the accessors return 50 classes, 101 teachers and 51 rooms.
  EXPECT_EQ(c.NumClasses(), 50);
  EXPECT_EQ(c.NumTeachers(), 101);
  EXPECT_EQ(c.NumRooms(), 51);
}

// Selecting a program in "Ders Programları" packs its folder only when the archive is
// missing or older than the set: what the editor packed into it stays.
TEST_F(GeneratedSet, SelectingAProgramKeepsTheEditorsChanges) {
  TIOObj io(drive);
  io.OpenTerm();
  const fs::path archive = folder / "planokart.zip";
  // The first pack creates planokart.zip from the set's folder.
  ASSERT_TRUE(PackCompanionProgram(io, 7));
  TPrmObj edit;
  // The archive is opened for editing, a teacher's name is changed, and closing the edit writes it
  // back into the archive.
  OpenProgramForEdit(io, edit, archive);
  edit.Teachers.Items[0].PrgName.Set("DÜZENLENMİŞ AD");
  CloseProgramEdit(io, edit, archive);
  const std::string edited = ReadWholeFile(archive);
  // The archive is now newer than every file of the set, so packing again keeps it byte for byte.
  ASSERT_TRUE(PackCompanionProgram(io, 7));
  EXPECT_EQ(ReadWholeFile(archive), edited);

  // The companion program saved a file after the archive was made: packed again.
  fs::last_write_time(folder / "teacher.prg", fs::last_write_time(archive) + std::chrono::seconds(2));
  // With teacher.prg two seconds newer than the archive, the folder is packed again and the edited
  // name is gone.
  ASSERT_TRUE(PackCompanionProgram(io, 7));
  EXPECT_NE(ReadWholeFile(archive), edited);
  fs::remove(archive);
  // An archive that does not exist is created anew.
  ASSERT_TRUE(PackCompanionProgram(io, 7));
  EXPECT_TRUE(fs::exists(archive));
}

TEST_F(GeneratedSet, MutatedFilesAndArchivesNeverCrashAndABadArchiveChangesNothing) {
  ASSERT_TRUE(fs::exists(folder / "Lesson.prg"));
  TIOObj io(drive);
  io.OpenTerm();
  ASSERT_TRUE(PackCompanionProgram(io, 7));
  const std::string archive = ReadWholeFile(folder / "planokart.zip");
  // A fixed seed makes every run damage the same bytes.
  std::mt19937 rng(11);
  const char* names[] = {"Lesson.prg", "clss.prg", "room.prg", "teacher.prg", "common.prg"};
  std::string originals[5];
  for (int i = 0; i < 5; ++i) originals[i] = ReadWholeFile(folder / names[i]);
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 5; ++i) {
      std::string bytes = originals[i];
      // Each round overwrites 40 random bytes of every file and then cuts up to 299 bytes from its
      // end.
      for (int k = 0; k < 40; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
      bytes.resize(bytes.size() - rng() % 300);  // a short last record
      WriteFileAtomic(folder / names[i], bytes);
    }
    TPrmObj m;
    m.Folder = folder;
    m.ReadAll();
    m.Recompute();
    m.Unplaced();
    for (const PrgTeacher& t : m.Teachers.Items) m.TeacherLoadText(t), m.UnplacedOf(t.PrgTeacherNo);
    // The count test in the loop guard avoids taking the remainder by zero when the damaged
    // commons file yields no records.
    for (int k = 0; k < 50 && m.Commons.Count(); ++k) {
      const int c = m.Commons.Items[rng() % m.Commons.Count()].CommonNo;
      // Days 0 to 8 and periods 0 to 19 reach past both ends of the valid ranges on purpose.
      const int d = static_cast<int>(rng() % 9), p = static_cast<int>(rng() % 20);
      if (m.CanPlace(d, p, c)) m.Place(d, p, c);
      else m.Unplace(d, p, c);
    }
    m.WriteAll();
  }
  // The archive: a damaged one is refused and leaves the unpacked set as it was.
  const fs::path tmp = drive / "unpacked";
  fs::create_directories(tmp);
  TBackObj good;
  // The unpacked good archive gives the reference teacher.prg that each refused archive must leave
  // untouched.
  good.SetCompanionFiles(tmp);
  WriteFileAtomic(drive / "a.zip", archive);
  good.Unpack(drive / "a.zip");
  const std::string teacherBefore = ReadWholeFile(tmp / "teacher.prg");
  int refused = 0;
  for (int round = 0; round < 80; ++round) {
    std::string bytes = archive;
    // Odd rounds cut the archive short; even rounds flip three bytes, each XORed with a value from
    // 1 to 255, so every flip changes a byte.
    if (round % 2) bytes.resize(rng() % bytes.size());
    else for (int k = 0; k < 3; ++k) bytes[rng() % bytes.size()] ^= static_cast<char>(1 + rng() % 255);
    WriteFileAtomic(drive / "bad.zip", bytes);
    TBackObj b;
    b.SetCompanionFiles(tmp);
    try {
      b.Unpack(drive / "bad.zip");
    } catch (const IoError&) {
      ++refused;
      EXPECT_EQ(ReadWholeFile(tmp / "teacher.prg"), teacherBefore);
    }
  }
  // At least 71 of the 80 damaged archives must be refused.
  EXPECT_GT(refused, 70);
}

TEST(ProgramNameTest, RefusesWhatCannotBeAFileName) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"GÜZ PROGRAMI", true}, {"2024-2025 ŞUBAT", true}, {"", false},          {"../x", false},
               {"a/b", false},         {"a\\b", false},          {"..", false},        {"x..y", false},
               {"Σ PROGRAM", false},   {"tab\there", false}};
  // An empty error text means the name is accepted: Turkish letters, digits, spaces and hyphens
  // pass, while empty names, path separators, "..", a Greek letter and a tab are refused.
  for (const auto& c : cases) EXPECT_EQ(ProgramNameError(c.name).empty(), c.ok) << c.name;
}

}  // namespace
}  // namespace dersova::schedtest
