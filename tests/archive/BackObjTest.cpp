// The archive: byte-exact round trips, the layout another zlib reads, and damaged
// archives that must leave the set's files exactly as they were.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>

#include "backup/TestFolder.h"
#include "archive/BackObj.h"
#include "archive/ParallelDeflate.h"
#include "store/KillSteps.h"
#include "store/TermCommit.h"

namespace dersova {
namespace {

using testing::FolderNames;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

const char* kDataNames[] = {"sizes.fr2", "option.fr2", "month.fr2", "teacher.fr2", "holiday.fr2"};

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  // Mostly zeros with some noise, like the records.
  for (size_t i = 0; i < n; i += 1 + rng() % 64) s[i] = static_cast<char>(rng());
  return s;
}

std::string Deflate(const std::string& content, int level = 9) {
  uLongf n = compressBound(content.size());
  std::string out(n, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(content.data()),
                      content.size(), level),
            Z_OK);
  out.resize(n);
  return out;
}

std::string Inflate(const std::string& archive, size_t expected) {
  std::string out(expected + 1, '\0');
  uLongf n = out.size();
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(archive.data()),
                       archive.size()),
            Z_OK);
  out.resize(n);
  return out;
}

std::string TableBytes(std::initializer_list<Integer> entries) {
  SizeTable t{};
  int k = 0;
  for (Integer e : entries) t.sizes[k++] = e;
  return std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

class BackObjTest : public ::testing::Test {
 protected:
  // Writes the four data files of the term set and returns them by name.
  std::map<std::string, std::string> WriteSet(const std::vector<std::string>& contents) {
    std::map<std::string, std::string> files;
    for (size_t k = 0; k < contents.size(); ++k) {
      WriteFile(dir / kDataNames[k + 1], contents[k]);
      files[kDataNames[k + 1]] = contents[k];
    }
    return files;
  }
  std::map<std::string, std::string> ReadSet() {
    std::map<std::string, std::string> files;
    for (const char* n : kDataNames)
      if (fs::is_regular_file(dir / n)) files[n] = ReadFile(dir / n);
    return files;
  }
  fs::path PackSet(const std::string& name = "a.zip") {
    TBackObj b;
    b.SetDataFiles(dir.path());
    b.WriteSizeTable();
    b.Pack(dir / name);
    return dir / name;
  }

  TempFolder dir;
};

TEST_F(BackObjTest, RoundTripsSetsByteForByte) {
  struct Case {
    const char* what;
    std::vector<size_t> sizes;
  };
  const Case cases[] = {
      {"all empty", {0, 0, 0, 0}},
      {"piece boundaries", {1000000, 1000001, 0, 1}},
      {"term-like", {6744, 276 * 10, 282320 * 3, 96 * 12}},
  };
  unsigned seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> contents;
    for (size_t s : c.sizes) contents.push_back(RandomBytes(s, seed++));
    auto written = WriteSet(contents);
    const fs::path archive = PackSet();
    written["sizes.fr2"] = ReadFile(dir / "sizes.fr2");

    // The size table is the first 80 bytes of the content and equals sizes.fr2.
    const std::string packed = ReadFile(archive);
    const std::string content = Inflate(packed, 80 + c.sizes[0] + c.sizes[1] + c.sizes[2] + c.sizes[3]);
    EXPECT_EQ(content.substr(0, 80), written["sizes.fr2"]);
    EXPECT_EQ(content.substr(0, 80),
              TableBytes({80, Integer(c.sizes[0]), Integer(c.sizes[1]), Integer(c.sizes[2]), Integer(c.sizes[3])}));
    // Highest level: zlib header with the maximum-compression mark.
    ASSERT_GE(packed.size(), 6u);
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(packed[1]) >> 6, 3);

    // Other data in place; the archive brings the packed set back.
    WriteSet({"x", std::string(5000, 'y'), "", "zz"});
    WriteFile(dir / "sizes.fr2", std::string(80, '\1'));
    TBackObj b;
    b.SetDataFiles(dir.path());
    b.Shapes = {};  // the format alone: these sizes are not records (shapes have their own test)
    b.Unpack(archive);
    EXPECT_EQ(ReadSet(), written);
    EXPECT_EQ(std::memcmp(&b.SizeTable, written["sizes.fr2"].data(), 80), 0);

    // Packing the unchanged set again gives the same content.
    EXPECT_EQ(Inflate(ReadFile(PackSet("b.zip")), content.size()), content);
  }
  EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"a.zip", "b.zip", "holiday.fr2", "month.fr2",
                                                                "option.fr2", "sizes.fr2", "teacher.fr2"}));
}

