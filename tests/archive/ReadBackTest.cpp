// Every archive is read back before it is reported done: a fault of the encoder (simulated
// here by changing the new archive before its read-back) deletes it and keeps the old one.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <random>

#include "archive/BackObj.h"
#include "backup/TestFolder.h"

namespace dersova {
namespace {

using testing::FolderNames;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

std::string Records(size_t size, int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(size * static_cast<size_t>(count), '\0');
  for (size_t i = 0; i < s.size(); i += 1 + rng() % 50) s[i] = static_cast<char>(rng());
  return s;
}

std::string Zlib(const std::string& content) {
  uLongf n = compressBound(content.size());
  std::string out(n, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(content.data()), content.size(),
            9);
  out.resize(n);
  return out;
}

// The uncompressed content of an archive of the set below.
std::string VerifyArchiveContent(const fs::path& archive) {
  const std::string in = ReadFile(archive);
  std::string out(80 + sizeof(OptionRecord) + 10 * sizeof(MonthType) + 5 * sizeof(TeacherType) + 6 * sizeof(HolType),
                  '\0');
  uLongf n = out.size();
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(in.data()), in.size()),
            Z_OK);
  out.resize(n);
  return out;
}

struct ReadBack : ::testing::Test {
  void SetUp() override {
    set.SetDataFiles(dir.path());
    set.PackCache.clear();
    WriteFile(dir / "option.fr2", Records(sizeof(OptionRecord), 1, 1));
    WriteFile(dir / "month.fr2", Records(sizeof(MonthType), 10, 2));
    WriteFile(dir / "teacher.fr2", Records(sizeof(TeacherType), 4, 3));
    WriteFile(dir / "holiday.fr2", Records(sizeof(HolType), 6, 4));
  }
  void TearDown() override { SetWriteFaultHook({}); }
  TempFolder dir;
  TBackObj set;
};

// The pack hashes its segments on its threads (AddPiece), the read-back streams the content
// in its own cuts (Add): both must give one hash, at a piece's edge too, and other content another.
TEST(ContentHashTest, PiecesAndAnyCutsGiveOneHash) {
  constexpr size_t P = ContentHash::kPiece;
  std::mt19937 rng(5);
  for (const size_t size : {size_t{0}, size_t{1}, P - 1, P, P + 1, 2 * P, 2 * P + 77}) {
    SCOPED_TRACE(size);
    std::string content(size, '\0');
    for (auto& c : content) c = static_cast<char>(rng() % 3 == 0 ? rng() : 0);
    ContentHash whole, cut, pieces;
    whole.Add(content.data(), content.size());
    for (size_t at = 0, step = 1; at < size; at += step, step = step * 7 + 13)
      cut.Add(content.data() + at, std::min(step, size - at));
    for (size_t at = 0; at < size; at += P) {
      const size_t n = std::min(P, size - at);
      pieces.AddPiece(Digest128(content.data() + at, n), n);
    }
    const Digest h = whole.Final();
    EXPECT_EQ(cut.Final(), h);
    EXPECT_EQ(pieces.Final(), h);
    ContentHash longer;  // a zero byte more is other content
    longer.Add(content.data(), content.size());
    longer.Add("", 1);
    EXPECT_NE(longer.Final(), h);
  }
}

TEST_F(ReadBack, VerifyArchiveReadsWhatPackWrote) {
  set.PackMeasured(dir / "a.zip");
  const ArchiveCheck c = VerifyArchive(set, dir / "a.zip");
  EXPECT_EQ(c.Bytes, static_cast<long long>(80 + sizeof(OptionRecord) + 10 * sizeof(MonthType) +
                                            4 * sizeof(TeacherType) + 6 * sizeof(HolType)));
  ContentHash h;
  const std::string content = std::string(reinterpret_cast<const char*>(&c.Table), 80) + ReadFile(dir / "option.fr2") +
                              ReadFile(dir / "month.fr2") + ReadFile(dir / "teacher.fr2") +
                              ReadFile(dir / "holiday.fr2");
  h.Add(content.data(), content.size());
  EXPECT_EQ(c.Hash, h.Final());
  EXPECT_FALSE(fs::exists(dir / "sizes.fr2"));  // measured, not written
  // A damaged one is refused as Unpack would refuse it.
  std::string bytes = ReadFile(dir / "a.zip");
  bytes[bytes.size() / 2] ^= 0x10;
  WriteFile(dir / "b.zip", bytes);
  EXPECT_THROW(VerifyArchive(set, dir / "b.zip"), ArchiveError);
}

