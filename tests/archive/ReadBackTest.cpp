// Every archive is read back before it is reported done: a fault of the encoder (simulated
// here by changing the new archive before its read-back) deletes it and keeps the old one.
#include <gtest/gtest.h>
#include <zlib.h>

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
      if (wellFormed) {
        std::string content = VerifyArchiveContent(written);
        content[content.size() - 7] ^= 1;
        WriteFile(written, Zlib(content));
      } else {
        std::string bytes = ReadFile(written);
        bytes[bytes.size() / 3] ^= 0x40;
        WriteFile(written, bytes);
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
