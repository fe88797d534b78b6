#include "archive/BackObj.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/ParallelDeflate.h"
#include "store/FileIo.h"
#include "store/LogWriter.h"
#include "store/TermCommit.h"

namespace dersova {

namespace {

constexpr size_t kCopyBuffer = 1048576;
// Deflate cannot expand data by more than about 1032:1; a table promising more than
// that from the archive's size describes a stream that is not there.
constexpr long long kMaxInflateRatio = 1032;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Fd& operator=(Fd&& o) noexcept {
    std::swap(fd_, o.fd_);
    return *this;
  }
  int get() const { return fd_; }
  int release() {
    const int f = fd_;
    fd_ = -1;
    return f;
  }

 private:
  int fd_;
};

Fd OpenForReading(const fs::path& path) {
  Fd fd(OpenRegularForReading(path));
  if (fd.get() < 0) throw MakeIoError("Dosya açılamadı", path.string(), errno);
  return fd;
}

long long SizeOf(int fd, const fs::path& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw MakeIoError("Dosya okunamadı", path.string(), errno);
  return st.st_size;
}

// Reads the uncompressed content of an archive in exact amounts.
class InflateReader {
 public:
  InflateReader(int fd, fs::path archive) : fd_(fd), archive_(std::move(archive)), in_(kCopyBuffer) {
    if (inflateInit(&zs_) != Z_OK) throw ArchiveError("Sıkıştırma kitaplığı başlatılamadı");
    // zlib still reads the header and the stored Adler-32; the sum itself is computed here
    // (libdeflate's is several times faster), since every backup reads its archive back.
    inflateValidate(&zs_, 0);
  }
  ~InflateReader() { inflateEnd(&zs_); }
  InflateReader(const InflateReader&) = delete;
  InflateReader& operator=(const InflateReader&) = delete;

  // Fills exactly size bytes, or throws when the stream is damaged or ends first.
  void Read(void* out, size_t size) {
    zs_.next_out = static_cast<Bytef*>(out);
    zs_.avail_out = static_cast<uInt>(size);
    while (zs_.avail_out > 0) {
      if (ended_) Fail("veri beklenenden önce bitiyor");
      Step();
    }
  }

  // The content must end here: the stream's end with its Adler-32 checked, and no
  // further byte in the file.
  void ExpectEnd() {
    unsigned char probe;
    while (!ended_) {
      zs_.next_out = &probe;
      zs_.avail_out = 1;
      Step();
      if (zs_.avail_out == 0) Fail("boyut tablosunda yazılı olandan fazla veri var");
    }
    if (zs_.avail_in > 0 || ReadSome(fd_, in_.data(), 1, archive_) > 0)
      Fail("sıkıştırılmış akışın ardında fazladan veri var");
  }

  [[noreturn]] void Fail(const std::string& why) const {
    throw ArchiveError("Yedek dosyası bozuk veya eksik, hiçbir dosya değiştirilmedi: " + archive_.string() +
                       " (" + why + ")");
  }

 private:
  void Step() {
    if (zs_.avail_in == 0) {
      const size_t n = ReadSome(fd_, in_.data(), in_.size(), archive_);
      if (n == 0) Fail("dosya yarıda kesilmiş");
      zs_.next_in = in_.data();
      zs_.avail_in = static_cast<uInt>(n);
    }
    const Bytef* inBefore = zs_.next_in;
    Bytef* outBefore = zs_.next_out;
    const int rc = inflate(&zs_, Z_NO_FLUSH);
    adler_ = libdeflate_adler32(adler_, outBefore, static_cast<size_t>(zs_.next_out - outBefore));
    KeepLastBytes(inBefore, static_cast<size_t>(zs_.next_in - inBefore));
    if (rc == Z_STREAM_END) {
      // The stream's last four bytes are its Adler-32, most significant first.
      const uint32_t stored = (uint32_t{last_[0]} << 24) | (uint32_t{last_[1]} << 16) | (uint32_t{last_[2]} << 8) |
                              last_[3];
      if (stored != adler_) {
        WriteLog("TBackObj", "Unpack", archive_.string() + ": Adler-32 does not match the content");
        Fail("sıkıştırılmış veri hatalı");
      }
      ended_ = true;
    } else if (rc == Z_DATA_ERROR) {
      // The library's own words are English: they go to the log, the user reads Turkish.
      WriteLog("TBackObj", "Unpack", archive_.string() + ": zlib: " + (zs_.msg ? zs_.msg : "?"));
      Fail("sıkıştırılmış veri hatalı");
    } else if (rc == Z_MEM_ERROR) {
      Fail("bellek yetersiz");
    } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
      Fail("açma hatası " + std::to_string(rc));
    }
  }

