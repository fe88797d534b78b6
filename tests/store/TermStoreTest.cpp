#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "TestUtil.h"
#include "store/Calendar.h"
#include "store/FileIo.h"
#include "store/OptionDefaults.h"
#include "store/TermStore.h"

using namespace dersova;
using dersova::test::Slurp;
using dersova::test::TempDir;

namespace {

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

// Random record bytes with sane keys so the list accepts them.
std::string RandomRecords(size_t recSize, int count, unsigned seed, bool keyed = true) {
  std::string s = RandomBytes(recSize * count, seed);
  for (int i = 0; keyed && i < count; ++i) {
    const Integer no = i + 1;
    std::memcpy(&s[recSize * i], &no, 4);
  }
  return s;
}

}  // namespace

TEST(TermStore, FirstStartCreatesTermFoldersAndDefaults) {
  TempDir dir;
  TIOObj io(dir.path());
  io.OpenTerm(MakeDate(2025, 8, 15));
  ASSERT_EQ(io.Progs.Count(), 1);
  EXPECT_EQ(io.Progs[0].EduYear, 2024);
  EXPECT_EQ(io.Progs[0].Current, 1);
  EXPECT_EQ(io.CurrentProgNo, 1);
  EXPECT_EQ(io.TermFolder, dir.path() / "Ordema" / "Dersova" / "2024");
  EXPECT_TRUE(fs::is_directory(io.TermFolder / "yedekler"));
  EXPECT_TRUE(fs::is_directory(io.DataRoot / "tmp"));
  EXPECT_EQ(fs::file_size(io.DataRoot / "prog.fr2"), 64u);
  EXPECT_EQ(fs::file_size(io.TermFolder / "option.fr2"), 6744u);
  EXPECT_EQ(fs::file_size(dir.path() / "Ordema" / "global.prg"), 316u);
  for (const char* f : {"teacher.fr2", "month.fr2", "holiday.fr2", "macro.fr2"})
    EXPECT_EQ(fs::file_size(io.TermFolder / f), 0u) << f;
  EXPECT_EQ(io.Options.Heading1.Get(), "T.C.");
  EXPECT_EQ(io.TermBaseDate, MakeDate(2024, 8, 26));
  EXPECT_EQ(io.PreviousTermFolder(), io.TermFolder);

  TempDir dir2;
  TIOObj io2(dir2.path());
  io2.OpenTerm(MakeDate(2025, 9, 1));
  EXPECT_EQ(io2.EduYear(), 2025);
}

TEST(TermStore, UnchangedFilesRoundTripByteForByte) {
  TempDir dir;
  TIOObj io(dir.path());
  io.OpenTerm(MakeDate(2024, 10, 1));
  const fs::path tf = io.TermFolder;
  // Random bytes everywhere, unused fields included; only keys are sane.
  WriteBytes(tf / "teacher.fr2", RandomRecords(sizeof(TeacherType), 3, 1));
  WriteBytes(tf / "month.fr2", RandomRecords(sizeof(MonthType), 4, 2));
  WriteBytes(tf / "holiday.fr2", RandomRecords(sizeof(HolType), 5, 3));
  WriteBytes(tf / "macro.fr2", RandomRecords(sizeof(MacroRecord), 2, 4));
  WriteBytes(tf / "option.fr2", RandomBytes(sizeof(OptionRecord), 5));
  WriteBytes(io.GlobalFile, RandomBytes(sizeof(GlobalRecord), 6));
  std::string prog = Slurp(io.DataRoot / "prog.fr2");
  prog += RandomRecords(64, 1, 7).replace(0, 16, std::string("\x02\0\0\0\x02\0\0\0\xE8\x07\0\0\0\0\0\0", 16));
  WriteBytes(io.DataRoot / "prog.fr2", prog);

  std::map<std::string, std::string> before;
  for (auto& e : fs::recursive_directory_iterator(dir.path()))
    if (e.is_regular_file()) before[e.path().string()] = Slurp(e.path());

  TIOObj again(dir.path());
  again.OpenTerm();
  EXPECT_EQ(again.Teachers.Count(), 3);
  EXPECT_EQ(again.Holidays.Count(), 5);
  again.SaveAll();
  for (auto& [path, bytes] : before) EXPECT_EQ(Slurp(path), bytes) << path;
  // No temporary files are left behind.
  int files = 0;
  for (auto& e : fs::recursive_directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, static_cast<int>(before.size()));
}

