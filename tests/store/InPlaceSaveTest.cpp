// A command's save writes only the records that changed, in place, and the files are byte for
// byte what a whole rewrite writes; whenever patching is not sure to be right, the file is
// rewritten as a whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "TestUtil.h"
#include "store/Calendar.h"
#include "store/FileIo.h"
#include "store/TermStore.h"

using namespace dersova;
using dersova::test::TempDir;

namespace {

constexpr int kTeachers = 12;

struct MappedTerm {
  TempDir dir;
  std::unique_ptr<TIOObj> io;
  fs::path file;

  MappedTerm() {
    TIOObj first(dir.path());
    first.OpenTerm(MakeDate(2024, 10, 1));
    for (int n = 0; n < kTeachers; ++n) {
      TeacherType t;
      NewRecord(first.Teachers, t);
      t.Name.Set("ÖĞRETMEN " + std::to_string(n));
      first.Teachers.AddRecord(t);
    }
    first.SaveAll();
    file = first.TermFile("teacher.fr2");
    Open();
  }
  void Open() {
    io = std::make_unique<TIOObj>(dir.path());
    io->Mode = OpenMode::Existing;
    io->OpenTerm(MakeDate(2024, 10, 1));
  }
  TeacherType& T(int no) { return *io->Teachers.Find(no); }
  // What a whole rewrite of the teachers writes: the records in list order.
  std::string Expected() const {
    std::string s;
    for (const auto& p : io->Teachers) s.append(reinterpret_cast<const char*>(p.get()), sizeof(TeacherType));
    return s;
  }
  // The ranges written in place by the next save, counted at the commit's fault points.
  int SaveCountingPatches(const std::function<void()>& save) {
    int patches = 0;
    SetWriteFaultHook([&](std::string_view step, const fs::path& p) {
      if (step == "patch" && p == file) ++patches;
    });
    save();
    SetWriteFaultHook(nullptr);
    return patches;
  }
};

}  // namespace