  // The last four bytes zlib consumed, across refills of the input buffer.
  void KeepLastBytes(const Bytef* p, size_t n) {
    for (size_t i = n > 4 ? n - 4 : 0; i < n; ++i) {
      std::memmove(last_, last_ + 1, 3);
      last_[3] = p[i];
    }
  }

  uint32_t adler_ = 1;
  unsigned char last_[4] = {};
  int fd_;
  fs::path archive_;
  std::vector<Bytef> in_;
  z_stream zs_{};
  bool ended_ = false;
};

}  // namespace

namespace {
std::vector<int> RawFds(const std::vector<Fd>& files) {
  std::vector<int> fds;
  for (const Fd& f : files) fds.push_back(f.get());
  return fds;
}
}  // namespace

fs::path CaselessPath(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  if (fs::exists(folder / name, ec)) return folder / name;
  auto lower = [](std::string s) {
    for (auto& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  const std::string want = lower(name);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (lower(it->path().filename().string()) == want) return it->path();
  return folder / name;
}

fs::path PackCacheFor(const fs::path& folder) {
  // The user's cache folder: nothing is added to the data folders, and losing it costs only time.
  fs::path base;
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) base = x;
  else if (const char* h = std::getenv("HOME"); h && *h) base = fs::path(h) / ".cache";
  if (base.empty()) return {};
  std::error_code ec;
  const std::string key = fs::weakly_canonical(fs::absolute(folder, ec), ec).lexically_normal().string();
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
  char name[40];
  std::snprintf(name, sizeof name, "pack-%016llx.cache", static_cast<unsigned long long>(h));
  return base / "dersova" / name;
}

namespace {
// Keeps the cache folder small: the few most recently written caches stay.
void PruneCaches(const fs::path& dir, size_t keep) {
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    const std::string n = it->path().filename().string();
    if (it->is_regular_file(fec) && n.rfind("pack-", 0) == 0 && n.size() > 6 &&
        n.compare(n.size() - 6, 6, ".cache") == 0)
      files.emplace_back(it->last_write_time(fec), it->path());
  }
  if (files.size() <= keep) return;
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = keep; i < files.size(); ++i) fs::remove(files[i].second, ec);
}
}  // namespace

void TBackObj::SetDataFiles(const fs::path& folder) {
  static const char* kNames[] = {"sizes.fr2", "option.fr2", "month.fr2", "teacher.fr2", "holiday.fr2"};
  FileNames = {};
  FileCount = 5;
  for (int k = 0; k < FileCount; ++k) FileNames[k] = folder / kNames[k];
  Shapes = {};
  Shapes[1] = {static_cast<int>(sizeof(OptionRecord)), true};
  Shapes[2] = {static_cast<int>(sizeof(MonthType)), false};
  Shapes[3] = {static_cast<int>(sizeof(TeacherType)), false};
  Shapes[4] = {static_cast<int>(sizeof(HolType)), false};
  StrictTable = true;
  PackCache = PackCacheFor(folder);
}

void TBackObj::SetCompanionFiles(const fs::path& folder) {
  static const char* kNames[] = {"sizes.prg", "option.prg", "lesson.prg", "clss.prg",
                                 "room.prg",  "teacher.prg", "common.prg", "duty.prg"};
  FileNames = {};
  FileCount = 8;
  // The same strict table as a term's, and whole records of the files this program reads
  // (lesson, clss, room, teacher, common): a byte moved between members, or a file cut
  // short, changes every timesheet the program is loaded into. option.prg and duty.prg are
  // the other program's own and travel unread, so any size is theirs to have.
  Shapes = {};
  Shapes[2] = {292, false};
  Shapes[3] = {1364, false};
  Shapes[4] = {1376, false};
  Shapes[5] = {7060, false};
  Shapes[6] = {2764, false};
  StrictTable = true;
  PackCache.clear();
  for (int k = 0; k < FileCount; ++k) FileNames[k] = CaselessPath(folder, kNames[k]);
}