TEST_F(BackObjTest, SizeTableMarksMissingFilesAndKeepsHigherEntries) {
  WriteSet({"abc", "", "0123456789"});  // holiday.fr2 missing
  TBackObj b;
  b.SizeTable.sizes[7] = 1234;
  b.SetDataFiles(dir.path());
  b.WriteSizeTable();
  EXPECT_EQ(ReadFile(dir / "sizes.fr2"), TableBytes({80, 3, 0, 10, -1, 0, 0, 1234}));
  TBackObj r;
  r.SetDataFiles(dir.path());
  r.ReadSizeTable();
  EXPECT_EQ(Integer{r.SizeTable.sizes[4]}, -1);  // by value: the packed table sits unaligned
  EXPECT_EQ(Integer{r.SizeTable.sizes[7]}, 1234);

  // A missing file fails before the archive is touched: the old archive stays.
  WriteFile(dir / "a.zip", "old archive");
  EXPECT_THROW(b.Pack(dir / "a.zip"), IoError);
  EXPECT_EQ(ReadFile(dir / "a.zip"), "old archive");
}

TEST_F(BackObjTest, PackRefusesArchivesThatWouldHurt) {
  WriteSet({"abc", "", "0123456789", "h"});
  TBackObj b;
  b.SetDataFiles(dir.path());
  b.WriteSizeTable();
  WriteFile(dir / "teacher.fr2", "grown since the table was written");
  WriteFile(dir / "a.zip", "old archive");
  EXPECT_THROW(b.Pack(dir / "a.zip"), IoError);
  EXPECT_EQ(ReadFile(dir / "a.zip"), "old archive");
  EXPECT_EQ(FolderNames(dir.path()).size(), 6u);  // no temporary file left

  // An archive named like a file of the set would replace that file.
  b.WriteSizeTable();
  const std::string teacher = ReadFile(dir / "teacher.fr2");
  EXPECT_THROW(b.Pack(dir / "." / "teacher.fr2"), IoError);
  EXPECT_EQ(ReadFile(dir / "teacher.fr2"), teacher);
}

TEST_F(BackObjTest, CompanionSetFindsFilesWhateverTheirCase) {
  for (const char* n : {"SIZES.PRG", "Option.prg", "lesson.prg", "Clss.prg", "room.prg", "TEACHER.prg"})
    WriteFile(dir / n, std::string(n));
  TBackObj b;
  b.SetCompanionFiles(dir.path());
  ASSERT_EQ(b.FileCount, 8);
  EXPECT_EQ(b.FileNames[0], dir / "SIZES.PRG");
  EXPECT_EQ(b.FileNames[5], dir / "TEACHER.prg");
  EXPECT_EQ(b.FileNames[6], dir / "common.prg");  // missing: the documented spelling
  EXPECT_TRUE(b.FileNames[8].empty());
}

