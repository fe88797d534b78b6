/*
 * Encodes change-history records into a framed, zlib-compressed format, reads them back, plans how
 * new records join a size-limited file, and diffs the hour-count bytes of teacher records. A
 * record body holds varints, little-endian 64-bit integers and length-prefixed text in a fixed
 * field order. The body is deflated and framed by a 12-byte head: magic, compressed length and
 * CRC-32 of the compressed bytes. The file is the header followed by such frames. ReadHistoryFile
 * decodes every frame; HistoryValidSize only walks the heads. PlanHistoryWrite uses the latter to
 * choose append, rewrite or trimming, and AddHistoryToCommit turns that plan into a commit step.
 */
#include "store/History.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <pwd.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <map>
#include <tuple>

#include "store/FileIo.h"
#include "store/Records.h"
#include "store/TermCommit.h"
#include "store/TermStore.h"

namespace dersova {

namespace {

constexpr char kHeader[] = "DERSOVA-GECMIS 1";  // 16 bytes, no terminator written
// The terminating NUL is excluded, so header writes and comparisons cover only the 16 visible
// bytes.
constexpr size_t kHeaderSize = sizeof kHeader - 1;
constexpr uint32_t kRecordMagic = 0x31435247;  // "GRC1"
constexpr size_t kRecordHead = 12;             // magic, length, CRC-32
// A record's compressed body is never near this; a larger length is damage.
constexpr uint32_t kMaxBody = 256u * 1024 * 1024;

void PutU32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutI64(std::string& s, long long v) {
  const auto u = static_cast<unsigned long long>(v);
  for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}
// Seven bits per byte, lowest first, with the high bit set on every byte but the last; for example
// 300 is written as 0xAC 0x02.
void PutVar(std::string& s, uint32_t v) {
  while (v >= 0x80) {
    s.push_back(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  s.push_back(static_cast<char>(v));
}
// A varint byte count followed by the raw bytes, with no terminator; BodyReader::Text reads this
// back.
void PutText(std::string& s, std::string_view t) {
  PutVar(s, static_cast<uint32_t>(t.size()));
  s.append(t);
}

// Little-endian, the same byte order PutU32 writes.
uint32_t GetU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Reads the uncompressed body; false on any inconsistency.
class BodyReader {
 public:
  explicit BodyReader(std::string_view b) : p_(reinterpret_cast<const unsigned char*>(b.data())), end_(p_ + b.size()) {}
  // Reads at most five bytes (shifts 0 to 28). It fails when the input ends first or when the
  // fifth byte still has its continuation bit set.
  bool Var(uint32_t& v) {
    v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      if (p_ >= end_) return false;
      const unsigned char c = *p_++;
      v |= uint32_t(c & 0x7F) << shift;
      if (!(c & 0x80)) return true;
    }
    return false;
  }
  bool I64(long long& v) {
    if (end_ - p_ < 8) return false;
    unsigned long long u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<unsigned long long>(p_[i]) << (8 * i);
    p_ += 8;
    v = static_cast<long long>(u);
    return true;
  }
  bool Byte1(int& v) {
    if (p_ >= end_) return false;
    v = *p_++;
    return true;
  }
  bool Text(std::string& t) {
    uint32_t n = 0;
    // The remaining length is checked before copying, so a length larger than the body fails
    // instead of reading past its end.
    if (!Var(n) || static_cast<size_t>(end_ - p_) < n) return false;
    t.assign(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return true;
  }
  // DecodeBody requires this after the last field, so trailing bytes reject the whole record.
  bool AtEnd() const { return p_ == end_; }

 private:
  const unsigned char* p_;
  const unsigned char* end_;
};

// The field order must match EncodeHistoryRecord exactly. Any short read or leftover byte makes
// the record count as damaged.
bool DecodeBody(std::string_view body, HistoryRecord& r) {
  BodyReader in(body);
  uint32_t zone = 0, teachers = 0;
  if (!in.I64(r.time) || !in.Var(zone) || !in.Text(r.user) || !in.Text(r.machine) || !in.Text(r.source) ||
      !in.Var(teachers))
    return false;
  // The offset was written as the uint32 of a possibly negative int, so this cast restores the
  // sign; -18000 travels as a five-byte varint and comes back as -18000.
  r.zoneOffset = static_cast<int32_t>(zone);
  for (uint32_t i = 0; i < teachers; ++i) {
    HistoryTeacher t;
    uint32_t no = 0, cells = 0;
    if (!in.Var(no) || !in.Text(t.Name) || !in.Var(cells)) return false;
    t.No = static_cast<int>(no);
    int day = 0;
    for (uint32_t k = 0; k < cells; ++k) {
      uint32_t step = 0;
      HistoryCell c;
      if (!in.Var(step) || !in.Byte1(c.hour) || !in.Byte1(c.def) || !in.Byte1(c.oldCount) || !in.Byte1(c.newCount))
        return false;
      // Days are stored as steps from the previous cell, so the running sum rebuilds them; steps
      // 3, 0, 2 give days 3, 3 and 5.
      day += static_cast<int>(step);
      c.day = day;
      t.cells.push_back(c);
    }
    r.teachers.push_back(std::move(t));
  }
  return in.AtEnd();
}

// Inflates the whole stream in 64 KiB chunks. ok is set only when the stream reached its end and
// every input byte was consumed, so a truncated stream or bytes after the end fail.
std::string Inflate(std::string_view z, bool& ok) {
  std::string out;
  ok = false;
  z_stream s{};
  if (inflateInit(&s) != Z_OK) return out;
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data()));
  s.avail_in = static_cast<uInt>(z.size());
  char buf[65536];
  int rc = Z_OK;
  // inflate returns Z_OK while it makes progress; Z_STREAM_END, a data error or Z_BUF_ERROR (no
  // progress possible) ends the loop.
  while (rc == Z_OK) {
    s.next_out = reinterpret_cast<Bytef*>(buf);
    s.avail_out = sizeof buf;
    rc = inflate(&s, Z_NO_FLUSH);
    out.append(buf, sizeof buf - s.avail_out);
    // Stops once the output passes 1 GiB; ok then stays false unless the stream had ended in that
    // same call.
    if (out.size() > 1024u * 1024 * 1024) break;
  }
  ok = rc == Z_STREAM_END && s.avail_in == 0;
  inflateEnd(&s);
  return out;
}

std::string UserName() {
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) return pw->pw_name;
  // Falls back to the numeric uid when there is no passwd entry for it.
  return std::to_string(::getuid());
}

std::string MachineName() {
  char host[256] = {};
  // The buffer is zeroed and one byte is held back, so a truncated name still ends in a NUL.
  if (::gethostname(host, sizeof host - 1) != 0) return "?";
  return host;
}

// Byte offsets inside TeacherType; the diff functions index raw record bytes with them instead of
// going through fields.
constexpr size_t kDayOffset = offsetof(TeacherType, Dy);
constexpr size_t kDaysEnd = kDayOffset + sizeof(DayEntry) * kTermDays;
constexpr size_t kHoursOffset = offsetof(DayEntry, Hours);

}  // namespace