void TBackObj::WriteSizeTable() {
  SizeTable.sizes[0] = sizeof(dersova::SizeTable);
  for (int k = 2; k <= FileCount; ++k) {
    std::error_code ec;
    const auto size = fs::file_size(FileNames[k - 1], ec);
    if (ec) {
      SizeTable.sizes[k - 1] = -1;
    } else if (size > static_cast<std::uintmax_t>(kMaxArchivedFileSize)) {
      throw IoError("Dosya yedeklenemeyecek kadar büyük: " + FileNames[k - 1].string());
    } else {
      SizeTable.sizes[k - 1] = static_cast<Integer>(size);
    }
  }
  WriteFileAtomic(FileNames[0], std::string_view(reinterpret_cast<const char*>(&SizeTable), sizeof SizeTable));
}

void TBackObj::ReadSizeTable() {
  Fd fd = OpenForReading(FileNames[0]);
  dersova::SizeTable t{};
  if (ReadSome(fd.get(), &t, sizeof t, FileNames[0]) != sizeof t)
    throw IoError("Boyut tablosu okunamadı (80 bayttan kısa): " + FileNames[0].string());
  SizeTable = t;
}

void TBackObj::CheckPackTarget(const fs::path& archive) const {
  if (FileCount < 1 || FileCount > 20) throw IoError("Yedeklenecek dosya kümesi tanımsız");
  // The archive must not take the place of a file it packs.
  for (int k = 1; k <= FileCount; ++k) {
    std::error_code ec;
    if (fs::weakly_canonical(archive, ec) == fs::weakly_canonical(FileNames[k - 1], ec) && !ec)
      throw IoError("Yedek dosyası yedeklenen dosyalardan birinin yerine yazılamaz: " + archive.string());
  }
}

void TBackObj::Pack(const fs::path& archive) {
  CheckPackTarget(archive);
  // Every file is opened before the archive is touched, so a missing one fails first.
  std::vector<Fd> files;
  for (int k = 1; k <= FileCount; ++k) files.push_back(OpenForReading(FileNames[k - 1]));

  // The archive carries the table as its first 80 bytes and the files as the table says.
  dersova::SizeTable table{};
  if (ReadSome(files[0].get(), &table, sizeof table, FileNames[0]) != sizeof table)
    throw IoError("Boyut tablosu okunamadı (80 bayttan kısa): " + FileNames[0].string());
  for (int k = 2; k <= FileCount; ++k) {
    const long long actual = SizeOf(files[k - 1].get(), FileNames[k - 1]);
    if (actual != table.sizes[k - 1])
      throw IoError("Boyut tablosu dosyayla uyuşmuyor, yedek alınmadı: " + FileNames[k - 1].string() + " (" +
                    std::to_string(actual) + " bayt, tabloda " + std::to_string(table.sizes[k - 1]) + ")");
  }
  PackFiles(archive, table, RawFds(files));
}

void TBackObj::PackMeasured(const fs::path& archive, bool allowMissing) {
  CheckPackTarget(archive);
  dersova::SizeTable table{};
  table.sizes[0] = sizeof table;
  std::vector<Fd> files;
  files.emplace_back();  // file 1 is the table itself
  for (int k = 2; k <= FileCount; ++k) {
    Fd fd(OpenRegularForReading(FileNames[k - 1]));
    if (fd.get() < 0) {
      if (!allowMissing || errno != ENOENT) throw MakeIoError("Dosya açılamadı", FileNames[k - 1].string(), errno);
      table.sizes[k - 1] = -1;
    } else {
      const long long size = SizeOf(fd.get(), FileNames[k - 1]);
      if (size > kMaxArchivedFileSize)
        throw IoError("Dosya yedeklenemeyecek kadar büyük: " + FileNames[k - 1].string());
      table.sizes[k - 1] = static_cast<Integer>(size);
    }
    files.push_back(std::move(fd));
  }
  PackFiles(archive, table, RawFds(files));
}

