// A save of the term is all or nothing: killed or failing at any step, the files are
// the old ones or the new ones, never a mix, and the next start leaves no leftovers.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>

#include "KillSteps.h"
#include "TestUtil.h"
#include "store/Calendar.h"
#include "store/FileIo.h"
#include "store/TermCommit.h"
#include "store/TermStore.h"

using namespace dersova;
using dersova::test::RunKilledAt;
using dersova::test::Snapshot;
using dersova::test::TempDir;

namespace {

// A term with two teachers and a month, then changes in memory that touch every file.
struct ChangedTerm {
  TempDir dir;
  TIOObj io{dir.path()};
  std::map<std::string, std::string> before;

  ChangedTerm() {
    io.OpenTerm(MakeDate(2024, 10, 1));
    for (const char* name : {"BİR", "İKİ"}) {
      TeacherType t;
      NewRecord(io.Teachers, t);
      t.Name.Set(name);
      io.Teachers.AddRecord(t);
    }
    MonthType m;
    NewRecord(io.Months, m);
    io.Months.AddRecord(m);
    io.SaveAll();
    before = Snapshot(dir.path());

    TeacherType t;
    NewRecord(io.Teachers, t);
    t.Name.Set("ÜÇ");
    io.Teachers.AddRecord(t);
    io.Teachers.DeleteRecord(1);
    io.Months.Clear();
    io.Options.Heading1.Set("YENİ");
    io.GlobalData.SessionOpen = 1;
    io.Progs[0].Kurum_Kodu.Set("123456");
    HolType h;
    NewRecord(io.Holidays, h);
    io.Holidays.AddRecord(h);
  }
};

}  // namespace

TEST(TermCommit, SaveAllKilledAtEveryStepIsOldOrNewAfterTheNextStart) {
  ChangedTerm term;
  const fs::path root = term.dir.path();
  ASSERT_FALSE(RunKilledAt(1000000, [&] { term.io.SaveAll(); }));
  const auto after = Snapshot(root);
  ASSERT_NE(after, term.before);

  int olds = 0, news = 0, n = 1;
  for (;; ++n) {
    SCOPED_TRACE("killed at step " + std::to_string(n));
    dersova::test::Restore(root, term.before);
    if (!RunKilledAt(n, [&] { term.io.SaveAll(); })) break;
    TIOObj next(root);
    next.RecoverAtStart();
    const auto now = Snapshot(root);
    if (now == term.before)
      ++olds;
    else if (now == after)
      ++news;
    else
      ADD_FAILURE() << "a mix of old and new files, or leftovers";
  }
  // Seven files: written, flushed, kept, the journal, renamed ...
  EXPECT_GT(n, 30);
  EXPECT_GT(olds, 10);  // killed before the journal: undone
  EXPECT_GT(news, 5);   // killed after it: finished
}

TEST(TermCommit, SaveAllFailingAtEveryStepLeavesTheOldFiles) {
  ChangedTerm term;
  const fs::path root = term.dir.path();
  for (int n = 1;; ++n) {
    SCOPED_TRACE("failing at step " + std::to_string(n));
    dersova::test::Restore(root, term.before);
    int step = 0;
    bool failed = false;
    SetWriteFaultHook([&](std::string_view what, const fs::path& p) {
      // After the journal is gone the commit is done; a disk error there changes nothing.
      if (what != "unlink" && ++step == n) {
        failed = true;
        throw IoError("injected: " + std::string(what) + " " + p.string());
      }
    });
    try {
      term.io.SaveAll();
    } catch (const IoError&) {
    }
    SetWriteFaultHook(nullptr);
    if (!failed) break;
    EXPECT_TRUE(Snapshot(root) == term.before);
  }
}

// The journal names new files that are not whole (a disk that lost them): the next start
// puts the kept old files back instead of finishing.
TEST(TermCommit, IncompleteNewFilesAreRolledBack) {
  ChangedTerm term;
  const fs::path root = term.dir.path();
  int renames = 0;
  // Kill at the second rename: one file is new already, the others wait as temporary files.
  const pid_t pid = ::fork();
  if (pid == 0) {
    SetWriteFaultHook([&](std::string_view what, const fs::path&) {
      if (what == "rename" && ++renames == 2) ::_exit(9);
    });
    term.io.SaveAll();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 9);
  ASSERT_TRUE(fs::exists(root / "Ordema" / kCommitJournalName));
  for (const auto& e : fs::recursive_directory_iterator(root))
    // A whole new file's temporary, not the patch of a file written in place.
    if (IsLeftoverName(e.path().filename().string()) && e.path().filename().string().find(".tmp") != std::string::npos &&
        fs::file_size(e.path()) > 0 && dersova::test::Slurp(e.path()).rfind("DERSOVA-PATCH", 0) != 0) {
      fs::resize_file(e.path(), fs::file_size(e.path()) - 1);
      break;
    }
  TIOObj next(root);
  const auto lines = next.RecoverAtStart();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("geri alındı"), std::string::npos) << lines[0];
  EXPECT_TRUE(Snapshot(root) == term.before);
}