// Stamps the record with the current time and the local UTC offset from localtime_r's tm_gmtoff.
// Teachers with no cells are dropped, so a record may end up with no teachers.
HistoryRecord MakeHistoryRecord(std::string source, std::vector<HistoryTeacher> teachers) {
  HistoryRecord r;
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  r.time = static_cast<long long>(now);
  r.zoneOffset = static_cast<int>(tm.tm_gmtoff);
  r.user = UserName();
  r.machine = MachineName();
  r.source = std::move(source);
  for (auto& t : teachers)
    if (!t.cells.empty()) r.teachers.push_back(std::move(t));
  return r;
}

std::string HistoryTimeText(const HistoryRecord& r) {
  // The stored offset is added and the result is formatted as UTC. The text therefore shows the
  // wall clock of where the record was made, whatever the reader's zone; time 0 with offset 10800
  // gives 1970-01-01T03:00:00+03:00.
  const std::time_t local = static_cast<std::time_t>(r.time + r.zoneOffset);
  std::tm tm{};
  ::gmtime_r(&local, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  const int off = r.zoneOffset < 0 ? -r.zoneOffset : r.zoneOffset;
  char zone[16];
  // Hours and minutes come from the absolute offset; 19800 seconds gives +05:30.
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", r.zoneOffset < 0 ? '-' : '+', off / 3600, off % 3600 / 60);
  return std::string(buf) + zone;
}

std::string HistoryFileHeader() { return std::string(kHeader, kHeaderSize); }

std::string EncodeHistoryRecord(const HistoryRecord& r) {
  std::string body;
  PutI64(body, r.time);
  // A negative offset becomes a large uint32 and takes five varint bytes; DecodeBody casts it
  // back.
  PutVar(body, static_cast<uint32_t>(r.zoneOffset));
  PutText(body, r.user);
  PutText(body, r.machine);
  PutText(body, r.source);
  PutVar(body, static_cast<uint32_t>(r.teachers.size()));
  for (const auto& t : r.teachers) {
    PutVar(body, static_cast<uint32_t>(t.No));
    PutText(body, t.Name);
    PutVar(body, static_cast<uint32_t>(t.cells.size()));
    // Days are written as steps from the cell before, so the cells go in day order (as the
    // watch and the diffs make them; anything else is put in order first).
    auto before = [](const HistoryCell& x, const HistoryCell& y) {
      return std::tie(x.day, x.hour, x.def) < std::tie(y.day, y.hour, y.def);
    };
    std::vector<HistoryCell> sorted;
    const std::vector<HistoryCell>* cells = &t.cells;
    // The cells are copied and sorted only when they are out of order. Without sorting, a day step
    // could be negative and wrap as a uint32.
    if (!std::is_sorted(t.cells.begin(), t.cells.end(), before)) {
      sorted = t.cells;
      // stable_sort keeps cells with equal day, hour and definition in their given order.
      std::stable_sort(sorted.begin(), sorted.end(), before);
      cells = &sorted;
    }
    int day = 0;
    for (const auto& c : *cells) {
      PutVar(body, static_cast<uint32_t>(c.day - day));
      day = c.day;
      // Hour, definition and both counts are written as one byte each, so DecodeBody reads them
      // back as values from 0 to 255.
      body.push_back(static_cast<char>(c.hour));
      body.push_back(static_cast<char>(c.def));
      body.push_back(static_cast<char>(c.oldCount));
      body.push_back(static_cast<char>(c.newCount));
    }
  }
  // compressBound gives the worst-case size; the buffer is shrunk to the real size after compress2
  // at level 6.
  uLongf zsize = compressBound(static_cast<uLong>(body.size()));
  std::string z(zsize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(z.data()), &zsize, reinterpret_cast<const Bytef*>(body.data()),
                static_cast<uLong>(body.size()), 6) != Z_OK)
    throw IoError("Değişiklik geçmişi kaydı sıkıştırılamadı");
  z.resize(zsize);
  std::string out;
  PutU32(out, kRecordMagic);
  PutU32(out, static_cast<uint32_t>(z.size()));
  // The CRC covers only the compressed bytes, not the head, so the readers check it against the
  // body alone.
  PutU32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(z.data()), static_cast<uInt>(z.size()))));
  out += z;
  return out;
}