void TBackObj::PackFiles(const fs::path& archive, const dersova::SizeTable& table, const std::vector<int>& files) {
  SizeTable = table;
  // The cache is only speed: unreadable or damaged, it is as if empty.
  SegmentCache previous, next;
  const bool cached = !PackCache.empty();
  if (cached) {
    std::error_code ec;
    if (fs::is_regular_file(PackCache, ec)) try {
        previous = SegmentCache::Parse(ReadWholeFile(PackCache));
      } catch (const IoError&) {
      }
  }
  ContentHash packed;
  WriteFileAtomicUnnamed(
      archive,
      [&](const BlockSink& sink) {
        // Every core: the daily backup runs at each close, while the user waits.
        // The segments are the content hash's pieces: the threads that compress them hash them too.
        ParallelDeflate out([&](const void* data, size_t size) { sink(data, size); }, 0, ContentHash::kPiece,
                            cached ? &previous : nullptr, cached ? &next : nullptr,
                            [&](const Digest& digest, size_t size) { packed.AddPiece(digest, size); });
        out.Write(&table, sizeof table);
        // Each file is read once, straight into the segments being compressed.
        for (int k = 2; k <= FileCount; ++k) {
          long long left = table.sizes[k - 1];
          while (left > 0) {
            const size_t got = out.ReadInto([&](void* buffer, size_t max) {
              const size_t want = left < static_cast<long long>(max) ? static_cast<size_t>(left) : max;
              return ReadSome(files[k - 1], buffer, want, FileNames[k - 1]);
            });
            if (got == 0)
              throw IoError("Dosya yedekleme sırasında kısaldı, yedek alınmadı: " + FileNames[k - 1].string());
            left -= static_cast<long long>(got);
          }
        }
        out.Finish();
      },
      [&](const fs::path& written) {
        // Read back before it is reported done: the encoder is the program's own, and a fault
        // there must never leave a backup that cannot restore. A failing archive is deleted
        // and the old one of that name stays.
        WriteFaultPoint("packed", written);
        // Faithful, not well-shaped, is asked here: the hash compares every byte.
        TBackObj plain = *this;
        plain.Shapes = {};
        plain.StrictTable = false;
        ArchiveCheck back;
        try {
          back = VerifyArchive(plain, written);
        } catch (const IoError& e) {
          // The new file has no name of its own yet: the message names the archive asked for.
          std::string text = e.what();
          for (size_t at = 0; (at = text.find(written.string(), at)) != std::string::npos; at += archive.string().size())
            text.replace(at, written.string().size(), archive.string());
          if (dynamic_cast<const ArchiveError*>(&e)) throw ArchiveError(text, archive.string(), e.SystemError());
          throw IoError(text, archive.string(), e.SystemError());
        }
        if (back.Hash != packed.Final())
          throw ArchiveError("Yazılan yedek geri okunduğunda yedeklenen verilerle aynı çıkmadı; yedek silindi, "
                             "eski yedek korundu: " + archive.string());
      });
  if (cached) try {
      std::error_code ec;
      CreateFolders(PackCache.parent_path(), ec);
      WriteFileAtomic(PackCache, next.Serialize());
      PruneCaches(PackCache.parent_path(), 8);
    } catch (const IoError&) {
    }
}