// Python's zlib module, a separate reader of the stream, splits the content by the table.
TEST_F(BackObjTest, AnotherZlibReaderGetsTableAndFiles) {
  auto written = WriteSet({RandomBytes(6744, 7), RandomBytes(2760, 8), RandomBytes(1000001, 9), ""});
  const fs::path archive = PackSet();
  const fs::path out = dir / "py";
  fs::create_directory(out);
  const std::string script =
      "import struct,sys,zlib\n"
      "d=zlib.decompress(open(sys.argv[1],'rb').read())\n"
      "t=struct.unpack('<20i',d[:80])\n"
      "open(sys.argv[2]+'/0','wb').write(d[:80])\n"
      "p=80\n"
      "for k in range(1,5):\n"
      "  s=max(t[k],0); open(sys.argv[2]+'/'+str(k),'wb').write(d[p:p+s]); p+=s\n"
      "assert t[0]==80 and p==len(d), (t, p, len(d))\n";
  WriteFile(dir / "read.py", script);
  const std::string cmd =
      "/usr/bin/python3 '" + (dir / "read.py").string() + "' '" + archive.string() + "' '" + out.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  EXPECT_EQ(ReadFile(out / "0"), ReadFile(dir / "sizes.fr2"));
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(ReadFile(out / std::to_string(k)), written[kDataNames[k]]) << k;
}