TEST(InPlaceSave, PatchedFilesAreTheBytesOfAWholeRewrite) {
  struct Case {
    const char* name;
    std::function<void(MappedTerm&)> change;
    bool inPlace;  // the same file (inode) afterwards
    int patches;   // ranges written in place (when inPlace)
  };
  const std::vector<Case> cases = {
      {"several records, one of them in two far places",
       [](MappedTerm& t) {
         t.T(2).Name.Set("DEĞİŞTİ");
         t.T(2).Hour(300, 7).Counts[4] = 3;
         t.T(7).Hour(10, 1).Counts[0] = 1;
         t.T(12).Id.Set("12345678901");
       },
       true, 4},
      {"a record changed and changed back", [](MappedTerm& t) {
         t.T(5).Hour(20, 2).Counts[0] = 9;
         t.T(5).Hour(20, 2).Counts[0] = 0;
       },
       true, 0},
      {"a record appended: rewritten",
       [](MappedTerm& t) {
         TeacherType n;
         NewRecord(t.io->Teachers, n);
         t.io->Teachers.AddRecord(n);
         t.T(3).Name.Set("YENİ");
       },
       false, 0},
      {"a record taken out: rewritten", [](MappedTerm& t) { t.io->Teachers.DeleteRecord(4); }, false, 0},
      {"the file replaced under the process: rewritten",
       [](MappedTerm& t) {
         WriteFileAtomic(t.file, ReadWholeFile(t.file));
         t.T(3).Name.Set("YENİ");
       },
       false, 0},
      {"the file touched under the process: rewritten",
       [](MappedTerm& t) {
         ::utimensat(AT_FDCWD, t.file.c_str(), nullptr, 0);
         t.T(3).Name.Set("YENİ");
       },
       false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MappedTerm t;
    const auto stamp = StampOf(t.file);
    c.change(t);
    const auto changedStamp = StampOf(t.file);
    const int patches = t.SaveCountingPatches([&] { t.io->SaveAll(); });
    EXPECT_EQ(ReadWholeFile(t.file), t.Expected());
    EXPECT_EQ(StampOf(t.file)->ino == stamp->ino, c.inPlace);
    if (!c.inPlace) {
      EXPECT_NE(StampOf(t.file)->ino, changedStamp->ino);
    }
    EXPECT_EQ(patches, c.patches);
    if (c.patches == 0 && c.inPlace) {
      EXPECT_EQ(StampOf(t.file), stamp) << "an unchanged file is left alone";
    }
    // What a fresh open reads is what the process holds.
    t.Open();
    EXPECT_EQ(ReadWholeFile(t.file), t.Expected());
  }
}

// After a save the list holds the file's pages again: the next save writes only what
// changed since, in SaveAll and in SaveTeachers alike.
TEST(InPlaceSave, TheNextSaveWritesOnlyWhatChangedSince) {
  MappedTerm t;
  const auto ino = StampOf(t.file)->ino;
  t.T(2).Hour(30, 1).Counts[0] = 1;
  t.T(9).Hour(30, 1).Counts[0] = 1;
  EXPECT_EQ(t.SaveCountingPatches([&] { t.io->SaveAll(); }), 2);
  t.T(9).Hour(31, 1).Counts[0] = 1;
  EXPECT_EQ(t.SaveCountingPatches([&] { t.io->SaveAll(); }), 1);
  t.T(4).Name.Set("SON");
  EXPECT_EQ(t.SaveCountingPatches([&] { t.io->SaveTeachers(); }), 1);
  EXPECT_EQ(t.SaveCountingPatches([&] { t.io->SaveTeachers(); }), 0);
  EXPECT_EQ(StampOf(t.file)->ino, ino);
  EXPECT_EQ(ReadWholeFile(t.file), t.Expected());
  t.Open();
  EXPECT_EQ(t.T(4).Name.Get(), "SON");
  EXPECT_EQ(t.T(9).Hour(31, 1).Counts[0], 1);
}

// A second name of the file (a damaged file kept aside is a hard link) keeps the old bytes:
// such a file is rewritten, never patched.
TEST(InPlaceSave, AHardLinkedFileIsRewrittenAndItsOtherNameKeepsTheOldBytes) {
  MappedTerm t;
  const std::string old = ReadWholeFile(t.file);
  const fs::path aside = KeepDamagedFile(t.file, MakeDate(2024, 10, 2));
  t.Open();  // mapped while it has two names
  t.T(3).Name.Set("YENİ");
  t.io->SaveTeachers();
  EXPECT_EQ(ReadWholeFile(aside), old);
  EXPECT_EQ(ReadWholeFile(t.file), t.Expected());
  t.T(5).Name.Set("YENİ");
  t.io->SaveAll();
  EXPECT_EQ(ReadWholeFile(aside), old);
  EXPECT_EQ(ReadWholeFile(t.file), t.Expected());
}

// A reading command may read beside the window unlocked: while it has the file mapped, a
// save rewrites the file instead of changing the bytes under its mapping.
TEST(InPlaceSave, AReaderMappingTheFileGetsARewriteNotAPatch) {
  MappedTerm t;
  const std::string old = ReadWholeFile(t.file);
  auto reader = std::make_unique<TIOObj>(t.dir.path());
  reader->Mode = OpenMode::ReadOnly;
  reader->OpenTerm(MakeDate(2024, 10, 1));
  const auto ino = StampOf(t.file)->ino;
  t.T(3).Name.Set("YENİ");
  EXPECT_EQ(t.SaveCountingPatches([&] { t.io->SaveAll(); }), 0);
  EXPECT_NE(StampOf(t.file)->ino, ino);
  EXPECT_EQ(ReadWholeFile(t.file), t.Expected());
  // The reader still sees the term as it was when it read it.
  std::string seen;
  for (const auto& p : reader->Teachers) seen.append(reinterpret_cast<const char*>(p.get()), sizeof(TeacherType));
  EXPECT_TRUE(seen == old) << "the reader's records changed under it";
  reader.reset();
  t.T(4).Name.Set("YENİ");
  EXPECT_EQ(t.SaveCountingPatches([&] { t.io->SaveAll(); }), 1);
  EXPECT_EQ(ReadWholeFile(t.file), t.Expected());
}