TEST(TermStore, DamagedFileSizes) {
  TempDir dir;
  TIOObj io(dir.path());
  io.OpenTerm(MakeDate(2024, 10, 1));
  const fs::path tf = io.TermFolder;

  // A trailing partial teacher record is ignored and not written back.
  const std::string two = RandomRecords(sizeof(TeacherType), 2, 9);
  WriteBytes(tf / "teacher.fr2", two + std::string(1000, 'x'));
  // An empty option file is replaced by the defaults.
  WriteBytes(tf / "option.fr2", "");
  // A short global file is recreated cleared.
  WriteBytes(io.GlobalFile, "abc");
  io.OpenTerm();
  EXPECT_EQ(io.Teachers.Count(), 2);
  EXPECT_EQ(io.Options.PayDef(30).LongName.Get(), "Genel Toplam");
  EXPECT_EQ(fs::file_size(tf / "option.fr2"), sizeof(OptionRecord));
  EXPECT_EQ(io.GlobalData.SessionOpen, 0);
  EXPECT_EQ(fs::file_size(io.GlobalFile), sizeof(GlobalRecord));
  io.SaveAll();
  EXPECT_EQ(Slurp(tf / "teacher.fr2"), two);

  // An over-long option file: first record used, tail kept by SaveOptions.
  const std::string tail = "TAIL-BYTES";
  std::string opt = Slurp(tf / "option.fr2") + tail;
  WriteBytes(tf / "option.fr2", opt);
  io.OpenTerm();
  io.Options.Heading3.Set("YENİ OKUL");
  io.SaveOptions();
  const std::string saved = Slurp(tf / "option.fr2");
  ASSERT_EQ(saved.size(), sizeof(OptionRecord) + tail.size());
  EXPECT_EQ(saved.substr(sizeof(OptionRecord)), tail);
  io.OpenTerm();
  EXPECT_EQ(io.Options.Heading3.Get(), "YENİ OKUL");

  // Saving an empty teacher list leaves an empty file.
  io.Teachers.Clear();
  io.SaveAll();
  EXPECT_EQ(fs::file_size(tf / "teacher.fr2"), 0u);
}