// Every archive here is refused with ArchiveError, and the set is left exactly as it was.
TEST_F(BackObjTest, DamagedArchivesChangeNothing) {
  WriteSet({RandomBytes(6744, 1), RandomBytes(2760, 2), RandomBytes(300000, 3), RandomBytes(1152, 4)});
  const std::string good = ReadFile(PackSet("good.zip"));
  const auto before = ReadSet();
  const std::string content = Inflate(good, 80 + 6744 + 2760 + 300000 + 1152);

  auto withTable = [&](std::initializer_list<Integer> t, const std::string& rest) {
    return Deflate(TableBytes(t) + rest);
  };
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x10;
  std::string badAdler = good;
  badAdler[good.size() - 1] ^= 0x01;
  std::string badAdlerHigh = good;  // the sum's most significant byte
  badAdlerHigh[good.size() - 4] ^= 0x80;
  std::string badHeader = good;
  badHeader[0] = 0x1f;

  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty file", ""},
      {"header only", good.substr(0, 2)},
      {"cut in the middle", good.substr(0, good.size() / 2)},
      {"Adler-32 missing", good.substr(0, good.size() - 4)},
      {"last byte missing", good.substr(0, good.size() - 1)},
      {"flipped bit in the data", flipped},
      {"wrong Adler-32", badAdler},
      {"wrong Adler-32, first byte", badAdlerHigh},
      {"not a zlib stream", badHeader},
      {"trailing byte", good + "x"},
      {"second stream appended", good + good},
      {"more content than the table says", Deflate(content + "extra")},
      {"less content than the table says", Deflate(content.substr(0, content.size() - 10))},
      {"table shorter than 80 bytes", Deflate(content.substr(0, 50))},
      {"negative size other than -1", withTable({80, -2, 0, 0, 0}, "")},
      {"size larger than any real file", withTable({80, 0, 0, 564640001, 0}, "")},
      {"huge sizes from a tiny archive", withTable({80, 400000000, 400000000, 400000000, 400000000}, "")},
      {"size beyond 2 GiB read as negative", withTable({80, INT32_MIN, 0, 0, 0}, "")},
      {"raw deflate without zlib header", Deflate(content).substr(2)},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    WriteFile(dir / "bad.zip", bytes);
    TBackObj b;
    b.SetDataFiles(dir.path());
    try {
      b.Unpack(dir / "bad.zip");
      ADD_FAILURE() << "unpacked";
    } catch (const ArchiveError& e) {
      EXPECT_NE(std::string(e.what()).find("hiçbir dosya değiştirilmedi"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadSet(), before);
    EXPECT_EQ(FolderNames(dir.path()).size(), 7u);  // the set, good.zip, bad.zip: no temporary files
  }

  // A missing archive is a plain open error, before any file is touched.
  TBackObj b;
  b.SetDataFiles(dir.path());
  EXPECT_THROW(b.Unpack(dir / "none.zip"), IoError);
  EXPECT_EQ(ReadSet(), before);
}

// -1 in the table (a file missing when packed) and 0 both give an empty file.
TEST_F(BackObjTest, MissingMarkUnpacksAsEmptyFile) {
  WriteSet({"opt", "mon", "tea", "hol"});
  WriteFile(dir / "a.zip", Deflate(TableBytes({80, -1, 0, 4, -1}) + "TEAC"));
  TBackObj b;
  b.SetDataFiles(dir.path());
  b.Shapes = {};  // the format alone: a 4-byte teacher file is no record
  b.Unpack(dir / "a.zip");
  auto files = ReadSet();
  EXPECT_EQ(files["option.fr2"], "");
  EXPECT_EQ(files["month.fr2"], "");
  EXPECT_EQ(files["teacher.fr2"], "TEAC");
  EXPECT_EQ(files["holiday.fr2"], "");
}

// A file of the set that cannot be replaced is found before the first one changes.
TEST_F(BackObjTest, UnreplaceableFileStopsUnpackBeforeAnyChange) {
  WriteSet({"opt", "mon", "tea", "hol"});
  WriteFile(dir / "a.zip", Deflate(TableBytes({80, 1, 1, 1, 1}) + "OMTH"));
  fs::remove(dir / "holiday.fr2");
  fs::create_directory(dir / "holiday.fr2");
  const auto before = ReadSet();
  TBackObj b;
  b.SetDataFiles(dir.path());
  EXPECT_THROW(b.Unpack(dir / "a.zip"), IoError);
  EXPECT_EQ(ReadSet(), before);
  EXPECT_EQ(FolderNames(dir.path()).size(), 5u);  // four files and the archive: no temporary files
}

// Random mutations of a valid archive: Unpack either brings back the packed set or
// refuses with ArchiveError, never crashes, never leaves the set half replaced.
TEST_F(BackObjTest, FuzzedArchivesNeverHurtTheSet) {
  WriteSet({RandomBytes(700, 11), RandomBytes(300, 12), RandomBytes(5000, 13), RandomBytes(100, 14)});
  const std::string good = ReadFile(PackSet("good.zip"));
  const auto before = ReadSet();  // the set equals the archive's content, so success changes nothing either
  std::mt19937 rng(20261212);
  int refused = 0;
  for (int i = 0; i < 600; ++i) {
    std::string m = good;
    const int edits = 1 + rng() % 4;
    for (int e = 0; e < edits; ++e) {
      const size_t at = rng() % m.size();
      switch (rng() % 5) {
        case 0: m[at] ^= static_cast<char>(1u << (rng() % 8)); break;
        case 1: m[at] = static_cast<char>(rng()); break;
        case 2: m.erase(at, 1 + rng() % 8); break;
        case 3: m.insert(at, std::string(1 + rng() % 8, static_cast<char>(rng()))); break;
        case 4: m.resize(at); break;
      }
      if (m.empty()) m = "\x78";
    }
    WriteFile(dir / "bad.zip", m);
    TBackObj b;
    b.SetDataFiles(dir.path());
    b.Shapes = {};  // damage to the stream itself; these sizes are not records
    try {
      b.Unpack(dir / "bad.zip");
    } catch (const ArchiveError&) {
      ++refused;
    }
    ASSERT_EQ(ReadSet(), before) << "mutation " << i;
  }
  EXPECT_GT(refused, 550);
  EXPECT_EQ(FolderNames(dir.path()).size(), 7u);
}

}  // namespace
}  // namespace dersova

