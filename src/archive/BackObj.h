#pragma once
// The archive that packs a set of files into one file: a single zlib stream (written by
// several threads, ParallelDeflate), whose content is the set's 80-byte size table
// (file 1) followed by files 2..n byte for byte. Names come from the set the caller
// chose, sizes from the table; the archive holds nothing else.
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/Digest.h"
#include "store/IoError.h"
#include "store/Records.h"

namespace dersova {

class TermCommit;

namespace fs = std::filesystem;

using TFileArray = std::array<fs::path, 20>;

// An archive that cannot be unpacked whole: damaged, truncated, trailing data, or a
// size table that cannot be. Nothing on disk was changed when this is thrown.
class ArchiveError : public IoError {
 public:
  using IoError::IoError;
};

// The largest file any set holds: a full teacher list. A size entry above it cannot be.
constexpr long long kMaxArchivedFileSize = static_cast<long long>(kMaxRecords) * sizeof(TeacherType);
// Pieces in which unpacked files are written.
constexpr int kUnpackPiece = 1000000;

// Finds an existing file whatever the case of its name ("Lesson.prg" is "lesson.prg");
// a missing one gets the given spelling.
fs::path CaselessPath(const fs::path& folder, const std::string& name);

class TBackObj {
 public:
  Byte FileCount = 0;
  dersova::SizeTable SizeTable{};
  TFileArray FileNames;
  // What each file must hold, checked against an archive's size table before anything is
  // written: whole records of recordSize, or with single exactly one record (0 or -1, an
  // empty or missing file, always fits). recordSize 0: not checked.
  struct FileShape {
    int recordSize = 0;
    bool single = false;
  };
  std::array<FileShape, 20> Shapes{};
  // The table's entry 0 must be 80 (the entries after the set's files are never read).
  bool StrictTable = false;
  // Where Pack keeps the compressed segments of its last archive, so that a set that
  // changed little packs fast (the daily backup at every close); empty: none. The term
  // data set keeps it in the user's cache folder (PackCacheFor).
  fs::path PackCache;

  // The term data set: sizes.fr2, option.fr2, month.fr2, teacher.fr2, holiday.fr2, with
  // their record shapes and a strict table.
  void SetDataFiles(const fs::path& folder);
  // The companion program's set of eight; existing files are found whatever the case of their names.
  void SetCompanionFiles(const fs::path& folder);

  // Entry k-1 = size of file k on disk (-1 when missing), entry 0 = 80, then file 1 is rewritten.
  void WriteSizeTable();
  // The first 80-byte record of file 1 into SizeTable.
  void ReadSizeTable();

  // Packs the set into the archive. The sizes in file 1 must match the files, else an
  // archive that can never be restored would be written. The new archive is read back
  // whole (VerifyArchive) and compared with what was packed before it replaces the old
  // archive of that name; a mismatch deletes it and throws ArchiveError.
  void Pack(const fs::path& archive);
  // As Pack, with the size table measured from the files themselves and not written to
  // file 1: a backup changes nothing on disk but its archive. With allowMissing a missing
  // file is packed as -1 (empty on restore) instead of failing.
  void PackMeasured(const fs::path& archive, bool allowMissing = false);

  // Unpacks into temporary files beside the set's files, checks the whole stream
  // (size table and shapes, data, Adler-32, end of stream, nothing after it) and only then
  // puts the files in place as one commit (TermCommit, journal in the folder of file 1):
  // on any fault, a crash included, nothing of the set is changed.
  // beforeCommit sees the commit when every file is written and checked, to add to it.
  void Unpack(const fs::path& archive, const std::function<void(TermCommit&)>& beforeCommit = {});

 private:
  void CheckPackTarget(const fs::path& archive) const;
  void PackFiles(const fs::path& archive, const dersova::SizeTable& table, const std::vector<int>& files);
};

// What VerifyArchive read.
struct ArchiveCheck {
  dersova::SizeTable Table{};
  Digest Hash{};       // ContentHash of the whole uncompressed content, table first
  long long Bytes = 0;  // its length
};
// Sees file k's content (k = 1 the size table) piece by piece, in order.
using MemberObserver = std::function<void(int k, const char* data, size_t size)>;

// Reads an archive of the set whole with every check Unpack makes (size table and shapes,
// data, Adler-32, end of stream, nothing after it) and writes nothing. Throws ArchiveError
// (or IoError when it cannot be read) where Unpack would refuse it.
ArchiveCheck VerifyArchive(const TBackObj& set, const fs::path& archive, const MemberObserver& observe = {});

// <XDG_CACHE_HOME or ~/.cache>/dersova/pack-<hash of the folder>.cache; empty without either.
fs::path PackCacheFor(const fs::path& folder);

// The size table an archive begins with, inflated from the file's first 64 KB only (the
// rest of the stream is not read, nor need it be whole); false when it cannot be read.
bool ReadArchiveSizeTable(const fs::path& archive, dersova::SizeTable& table);

}  // namespace dersova