TEST(TermStore, UnusableDriveRootNamesThePath) {
  TempDir dir;
  const fs::path missing = dir.path() / "no-such-drive";
  TIOObj io(missing);
  try {
    io.OpenTerm();
    FAIL() << "expected IoError";
  } catch (const IoError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
  if (geteuid() != 0) {  // root writes anywhere, so read-only folders prove nothing there
    fs::create_directories(dir.path() / "ro");
    chmod((dir.path() / "ro").c_str(), 0500);
    TIOObj ro(dir.path() / "ro");
    EXPECT_THROW(ro.OpenTerm(), IoError);
  }
}

TEST(TermStore, AtomicSaveKeepsOldFileWhenWritingFails) {
  TempDir dir;
  const fs::path p = dir.path() / "teacher.fr2";
  WriteBytes(p, "old contents");
  EXPECT_THROW(WriteFileAtomic(p,
                               [](const BlockSink& sink) {
                                 sink("half of the new", 15);
                                 throw IoError("disk full");
                               }),
               IoError);
  EXPECT_EQ(Slurp(p), "old contents");
  int files = 0;
  for (auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(TermStore, SaveOfAVanishedOptionFileIsAnError) {
  TempDir dir;
  TIOObj io(dir.path());
  io.OpenTerm(MakeDate(2024, 10, 1));
  fs::remove(io.TermFolder / "option.fr2");
  EXPECT_THROW(io.SaveOptions(), IoError);
}

TEST(OptionDefaults, PayDefinitionTable) {
  OptionRecord o{};
  SetOptionDefaults(o);
  EXPECT_EQ(o.i452, 5);
  EXPECT_EQ(o.b448, 1);
  EXPECT_EQ(o.ContractGuidanceAsLesson, 1);
  EXPECT_EQ(o.SettingByte(6614), 1);
  EXPECT_EQ(o.FontName.Get(), "Arial");
  EXPECT_EQ(o.PrintSettings[1], 100);
  // Kinds: exactly one of total/lesson/calculated, none for definition 3.
  for (int f = 1; f <= 30; ++f) {
    const auto& e = o.PayDef(f);
    EXPECT_EQ(e.Enabled, 1) << f;
    EXPECT_EQ(e.IsTotal + e.IsLesson + e.IsCalculated, f == 3 ? 0 : 1) << f;
  }
  const auto& d10 = o.PayDef(10);
  for (int m = 1; m <= 30; ++m) {
    const bool in10 = m == 4 || m == 5 || m == 6 || m == 7 || m == 8 || m == 9 || m == 19 || m == 20;
    EXPECT_EQ(d10.Member(m), in10) << m;
    EXPECT_EQ(o.PayDef(30).Member(m), m >= 4 && m <= 29 && m != 10) << m;
  }
  EXPECT_EQ(o.PayDef(1).Member(1), 1);
  EXPECT_EQ(o.PayDef(1).Member(2), 0);
  EXPECT_EQ(o.PayDef(1).Matrah, 1);
  EXPECT_EQ(o.PayDef(21).Matrah, 1);
  EXPECT_EQ(o.PayDef(4).Matrah, 0);
  EXPECT_EQ(o.PayDef(10).InTeacherList, 1);
  EXPECT_EQ(o.PayDef(8).OnProgramLoad, 1);
  EXPECT_EQ(o.PayDef(4).InWeekList, 1);
  EXPECT_EQ(o.PayDef(4).ClearWithWeek, 0);
  EXPECT_EQ(o.PayDef(23).KbsCode.Get(), "119");
  EXPECT_EQ(o.PayDef(16).LongName.Get(), "İşletmelerde Beceri Eğitimi");
  EXPECT_EQ(o.PayDef(4).TextColor, 0x0000FF);
  EXPECT_EQ(o.AbsenceKindCount, 7);
  EXPECT_EQ(o.AbsenceKind(4).NoDeduction, 1);
  EXPECT_EQ(o.AbsenceKind(3).Abbrev.Get(), "İ");
  EXPECT_EQ(o.HolidayKind(12).Name.Get(), "TATİL-12");
  EXPECT_EQ(o.HolidayKind(3).ShortName.Get(), "T-03");
  EXPECT_EQ(o.HolidayKind(3).BackColor, 0x008000);
}

// A term that could not be read whole is never written: every save refuses, naming the
// file, and the files stay as they were.
TEST(TermStore, TermThatFailedToLoadIsNeverSaved) {
  for (const char* broken : {"teacher.fr2", "holiday.fr2", "global.prg"}) {
    SCOPED_TRACE(broken);
    TempDir dir;
    TIOObj io(dir.path());
    io.OpenTerm(MakeDate(2024, 10, 1));
    WriteBytes(io.TermFolder / "month.fr2", RandomRecords(sizeof(MonthType), 3, 1));
    const fs::path bad = std::string(broken) == "global.prg" ? io.GlobalFile : io.TermFolder / broken;
    fs::remove(bad);
    fs::create_directory(bad);  // cannot be read as a file
    std::map<std::string, std::string> before;
    for (auto& e : fs::recursive_directory_iterator(dir.path()))
      if (e.is_regular_file()) before[e.path().string()] = Slurp(e.path());

    EXPECT_THROW(io.OpenTerm(), IoError);
    EXPECT_TRUE(io.LoadFailed());
    for (const auto& save : std::vector<std::function<void()>>{[&] { io.SaveAll(); }, [&] { io.SaveOptions(); },
                                                               [&] { io.SaveGlobal(); }, [&] { io.SaveTeachers(); }}) {
      try {
        save();
        ADD_FAILURE() << "saved";
      } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find(broken), std::string::npos) << e.what();
      }
    }
    std::map<std::string, std::string> after;
    for (auto& e : fs::recursive_directory_iterator(dir.path()))
      if (e.is_regular_file()) after[e.path().string()] = Slurp(e.path());
    EXPECT_EQ(after, before);

    fs::remove(bad);
    io.OpenTerm();
    EXPECT_FALSE(io.LoadFailed());
    EXPECT_EQ(io.Months.Count(), 3);
    io.SaveAll();
  }
}

// Commands keep the lists in the files' own pages, copy-on-write: they read what the window
// reads, a change stays in memory until it is saved, and the save (a new file put in place)
// leaves the records of the run whole.
TEST(TermStore, CommandsReadListsInTheFilesPages) {
  TempDir dir;
  fs::path path;
  {
    TIOObj io(dir.path());
    io.OpenTerm(MakeDate(2024, 10, 1));
    path = io.TermFile("teacher.fr2");
  }
  const std::string teachers = RandomRecords(sizeof(TeacherType), 3, 7);
  const size_t at = sizeof(TeacherType) + 200000;  // deep in the second record
  std::string changed = teachers;
  changed[at] = static_cast<char>(changed[at] ^ 0x5A);
  auto same = [](const TIOObj& io, const std::string& bytes) {
    if (io.Teachers.Count() * sizeof(TeacherType) != bytes.size()) return false;
    for (int i = 0; i < io.Teachers.Count(); ++i)
      if (std::memcmp(&io.Teachers[i], bytes.data() + i * sizeof(TeacherType), sizeof(TeacherType)) != 0) return false;
    return true;
  };
  for (OpenMode mode : {OpenMode::Create, OpenMode::ReadOnly, OpenMode::Existing}) {
    SCOPED_TRACE(static_cast<int>(mode));
    WriteBytes(path, teachers);
    TIOObj io(dir.path());
    io.Mode = mode;
    io.OpenTerm();
    ASSERT_TRUE(same(io, teachers));
    reinterpret_cast<char*>(&io.Teachers[1])[at - sizeof(TeacherType)] ^= 0x5A;
    EXPECT_EQ(Slurp(path), teachers);
    if (mode == OpenMode::ReadOnly) continue;
    io.SaveTeachers();
    EXPECT_EQ(Slurp(path), changed);
    EXPECT_TRUE(same(io, changed));
    io.OpenTerm();  // again, over the saved file
    EXPECT_TRUE(same(io, changed));
  }
}

// A damaged file the store recovers from is first kept aside under a name of its own,
// never overwritten, and the user is told.
TEST(TermStore, DamagedFilesAreKeptAsideAndReported) {
  struct Case {
    const char* file;
    std::string bytes;
    size_t sizeAfter;
    const char* said;
  };
  const std::string twoTeachers = RandomRecords(sizeof(TeacherType), 2, 3);
  const Case cases[] = {
      {"option.fr2", RandomBytes(6743, 1), sizeof(OptionRecord), "varsayılan"},
      {"global.prg", RandomBytes(300, 2), sizeof(GlobalRecord), "yeniden oluşturuldu"},
      {"teacher.fr2", twoTeachers + RandomBytes(sizeof(TeacherType) - 1, 4), 2 * sizeof(TeacherType), "yarım kayıt"},
      {"holiday.fr2", RandomRecords(sizeof(HolType), 3, 5) + "x", 3 * sizeof(HolType), "3 tam kayıt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    TIOObj io(dir.path());
    io.OpenTerm(MakeDate(2024, 10, 1));
    const fs::path path = std::string(c.file) == "global.prg" ? io.GlobalFile : io.TermFolder / c.file;
    for (int round = 1; round <= 2; ++round) {
      WriteBytes(path, c.bytes);
      io.OpenTerm();
      ASSERT_EQ(io.LoadNotes.size(), 1u);
      EXPECT_NE(io.LoadNotes[0].find(c.said), std::string::npos) << io.LoadNotes[0];
      EXPECT_EQ(fs::file_size(path), c.sizeAfter);
      // The second damage of the day gets a name of its own.
      int y;
      unsigned m, d;
      SplitDate(TodayDate(), y, m, d);
      char stamp[16];
      std::snprintf(stamp, sizeof stamp, "%04d-%02u-%02u", y, m, d);
      const fs::path aside = path.string() + ".hasarli-" + stamp +
                             (round == 2 ? "-2" : "");
      EXPECT_NE(io.LoadNotes[0].find(aside.filename().string()), std::string::npos) << io.LoadNotes[0];
      ASSERT_TRUE(fs::exists(aside)) << aside;
      EXPECT_EQ(Slurp(aside), c.bytes);
    }
    io.OpenTerm();
    EXPECT_TRUE(io.LoadNotes.empty());  // recovered once, quiet afterwards
  }
}

TEST(TermStore, TermListWithImpossibleYearsMakesNoFolders) {
  auto prog = [](std::initializer_list<std::pair<int, int>> terms) {
    std::string s;
    int no = 1;
    for (auto [year, current] : terms) {
      ProgType p{};
      p.No = no;
      p.RecNo = no++;
      p.EduYear = year;
      p.Current = current;
      s.append(reinterpret_cast<const char*>(&p), sizeof p);
    }
    return s;
  };
  {
    TempDir dir;
    fs::create_directories(dir.path() / "Ordema" / "Dersova");
    const std::string bad = prog({{0, 1}, {-1, 0}, {2147483647, 0}});
    WriteBytes(dir.path() / "Ordema" / "Dersova" / "prog.fr2", bad);
    TIOObj io(dir.path());
    io.OpenTerm(MakeDate(2025, 10, 1));
    EXPECT_EQ(io.EduYear(), 2025);
    ASSERT_EQ(io.LoadNotes.size(), 1u);
    for (const char* f : {"0", "-1", "2147483647"}) EXPECT_FALSE(fs::exists(io.DataRoot / f)) << f;
    int kept = 0;
    for (auto& e : fs::directory_iterator(io.DataRoot))
      if (e.path().filename().string().rfind("prog.fr2.hasarli-", 0) == 0) kept += Slurp(e.path()) == bad;
    EXPECT_EQ(kept, 1);
  }
  {
    // The marked term is damaged, another one is sound: that one opens, the list stays.
    TempDir dir;
    fs::create_directories(dir.path() / "Ordema" / "Dersova");
    WriteBytes(dir.path() / "Ordema" / "Dersova" / "prog.fr2", prog({{-5, 1}, {2023, 0}}));
    TIOObj io(dir.path());
    io.OpenTerm(MakeDate(2025, 10, 1));
    EXPECT_EQ(io.EduYear(), 2023);
    EXPECT_EQ(io.Progs.Count(), 2);
    EXPECT_EQ(io.LoadNotes.size(), 1u);
    EXPECT_FALSE(fs::exists(io.DataRoot / "-5"));
  }
}

TEST(TermStore, ListLongerThan2000RecordsIsRefusedUnread) {
  TempDir dir;
  TIOObj io(dir.path());
  io.OpenTerm(MakeDate(2024, 10, 1));
  const fs::path teachers = io.TermFolder / "teacher.fr2";
  WriteBytes(teachers, "");
  fs::resize_file(teachers, 2001ull * sizeof(TeacherType));  // sparse: nothing is really written
  try {
    io.OpenTerm();
    FAIL() << "loaded";
  } catch (const IoError& e) {
    EXPECT_NE(std::string(e.what()).find("2000"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("teacher.fr2"), std::string::npos) << e.what();
  }
  EXPECT_EQ(io.Teachers.Count(), 0);
  EXPECT_THROW(io.SaveAll(), IoError);
  EXPECT_EQ(fs::file_size(teachers), 2001ull * sizeof(TeacherType));
}

// The kernel's own mark of the pages written in a copy-on-write mapping: read pages and
// untouched ones are the file's, a written one is not, also when it was written with the
// byte it already held.
TEST(TermStore, WrittenPagesOfAMappingAreTheOnesWritten) {
  TempDir dir;
  const size_t page = PageSize();
  const fs::path file = dir.path() / "records";
  WriteFileAtomic(file, std::string(8 * page, '\x01'));
  RecordMapping mapping;
  std::vector<char*> pages;
  ASSERT_TRUE(MapRecords(file, page, mapping, [&](void* r) { pages.push_back(static_cast<char*>(r)); }));
  ASSERT_EQ(pages.size(), 8u);
  volatile char sink = 0;
  for (int i : {0, 2, 5}) sink = sink + pages[i][10];  // read only
  pages[3][7] = 'x';
  pages[6][0] = '\x01';  // the same byte: still the process's own copy now
  const auto written = WrittenPages(pages[0], 8 * page);
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(*written, (std::vector<bool>{false, false, false, true, false, false, true, false}));
}

// After a save the records are mapped over the new file at the same addresses: clean again,
// with their content. A page of a file cut short under a guarded process reads as zeros and
// is counted, instead of ending the process.
TEST(TermStore, RemapOverASavedFileAndTheGuardOfACutFile) {
  TempDir dir;
  const size_t page = PageSize();
  const fs::path file = dir.path() / "records";
  WriteFileAtomic(file, std::string(4 * page, 'a'));
  RecordMapping mapping;
  std::vector<char*> recs;
  ASSERT_TRUE(MapRecords(file, page, mapping, [&](void* r) { recs.push_back(static_cast<char*>(r)); }));
  recs[1][0] = 'b';
  std::string saved(4 * page, 'a');
  saved[page] = 'b';
  WriteFileAtomic(file, saved);
  ASSERT_TRUE(RemapOver(mapping, file));
  EXPECT_EQ(mapping.stamp, StampOf(file));
  EXPECT_EQ(*WrittenPages(mapping.base, mapping.Length()), std::vector<bool>(4, false));
  EXPECT_EQ(std::string(mapping.base, mapping.Length()), saved);
  WriteFileAtomic(file, std::string(page, 'a'));  // another size: not remapped
  EXPECT_FALSE(RemapOver(mapping, file));
  EXPECT_EQ(recs[1][0], 'b');

  GuardMappedPages();
  const fs::path cut = dir.path() / "cut";
  WriteFileAtomic(cut, std::string(3 * page, 'c'));
  RecordMapping m2;
  std::vector<char*> cutRecs;
  ASSERT_TRUE(MapRecords(cut, page, m2, [&](void* r) { cutRecs.push_back(static_cast<char*>(r)); }));
  ASSERT_EQ(::truncate(cut.c_str(), static_cast<off_t>(page)), 0);
  const unsigned long before = MappedPagesLost();
  EXPECT_EQ(cutRecs[0][5], 'c');
  EXPECT_EQ(cutRecs[2][5], '\0');
  EXPECT_EQ(MappedPagesLost(), before + 1);
}

// The window skips the reload of an activation only when the term in memory is the one on
// disk; every kind of change, in memory or on disk, must make it read again.
TEST(TermStore, TermUnchangedSeesEveryChange) {
  TempDir dir;
  {
    TIOObj io(dir.path());
    io.OpenTerm(MakeDate(2024, 10, 1));
    for (const char* name : {"BİR", "İKİ"}) {
      TeacherType t;
      NewRecord(io.Teachers, t);
      t.Name.Set(name);
      io.Teachers.AddRecord(t);
    }
    io.SaveAll();
  }
  const std::vector<std::pair<const char*, std::function<void(TIOObj&)>>> changes = {
      {"a record's byte", [](TIOObj& io) { io.Teachers[1].Dy[3].Hours[0].Counts[0] = 1; }},
      {"read again: a record added", [](TIOObj& io) {
         TeacherType t;
         NewRecord(io.Teachers, t);
         io.Teachers.AddRecord(t);
       }},
      {"read again: records moved", [](TIOObj& io) { std::swap(io.Teachers.Items()[0], io.Teachers.Items()[1]); }},
      {"an option", [](TIOObj& io) { io.Options.Heading1.Set("YENİ"); }},
      {"the session mark", [](TIOObj& io) { io.GlobalData.SessionOpen ^= 1; }},
      {"the file rewritten by another", [](TIOObj& io) {
         WriteFileAtomic(io.TermFile("teacher.fr2"), ReadWholeFile(io.TermFile("teacher.fr2")));
       }},
      {"the file touched in place", [](TIOObj& io) {
         const fs::path p = io.TermFile("holiday.fr2");
         std::ofstream(p, std::ios::app).flush();
         ::utimensat(AT_FDCWD, p.c_str(), nullptr, 0);
       }},
  };
  for (const auto& [what, change] : changes) {
    TIOObj io(dir.path());
    io.OpenTerm(MakeDate(2024, 10, 1));
    EXPECT_TRUE(io.TermUnchanged()) << what;
    change(io);
    EXPECT_FALSE(io.TermUnchanged()) << what;
    // What is saved is the term on disk again; a list whose records were added or moved is
    // simply read again at the next activation.
    const std::string w = what;
    if (w.find("file") == std::string::npos && w.find("read again:") != 0) {
      io.SaveAll();
      EXPECT_TRUE(io.TermUnchanged()) << what;
    }
  }
}