namespace dersova {
namespace {

// A size table must describe whole records of each file's kind, or bytes of one file
// would land in the next: such archives are refused, whatever else is right about them.
TEST_F(BackObjTest, SizeTablesThatCannotBeRightAreRefused) {
  const int opt = sizeof(OptionRecord), mon = sizeof(MonthType), tea = sizeof(TeacherType), hol = sizeof(HolType);
  WriteSet({RandomBytes(opt, 1), RandomBytes(mon * 2, 2), RandomBytes(tea, 3), RandomBytes(hol * 3, 4)});
  const auto before = ReadSet();
  // The content of a sound archive, split differently by each table.
  const std::string body = RandomBytes(opt + 2 * mon + tea + 3 * hol, 5);
  struct Case {
    const char* what;
    std::vector<Integer> table;
    bool ok;
  };
  const Case cases[] = {
      {"sound", {80, opt, 2 * mon, tea, 3 * hol}, true},
      {"option one byte short, month one longer", {80, opt - 1, 2 * mon + 1, tea, 3 * hol}, false},
      {"two option records", {80, 2 * opt, 2 * mon - opt, tea, 3 * hol}, false},
      {"teacher cut in the middle", {80, opt, 2 * mon + 100, tea - 100, 3 * hol}, false},
      {"holiday not whole", {80, opt, 2 * mon, tea + 1, 3 * hol - 1}, false},
      {"entry 0 not 80", {81, opt, 2 * mon, tea, 3 * hol}, false},
      // Writing a table keeps the earlier values above the set's files; they are never read.
      {"earlier values in unused entries", {80, opt, 2 * mon, tea, 3 * hol, 7060, 2764, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SizeTable t{};
    for (size_t k = 0; k < c.table.size(); ++k) t.sizes[k] = c.table[k];
    WriteFile(dir / "t.zip", Deflate(std::string(reinterpret_cast<const char*>(&t), sizeof t) + body));
    TBackObj b;
    b.SetDataFiles(dir.path());
    if (c.ok) {
      b.Unpack(dir / "t.zip");
      EXPECT_EQ(ReadFile(dir / "teacher.fr2"), body.substr(opt + 2 * mon, tea));
      for (const auto& [name, bytes] : before) WriteFile(dir / name, bytes);
      fs::remove(dir / "sizes.fr2");
      continue;
    }
    try {
      b.Unpack(dir / "t.zip");
      ADD_FAILURE() << "unpacked";
    } catch (const ArchiveError& e) {
      EXPECT_NE(std::string(e.what()).find("hiçbir dosya değiştirilmedi"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(ReadSet() == before);
  }
  // Empty and missing files fit every kind.
  SizeTable t{};
  t.sizes[0] = 80;
  t.sizes[1] = -1;
  WriteFile(dir / "t.zip", Deflate(std::string(reinterpret_cast<const char*>(&t), sizeof t)));
  TBackObj b;
  b.SetDataFiles(dir.path());
  b.Unpack(dir / "t.zip");
  EXPECT_EQ(ReadFile(dir / "option.fr2"), "");
}

// The user reads Turkish; zlib's own English words go to the log only.
TEST_F(BackObjTest, DamagedArchiveMessageIsTurkish) {
  WriteSet({RandomBytes(sizeof(OptionRecord), 1), "", "", ""});
  std::string bytes = ReadFile(PackSet());
  for (size_t i = 2; i < bytes.size() - 4; ++i) bytes[i] = static_cast<char>(0xFF);
  WriteFile(dir / "bad.zip", bytes);
  TBackObj b;
  b.SetDataFiles(dir.path());
  try {
    b.Unpack(dir / "bad.zip");
    FAIL() << "unpacked";
  } catch (const ArchiveError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("sıkıştırılmış veri hatalı"), std::string::npos) << m;
    for (const char* english : {"invalid", "incorrect", "distance", "header", "code"})
      EXPECT_EQ(m.find(english), std::string::npos) << m;
  }
}

// A restore killed at any step leaves, after the next start, the old set or the archive's.
TEST_F(BackObjTest, UnpackKilledAtEveryStepIsOldOrNewAfterTheNextStart) {
  WriteSet({RandomBytes(sizeof(OptionRecord), 1), RandomBytes(sizeof(MonthType) * 2, 2),
            RandomBytes(sizeof(TeacherType), 3), RandomBytes(sizeof(HolType), 4)});
  const fs::path archive = PackSet();
  const auto fromArchive = test::Snapshot(dir.path());
  WriteSet({RandomBytes(sizeof(OptionRecord), 5), "", RandomBytes(sizeof(TeacherType) * 2, 6), ""});
  const auto before = test::Snapshot(dir.path());
  auto restore = [&] {
    TBackObj b;
    b.SetDataFiles(dir.path());
    b.Unpack(archive);
  };
  int olds = 0, news = 0, n = 1;
  for (;; ++n) {
    SCOPED_TRACE("killed at step " + std::to_string(n));
    test::Restore(dir.path(), before);
    if (!test::RunKilledAt(n, restore)) break;
    RecoverCommits(dir.path());
    const auto now = test::Snapshot(dir.path());
    if (now == before)
      ++olds;
    else if (now == fromArchive)
      ++news;
    else
      ADD_FAILURE() << "a mix of old and restored files, or leftovers";
  }
  EXPECT_GT(olds, 5);
  EXPECT_GT(news, 3);
  // And failing (a disk error) at any step leaves the old set.
  for (int m = 1;; ++m) {
    test::Restore(dir.path(), before);
    int step = 0;
    SetWriteFaultHook([&](std::string_view what, const fs::path&) {
      if (what != "unlink" && ++step == m) throw IoError("injected");
    });
    bool failed = false;
    try {
      restore();
    } catch (const IoError&) {
      failed = true;
    }
    SetWriteFaultHook(nullptr);
    if (!failed) break;
    EXPECT_TRUE(test::Snapshot(dir.path()) == before) << "failing at step " << m;
  }
}

// A backup killed at any step leaves the archive of that name as it was (or the new one),
// and nothing beside it: the new archive has no name until it is whole and read back. A
// file system without unnamed files gets named temporaries; those of a killed run are
// removed by the next backup into that folder, and nothing else of the folder is.
TEST_F(BackObjTest, PackKilledAtEveryStepLeavesNothingBesideTheArchive) {
  WriteSet({RandomBytes(sizeof(OptionRecord), 1), RandomBytes(sizeof(MonthType) * 3, 2),
            RandomBytes(sizeof(TeacherType) * 3, 3), ""});
  TempFolder out, other;
  auto packInto = [&](const fs::path& folder) {
    TBackObj b;
    b.SetDataFiles(dir.path());
    b.PackCache.clear();
    b.PackMeasured(folder / "gece.zip");
  };
  packInto(out.path());
  const std::string old = ReadFile(out / "gece.zip");
  WriteSet({RandomBytes(sizeof(OptionRecord), 1), RandomBytes(sizeof(MonthType) * 3, 2),
            RandomBytes(sizeof(TeacherType) * 4, 4), ""});
  packInto(other.path());
  const std::string fresh = ReadFile(other / "gece.zip");
  int kills = 0;
  for (int n = 1; test::RunKilledAt(n, [&] { packInto(out.path()); }); ++n) {
    SCOPED_TRACE("killed at step " + std::to_string(n));
    ++kills;
    EXPECT_EQ(FolderNames(out.path()), std::vector<std::string>{"gece.zip"});
    const std::string now = ReadFile(out / "gece.zip");
    EXPECT_TRUE(now == old || now == fresh);
    WriteFile(out / "gece.zip", old);
  }
  EXPECT_GT(kills, 3);

  const std::string gone = "999999999", live = std::to_string(::getppid());
  for (const std::string& name : {"pazartesi.zip.tmp" + gone + "_0_1", "SALI.ZIP.tmp" + gone + "_2_3",
                                  "notlar.txt.tmp" + gone + "_0_1", "cuma.zip.tmp" + live + "_0_1",
                                  "cuma.zip.old" + gone + "_0_1", std::string("cuma.zip.tmp")})
    WriteFile(out / name, "x");
  packInto(out.path());
  EXPECT_EQ(ReadFile(out / "gece.zip"), fresh);
  EXPECT_EQ(FolderNames(out.path()),
            (std::vector<std::string>{"cuma.zip.old" + gone + "_0_1", "cuma.zip.tmp", "cuma.zip.tmp" + live + "_0_1",
                                      "gece.zip", "notlar.txt.tmp" + gone + "_0_1"}));
}

// Packing again after a small change takes the unchanged segments from the cache: the
// archive is the same as one packed without it, and a damaged cache is not trusted.
TEST_F(BackObjTest, PackCacheGivesTheSameArchive) {
  std::string teachers = RandomBytes(sizeof(TeacherType) * 12, 21);
  WriteSet({RandomBytes(sizeof(OptionRecord), 20), "", teachers, ""});
  auto pack = [&](const std::string& name, bool cache) {
    TBackObj b;
    b.SetDataFiles(dir.path());
    if (!cache) b.PackCache.clear();
    b.WriteSizeTable();
    b.Pack(dir / name);
    return ReadFile(dir / name);
  };
  const char* oldCacheHome = std::getenv("XDG_CACHE_HOME");
  const std::string saved = oldCacheHome ? oldCacheHome : "";
  ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  const fs::path cache = PackCacheFor(dir.path());
  ASSERT_EQ(cache.parent_path(), dir / "cache" / "dersova");
  ASSERT_EQ(cache.parent_path().filename(), "dersova");
  pack("first.zip", true);
  ASSERT_TRUE(fs::exists(cache));
  teachers[sizeof(TeacherType) * 7 + 100] ^= 0x5A;  // one teacher changed
  WriteFile(dir / "teacher.fr2", teachers);
  const std::string warm = pack("warm.zip", true), cold = pack("cold.zip", false);
  EXPECT_TRUE(warm == cold);
  EXPECT_EQ(Inflate(warm, 80 + sizeof(OptionRecord) + teachers.size()).substr(80 + sizeof(OptionRecord)), teachers);

  // A flipped byte in the cache: the whole cache is ignored, the archive is still right.
  std::string c = ReadFile(cache);
  c[c.size() / 2] ^= 0x01;
  WriteFile(cache, c);
  EXPECT_TRUE(pack("again.zip", true) == cold);
  EXPECT_EQ(SegmentCache::Parse(c).entries.size(), 0u);
  EXPECT_GT(SegmentCache::Parse(ReadFile(cache)).entries.size(), 2u);

  // Mostly zero records whose few values only moved, or became a zero word of another
  // value: the cache's key must still tell them apart.
  std::string sparse(sizeof(TeacherType) * 12, '\0');
  for (size_t i = 8; i < sparse.size(); i += 4096) sparse[i] = static_cast<char>(1 + i % 200);
  const std::vector<std::string> variants = [&] {
    std::string moved = sparse, grown = sparse, other = sparse;
    for (size_t i = 8; i < moved.size(); i += 4096) std::swap(moved[i], moved[i + 8]);
    grown[sizeof(TeacherType) * 3 + 16] = 1;
    for (size_t i = 8; i < other.size(); i += 4096) other[i] = static_cast<char>(other[i] + 1);
    return std::vector<std::string>{sparse, moved, grown, other};
  }();
  for (const std::string& v : variants) {
    WriteFile(dir / "teacher.fr2", v);
    const std::string w = pack("sparse.zip", true);
    EXPECT_TRUE(w == pack("sparse-cold.zip", false));
    EXPECT_EQ(Inflate(w, 80 + sizeof(OptionRecord) + v.size()).substr(80 + sizeof(OptionRecord)), v);
  }
  if (oldCacheHome)
    ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace dersova