TEST(TermCommit, StartRemovesOnlyTheProgramsOwnLeftovers) {
  TempDir dir;
  TIOObj io(dir.path());
  io.OpenTerm(MakeDate(2024, 10, 1));
  // A process id that is surely gone: a child that has ended.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const std::string d = std::to_string(dead), live = std::to_string(::getppid());
  const std::vector<fs::path> leftovers = {
      io.TermFolder / ("teacher.fr2.tmp" + d + "_0_123"), io.DataRoot / ("prog.fr2.old" + d + "_4_5"),
      dir.path() / "Ordema" / ("global.prg.tmp" + d + "_1_2"), io.TempFolder() / "tmpNetBackup.Zip",
      io.TempFolder() / "anything"};
  const std::vector<fs::path> kept = {
      io.TermFolder / "teacher.fr2.tmp",                  // not a name the program makes
      io.TermFolder / "notes.tmp1_2",                     // nor this
      io.TermFolder / ("teacher.fr2.tmp" + live + "_0_1"),  // a running process may still write it
      io.TermFolder / "yedekler" / "2024x10x01.zip", io.TermFolder / "teacher.fr2.hasarli-2024-10-01"};
  for (const auto& p : leftovers) WriteFileAtomic(p, "x");
  for (const auto& p : kept) WriteFileAtomic(p, "y");
  EXPECT_TRUE(io.RecoverAtStart().empty());
  for (const auto& p : leftovers) EXPECT_FALSE(fs::exists(p)) << p;
  for (const auto& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_TRUE(fs::is_directory(io.TempFolder()));
}

TEST(TermCommit, LeftoverNames) {
  long pid = 0;
  EXPECT_TRUE(IsLeftoverName("teacher.fr2.tmp123_4_5", &pid));
  EXPECT_EQ(pid, 123);
  EXPECT_TRUE(IsLeftoverName("x.old1_0_0"));
  for (const char* no : {"teacher.fr2", "a.tmp", "a.tmp1_2", "a.tmp1_2_", "a.tmpx_1_2", ".tmp1_2_3", "a.zip1_2_3",
                         "a.tmp1_2_3_4", "a.hasarli-2024-01-01"})
    EXPECT_FALSE(IsLeftoverName(no)) << no;
  // Every name the program makes is one it will recognise.
  EXPECT_TRUE(IsLeftoverName(fs::path(TempNameFor("/x/teacher.fr2")).filename().string()));
  EXPECT_TRUE(IsLeftoverName(fs::path(KeptNameFor("/x/teacher.fr2")).filename().string()));
}

// A command's save (lists mapped from their files): one teacher's record patched in place,
// the option file renamed into place and the history appended, as one commit.
TEST(TermCommit, PatchRenameAndAppendKilledAtEveryStepAreOldOrNewAfterTheNextStart) {
  TempDir dir;
  const fs::path root = dir.path();
  {
    TIOObj io(root);
    io.OpenTerm(MakeDate(2024, 10, 1));
    for (int n = 0; n < 4; ++n) {
      TeacherType t;
      NewRecord(io.Teachers, t);
      t.Name.Set("ÖĞRETMEN " + std::to_string(n));
      io.Teachers.AddRecord(t);
    }
    io.SaveAll();
  }
  HistoryRecord record = MakeHistoryRecord("dersova-cli test", {{3, "X", {{40, 2, 1, 0, 1}}}});
  record.time = 1733000000;  // the same bytes in every run
  const auto save = [&] {
    TIOObj io(root);
    io.Mode = OpenMode::Existing;
    io.OpenTerm(MakeDate(2024, 10, 1));
    io.Teachers.Find(3)->Hour(40, 2).Counts[0] = 1;
    io.Teachers.Find(3)->Hour(90, 5).Counts[1] = 2;  // a page of its own
    io.Options.Heading1.Set("YENİ");
    io.PendingHistory = {record};
    io.SaveAll();
  };
  const fs::path teachers = root / "Ordema" / "Dersova" / "2024" / "teacher.fr2";
  const auto before = Snapshot(root);
  const auto stamp = StampOf(teachers);
  ASSERT_FALSE(RunKilledAt(1000000, save));
  const auto after = Snapshot(root);
  ASSERT_NE(after, before);
  ASSERT_EQ(StampOf(teachers)->ino, stamp->ino) << "teacher.fr2 was rewritten, not patched";

  int olds = 0, news = 0, n = 1;
  for (;; ++n) {
    SCOPED_TRACE("killed at step " + std::to_string(n));
    dersova::test::Restore(root, before);
    if (!RunKilledAt(n, save)) break;
    TIOObj next(root);
    next.RecoverAtStart();
    const auto now = Snapshot(root);
    if (now == before)
      ++olds;
    else if (now == after)
      ++news;
    else
      ADD_FAILURE() << "a mix of old and new files, or leftovers";
  }
  EXPECT_GT(olds, 3);  // killed before the journal: undone
  EXPECT_GT(news, 3);  // killed after it, also between the patch's ranges: finished
}

// A patch whose commit is undone (another file's new content lost) gets its old bytes back.
TEST(TermCommit, APatchIsUndoneWithTheRestOfItsCommit) {
  TempDir dir;
  const fs::path a = dir.path() / "a.fr2", b = dir.path() / "b.fr2";
  WriteFileAtomic(a, std::string(10000, 'a'));
  WriteFileAtomic(b, "old");
  const auto before = Snapshot(dir.path());
  const pid_t pid = ::fork();
  if (pid == 0) {
    TermCommit c(dir.path());
    c.Patch(a, *StampOf(a), {{10, "aaa", "xyz"}, {9000, "aa", "qq"}});
    c.Add(b, "new");
    SetWriteFaultHook([&](std::string_view what, const fs::path&) {
      if (what == "patched") ::_exit(9);  // a is patched, b waits as a temporary file
    });
    c.Commit();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 9);
  ASSERT_EQ(ReadWholeFile(a).substr(8, 6), "aaxyza");
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("b.fr2.tmp", 0) == 0) fs::resize_file(e.path(), 1);
  const auto notes = RecoverCommits(dir.path());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_FALSE(notes[0].forward) << notes[0].text;
  EXPECT_TRUE(Snapshot(dir.path()) == before);
}