namespace {

// An archive opened for reading, its size table read and checked against the set.
struct OpenedArchive {
  Fd fd;
  std::unique_ptr<InflateReader> reader;
  dersova::SizeTable table{};
};

OpenedArchive OpenArchive(const TBackObj& set, const fs::path& archive) {
  if (set.FileCount < 1 || set.FileCount > 20) throw IoError("Açılacak dosya kümesi tanımsız");
  OpenedArchive a;
  a.fd = OpenForReading(archive);
  const long long archiveSize = SizeOf(a.fd.get(), archive);
  a.reader = std::make_unique<InflateReader>(a.fd.get(), archive);
  InflateReader& reader = *a.reader;
  dersova::SizeTable& table = a.table;
  reader.Read(&table, sizeof table);
  // Sizes are checked before anything is written, so a forged table costs nothing.
  long long total = sizeof table;
  for (int k = 2; k <= set.FileCount; ++k) {
    const long long s = table.sizes[k - 1];
    if (s < -1 || s > kMaxArchivedFileSize)
      reader.Fail("boyut tablosunda olamayacak bir değer var: " + std::to_string(s));
    if (s > 0) total += s;
  }
  if (total > archiveSize * kMaxInflateRatio + 1024)
    reader.Fail("boyut tablosu dosyanın taşıyabileceğinden fazla veri gösteriyor");

  // Every size must be whole records of its file's kind, so that no byte of one file can
  // have moved into the next; the table's own entry is fixed. The entries above the set's
  // files are never read: writing a table keeps what they held before, so a sound archive
  // (the companion program's, an older term backup) may carry anything there.
  if (set.StrictTable && table.sizes[0] != static_cast<Integer>(sizeof table))
    reader.Fail("boyut tablosunun ilk değeri 80 değil: " + std::to_string(table.sizes[0]));
  for (int k = 2; k <= set.FileCount; ++k) {
    const TBackObj::FileShape& shape = set.Shapes[k - 1];
    const long long s = table.sizes[k - 1];
    if (shape.recordSize <= 0 || s <= 0) continue;
    const bool whole = shape.single ? s == shape.recordSize : s % shape.recordSize == 0;
    if (!whole)
      reader.Fail(set.FileNames[k - 1].filename().string() + " için tablodaki boyut (" + std::to_string(s) +
                  " bayt) bu dosyanın tam kayıtlarına uymuyor");
  }
  return a;
}

// File k's content from the stream, in the pieces the format reads it in.
void ReadMember(InflateReader& reader, long long s, std::vector<char>& piece,
                const std::function<void(const char*, size_t)>& take) {
  const long long count = s <= 0 ? 0 : s / kUnpackPiece + (s % kUnpackPiece > 0 ? 1 : 0);
  for (long long c = 1; c <= count; ++c) {
    const size_t n = c < count ? kUnpackPiece : static_cast<size_t>(s - (count - 1) * kUnpackPiece);
    reader.Read(piece.data(), n);
    take(piece.data(), n);
  }
}

}  // namespace

ArchiveCheck VerifyArchive(const TBackObj& set, const fs::path& archive, const MemberObserver& observe) {
  OpenedArchive a = OpenArchive(set, archive);
  ContentHash hash;
  ArchiveCheck out;
  out.Table = a.table;
  hash.Add(&a.table, sizeof a.table);
  if (observe) observe(1, reinterpret_cast<const char*>(&a.table), sizeof a.table);
  std::vector<char> piece(kUnpackPiece);
  for (int k = 2; k <= set.FileCount; ++k)
    ReadMember(*a.reader, a.table.sizes[k - 1], piece, [&](const char* data, size_t n) {
      hash.Add(data, n);
      out.Bytes += static_cast<long long>(n);
      if (observe) observe(k, data, n);
    });
  a.reader->ExpectEnd();
  out.Bytes += static_cast<long long>(sizeof a.table);
  out.Hash = hash.Final();
  return out;
}

void TBackObj::Unpack(const fs::path& archive, const std::function<void(TermCommit&)>& beforeCommit) {
  if (FileCount < 1 || FileCount > 20) throw IoError("Geri yüklenecek dosya kümesi tanımsız");
  OpenedArchive a = OpenArchive(*this, archive);
  const dersova::SizeTable& table = a.table;

  // The new files go to temporary files first; the commit puts them all in place only
  // when the whole stream was read and checked, and then all or none.
  TermCommit commit(FileNames[0].parent_path());
  commit.Add(FileNames[0], std::string_view(reinterpret_cast<const char*>(&table), sizeof table));
  std::vector<char> piece(kUnpackPiece);
  for (int k = 2; k <= FileCount; ++k)
    commit.Add(FileNames[k - 1], [&](const BlockSink& sink) {
      ReadMember(*a.reader, table.sizes[k - 1], piece, [&](const char* data, size_t n) { sink(data, n); });
    });
  a.reader->ExpectEnd();
  if (beforeCommit) beforeCommit(commit);
  commit.Commit();
  SizeTable = table;
}

bool ReadArchiveSizeTable(const fs::path& archive, dersova::SizeTable& table) {
  std::ifstream in(archive, std::ios::binary);
  std::string head(65536, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  zs.next_in = reinterpret_cast<Bytef*>(head.data());
  zs.avail_in = static_cast<uInt>(head.size());
  zs.next_out = reinterpret_cast<Bytef*>(&table);
  zs.avail_out = sizeof table;
  int rc = Z_OK;
  while (zs.avail_out > 0 && rc == Z_OK) rc = inflate(&zs, Z_NO_FLUSH);
  const bool full = zs.avail_out == 0;
  inflateEnd(&zs);
  return full;
}

}  // namespace dersova