// Two faults: a stream that no longer inflates, and a well-formed stream whose content is
// not what was packed (only the hash sees that one).
TEST_F(ReadBack, AnArchiveThatDoesNotReadBackIsDeletedAndTheOldOneKept) {
  set.PackMeasured(dir / "gece.zip");
  const std::string good = ReadFile(dir / "gece.zip");
  WriteFile(dir / "teacher.fr2", Records(sizeof(TeacherType), 5, 9));  // the next night's data
  const auto names = FolderNames(dir.path());
  for (const bool wellFormed : {false, true}) {
    SCOPED_TRACE(wellFormed);
    SetWriteFaultHook([&](std::string_view step, const fs::path& written) {
      if (step != "packed") return;
      // Changed in place: the new archive may have no name yet (written is then a path to it).
      auto rewrite = [&](const std::string& bytes) { std::ofstream(written, std::ios::binary | std::ios::trunc) << bytes; };
      if (wellFormed) {
        std::string content = VerifyArchiveContent(written);
        content[content.size() - 7] ^= 1;
        rewrite(Zlib(content));
      } else {
        std::string bytes = ReadFile(written);
        bytes[bytes.size() / 3] ^= 0x40;
        rewrite(bytes);
      }
    });
    try {
      set.PackMeasured(dir / "gece.zip");
      ADD_FAILURE() << "the archive was reported done";
    } catch (const ArchiveError& e) {
      EXPECT_NE(std::string(e.what()).find("gece.zip"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFile(dir / "gece.zip"), good);
    EXPECT_EQ(FolderNames(dir.path()), names);  // no half-written archive left
  }
}

}  // namespace
}  // namespace dersova

namespace dersova {
namespace {

// Companion archives get the term archives' strict checks; only option.prg and duty.prg,
// which the other program owns and this one never reads, may have any size.
TEST(CompanionArchive, TablesThatCannotBeAreRefused) {
  const int sizes[] = {0, 100, 292 * 2, 1364, 1376, 7060 * 2, 2764 * 3, 37};  // by file, sizes.prg first
  auto content = [&](std::array<Integer, 20> table) {
    std::string c(reinterpret_cast<const char*>(table.data()), 80);
    for (int k = 2; k <= 8; ++k) c += Records(1, table[k - 1] > 0 ? table[k - 1] : 0, k);
    return c;
  };
  std::array<Integer, 20> good{};
  good[0] = 80;
  for (int k = 2; k <= 8; ++k) good[k - 1] = sizes[k - 1];
  struct Case {
    const char* what;
    std::function<void(std::array<Integer, 20>&)> change;
  };
  const Case cases[] = {
      {"entry 0 is not 80", [](auto& t) { t[0] = 81; }},
      {"a byte moved from lesson.prg to clss.prg", [](auto& t) { --t[2], ++t[3]; }},
      {"a 7-byte teacher.prg", [](auto& t) { t[5] = 7; }},
  };
  TempFolder dir;
  TBackObj set;
  set.SetCompanionFiles(dir.path());
  WriteFile(dir / "ok.zip", Zlib(content(good)));
  set.Unpack(dir / "ok.zip");  // the other program's own files may be any size
  EXPECT_EQ(fs::file_size(dir / "duty.prg"), 37u);
  // Entries above the set's files keep what the other program's table held before: never read.
  auto earlier = good;
  earlier[8] = 1364 * 5;
  earlier[12] = 5;
  earlier[19] = -1;
  WriteFile(dir / "ok.zip", Zlib(content(earlier)));
  set.Unpack(dir / "ok.zip");
  EXPECT_EQ(fs::file_size(dir / "teacher.prg"), 7060u * 2);
  EXPECT_EQ(ReadFile(dir / "sizes.prg").substr(0, 80),
            std::string(reinterpret_cast<const char*>(earlier.data()), 80));  // kept as read
  const auto before = FolderNames(dir.path());
  const std::string teachers = ReadFile(dir / "teacher.prg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = good;
    c.change(t);
    WriteFile(dir / "bad.zip", Zlib(content(t)));
    EXPECT_THROW(set.Unpack(dir / "bad.zip"), ArchiveError);
    EXPECT_EQ(ReadFile(dir / "teacher.prg"), teachers);
    fs::remove(dir / "bad.zip");
    EXPECT_EQ(FolderNames(dir.path()), before);
  }
}

}  // namespace
}  // namespace dersova