// A missing file gives an empty HistoryFile with both sizes 0. Any other open or read failure
// throws, and the descriptor is closed before the rethrow.
HistoryFile ReadHistoryFile(const fs::path& path) {
  HistoryFile h;
  const int fd = OpenRegularForReading(path);
  if (fd < 0) {
    if (errno == ENOENT) return h;
    throw MakeIoError("Değişiklik geçmişi açılamadı", path.string(), errno);
  }
  std::string bytes;
  try {
    char buf[1 << 16];
    for (;;) {
      const size_t n = ReadSome(fd, buf, sizeof buf, path);
      if (n == 0) break;
      bytes.append(buf, n);
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  h.fileSize = static_cast<long long>(bytes.size());
  // A wrong or short header leaves validSize at 0 while fileSize is the full size, so the whole
  // file counts as a damaged tail.
  if (bytes.size() < kHeaderSize || bytes.compare(0, kHeaderSize, kHeader, kHeaderSize) != 0) return h;
  size_t at = kHeaderSize;
  h.validSize = static_cast<long long>(at);
  const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
  // Stops at the first frame that fails any check; it and everything after it stay outside
  // validSize.
  while (bytes.size() - at >= kRecordHead) {
    const uint32_t magic = GetU32(u + at), len = GetU32(u + at + 4), crc = GetU32(u + at + 8);
    // Only subtracts after the loop condition has ensured that at least a head's bytes remain, so
    // the length check cannot wrap.
    if (magic != kRecordMagic || len > kMaxBody || bytes.size() - at - kRecordHead < len) break;
    const std::string_view z(bytes.data() + at + kRecordHead, len);
    if (crc32(0, reinterpret_cast<const Bytef*>(z.data()), static_cast<uInt>(z.size())) != crc) break;
    bool ok = false;
    const std::string body = Inflate(z, ok);
    HistoryRecord r;
    if (!ok || !DecodeBody(body, r)) break;
    at += kRecordHead + len;
    h.records.push_back(std::move(r));
    // ends keeps record boundaries so that PlanHistoryWrite can cut the file between whole
    // records.
    h.ends.push_back(static_cast<long long>(at));
    h.validSize = static_cast<long long>(at);
  }
  return h;
}

// Walks the frame heads with positional reads and checks only the last frame's CRC; a mismatch
// there returns that frame's start. Example: 16-byte header, then frames of 12+100 and 12+50 bytes
// give 190, or 128 if the second CRC is wrong.
long long HistoryValidSize(const fs::path& path) {
  const int fd = OpenRegularForReading(path);
  if (fd < 0) {
    if (errno == ENOENT) return 0;
    throw MakeIoError("Değişiklik geçmişi açılamadı", path.string(), errno);
  }
  // Closes the descriptor on every return and on every throw below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw MakeIoError("Değişiklik geçmişi okunamadı", path.string(), errno);
  const long long size = st.st_size;
  char head[kHeaderSize];
  // A file shorter than the header or with a different header counts as having no whole part.
  if (size < static_cast<long long>(kHeaderSize) || ReadSome(fd, head, kHeaderSize, path, 0) != kHeaderSize ||
      std::memcmp(head, kHeader, kHeaderSize) != 0)
    return 0;
  long long at = kHeaderSize, last = -1;
  uint32_t lastLen = 0, lastCrc = 0;
  unsigned char rh[kRecordHead];
  while (size - at >= static_cast<long long>(kRecordHead)) {
    if (ReadSome(fd, rh, kRecordHead, path, at) != kRecordHead) break;
    const uint32_t magic = GetU32(rh), len = GetU32(rh + 4);
    if (magic != kRecordMagic || len > kMaxBody || size - at - static_cast<long long>(kRecordHead) < len) break;
    last = at;
    lastLen = len;
    lastCrc = GetU32(rh + 8);
    at += static_cast<long long>(kRecordHead) + len;
  }
  if (last >= 0) {
    std::string z(lastLen, '\0');
    if (ReadSome(fd, z.data(), lastLen, path, last + static_cast<long long>(kRecordHead)) != lastLen ||
        crc32(0, reinterpret_cast<const Bytef*>(z.data()), static_cast<uInt>(z.size())) != lastCrc)
      return last;
  }
  return at;
}

HistoryWrite PlanHistoryWrite(const fs::path& path, const std::vector<HistoryRecord>& add, long long limit) {
  HistoryWrite w;
  std::string fresh;
  for (const auto& r : add) fresh += EncodeHistoryRecord(r);
  struct stat st {};
  // lstat failing, as for a missing file, starts a new file: the header followed by the new
  // records.
  if (::lstat(path.c_str(), &st) != 0) {
    w.bytes = HistoryFileHeader() + fresh;
    return w;
  }
  // Only the record heads are walked (and the last record's checksum checked): a commit
  // never leaves a torn append, so only damage from outside could, and it ends the whole part.
  const long long validSize = HistoryValidSize(path);
  // Bytes beyond the whole part, including all of a file with the wrong header, mark the file as
  // damaged.
  w.damaged = static_cast<long long>(st.st_size) > validSize;
  if (validSize == 0) {  // another kind of file, or nothing of it readable
    w.rewrite = true;
    w.bytes = HistoryFileHeader() + fresh;
    return w;
  }
  // Appending fits under the limit; the planned size is the whole part plus the new records.
  if (validSize + static_cast<long long>(fresh.size()) <= limit) {
    if (!w.damaged) {
      w.baseSize = validSize;
      w.bytes = std::move(fresh);
      return w;
    }
    // The damaged file is kept aside, perhaps as a second name of the same file: the whole
    // part goes into a new file instead of cutting this one.
    w.rewrite = true;
    // Reads the whole file, keeps only its whole part and adds the new records, so the damaged
    // bytes go only to the kept-aside copy.
    w.bytes = ReadWholeFile(path).substr(0, static_cast<size_t>(validSize)) + fresh;
    return w;
  }
  // Dropping the oldest records: keep the newest ones that fit into half the limit.
  const HistoryFile h = ReadHistoryFile(path);
  const std::string all = ReadWholeFile(path);
  long long keepFrom = h.validSize;
  // The newest records may take half the limit, less the new records and the header; a 64 MiB
  // limit leaves 32 MiB minus those.
  const long long budget = limit / 2 - static_cast<long long>(fresh.size()) - static_cast<long long>(kHeaderSize);
  // Walks records newest first and moves keepFrom back while the span from a record's start to
  // validSize fits the budget. With ends 116, 316 and 416 and a budget of 300, keepFrom becomes
  // 116. If not even the newest record fits, only the new records remain.
  for (size_t i = h.ends.size(); i-- > 0;) {
    const long long start = i == 0 ? static_cast<long long>(kHeaderSize) : h.ends[i - 1];
    if (h.validSize - start > budget) break;
    keepFrom = start;
  }
  w.rewrite = true;
  w.bytes = HistoryFileHeader() + all.substr(static_cast<size_t>(keepFrom), static_cast<size_t>(h.validSize - keepFrom)) +
            fresh;
  return w;
}

// Rows hold pointers into records and its teachers, so records must outlive them and must not be
// reallocated. Rows come out oldest first, and within a record in teacher order.
std::vector<HistoryRow> QueryHistory(const std::vector<HistoryRecord>& records, int teacher, int firstDay,
                                     int lastDay, long long since) {
  std::vector<HistoryRow> rows;
  for (const auto& r : records) {
    if (r.time < since) continue;
    for (const auto& t : r.teachers) {
      if (teacher != 0 && t.No != teacher) continue;
      HistoryRow row{&r, &t, {}};
      for (const auto& c : t.cells)
        if (c.day >= firstDay && c.day <= lastDay) row.cells.push_back(c);
      // A teacher with no cells in the day range gives no row.
      if (!row.cells.empty()) rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::string AddHistoryToCommit(TermCommit& commit, const fs::path& file, const std::vector<HistoryRecord>& add,
                               int today, long long limit) {
  if (add.empty()) return {};
  const HistoryWrite w = PlanHistoryWrite(file, add, limit);
  std::string note;
  if (w.damaged)
    note = "Değişiklik geçmişinin okunamayan sonu kenara alındı: " + KeepDamagedFile(file, today).string();
  if (w.rewrite)
    commit.Add(file, w.bytes);
  else
    commit.Append(file, w.baseSize, w.bytes);
  return note;
}

// Both pointers must point to whole TeacherType records. Unchanged days are skipped with one
// memcmp, then each hour's first kPayDefs bytes, one byte per definition. Every differing byte
// becomes a 1-based cell; a byte of day 3, hour 2, definition 5 gives {3, 2, 5, old, new}, with
// counts from 0 to 255.
std::vector<HistoryCell> DiffTeacherHours(const void* before, const void* after) {
  std::vector<HistoryCell> cells;
  const auto* a = static_cast<const unsigned char*>(before) + kDayOffset;
  const auto* b = static_cast<const unsigned char*>(after) + kDayOffset;
  for (int d = 0; d < kTermDays; ++d, a += sizeof(DayEntry), b += sizeof(DayEntry)) {
    if (std::memcmp(a, b, sizeof(DayEntry)) == 0) continue;
    for (int h = 0; h < kDayHours; ++h) {
      const size_t at = kHoursOffset + sizeof(HourEntry) * h;
      if (std::memcmp(a + at, b + at, kPayDefs) == 0) continue;
      for (int f = 0; f < kPayDefs; ++f)
        if (a[at + f] != b[at + f]) cells.push_back({d + 1, h + 1, f + 1, a[at + f], b[at + f]});
    }
  }
  return cells;
}

// Splits each buffer into whole records, ignores a trailing partial one, and skips numbers outside
// 1..kMaxRecords. emplace keeps the first record for a duplicate number. A teacher present on one
// side only is diffed against a zero-filled record. The map orders the result by teacher number.
std::vector<HistoryTeacher> DiffTeacherFiles(std::string_view before, std::string_view after) {
  static_assert(kDaysEnd <= sizeof(TeacherType));
  const size_t rs = sizeof(TeacherType);
  std::map<int, const char*> old, now;
  auto index = [rs](std::string_view file, std::map<int, const char*>& into) {
    for (size_t at = 0; at + rs <= file.size(); at += rs) {
      Integer no = 0;
      std::memcpy(&no, file.data() + at + offsetof(TeacherType, No), sizeof no);
      if (no >= 1 && no <= kMaxRecords) into.emplace(no, file.data() + at);
    }
  };
  index(before, old);
  index(after, now);
  static const std::string empty(rs, '\0');
  std::map<int, HistoryTeacher> out;
  auto nameOf = [](const char* rec) {
    PString<30> n;
    std::memcpy(&n, rec + offsetof(TeacherType, Name), sizeof n);
    return n.Get();
  };
  for (const auto& [no, rec] : old) {
    auto it = now.find(no);
    const char* other = it != now.end() ? it->second : empty.data();
    auto cells = DiffTeacherHours(rec, other);
    // The name comes from the after side when the teacher is still there, otherwise from the
    // before side.
    if (!cells.empty()) out[no] = {no, nameOf(it != now.end() ? other : rec), std::move(cells)};
  }
  for (const auto& [no, rec] : now) {
    if (old.count(no)) continue;
    auto cells = DiffTeacherHours(empty.data(), rec);
    if (!cells.empty()) out[no] = {no, nameOf(rec), std::move(cells)};
  }
  std::vector<HistoryTeacher> v;
  for (auto& [no, t] : out) v.push_back(std::move(t));
  return v;
}

namespace {

// A file's bytes mapped read-only; empty for a missing or empty file.
class MappedFile {
 public:
  // A missing file, a failed fstat, a zero size or a failed mmap all leave the mapping empty. The
  // descriptor is closed right away; the mapping stays valid without it.
  explicit MappedFile(const fs::path& path) {
    const int fd = OpenRegularForReading(path);
    if (fd < 0) {
      if (errno == ENOENT) return;
      throw MakeIoError("Dosya açılamadı", path.string(), errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
      void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        data_ = static_cast<const char*>(p);
        size_ = static_cast<size_t>(st.st_size);
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (data_) ::munmap(const_cast<char*>(data_), size_);
  }
  // Copies are deleted because each object unmaps in its destructor, and a copy would unmap the
  // same pages twice.
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  std::string_view View() const { return data_ ? std::string_view(data_, size_) : std::string_view(); }

 private:
  const char* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace

std::vector<HistoryTeacher> DiffTeacherFilesAt(const fs::path& before, const fs::path& after) {
  const MappedFile a(before), b(after);
  // Both mappings live until DiffTeacherFiles returns, and its results hold copied names and
  // counts, not views into the mappings.
  return DiffTeacherFiles(a.View(), b.View());
}

}  // namespace dersova
