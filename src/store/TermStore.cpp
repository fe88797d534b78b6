#include "store/TermStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

#include "store/Calendar.h"
#include "store/FileIo.h"
#include "store/OptionDefaults.h"
#include "store/TermCommit.h"

namespace dersova {

fs::path ResolveDriveRoot(const std::optional<std::string>& driveOption) {
  if (driveOption && !driveOption->empty()) return fs::path(*driveOption);
  if (const char* env = std::getenv("DERSOVA_DRIVE"); env && *env) return fs::path(env);
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home);
  return fs::current_path();
}

TIOObj::TIOObj(fs::path driveRoot)
    : DriveRoot(std::move(driveRoot)),
      DataRoot(DriveRoot / "Ordema" / "Dersova"),
      CompanionRoot(DriveRoot / "Ordema" / "Planokart"),
      GlobalFile(DriveRoot / "Ordema" / "global.prg") {}

namespace {

std::string DateStamp(int date) {
  int y;
  unsigned m, d;
  SplitDate(date, y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", y, m, d);
  return buf;
}

long long FileSize(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

std::string DamagedNote(const fs::path& path, const fs::path& aside, const std::string& done) {
  return "Hasarlı dosya bulundu: " + path.string() + ". Dosyanın bir kopyası \"" + aside.filename().string() +
         "\" adıyla saklandı; " + done;
}

template <typename T>
std::function<void(const BlockSink&)> ListWriter(const RecordList<T>& list) {
  return [&list](const BlockSink& sink) {
    // Small records are gathered so that the write calls stay few.
    constexpr size_t kChunk = 1 << 20;
    if (sizeof(T) >= kChunk / 4) {
      for (const auto& p : list) sink(p.get(), sizeof(T));
      return;
    }
    std::string buf;
    buf.reserve(kChunk);
    for (const auto& p : list) {
      buf.append(reinterpret_cast<const char*>(p.get()), sizeof(T));
      if (buf.size() >= kChunk) {
        sink(buf.data(), buf.size());
        buf.clear();
      }
    }
    if (!buf.empty()) sink(buf.data(), buf.size());
  };
}

template <typename T>
void SaveListFile(const RecordList<T>& list, const fs::path& path) {
  WriteFileAtomic(path, ListWriter(list));
}

// The ranges in which a mapped list differs from its file, when the file can be patched in
// place instead of rewritten: the list holds the file's records at their places, the file is
// the one mapped (or last saved) by this process, with no second name (a damaged file kept
// aside shares its data), and the kernel says which pages were written. Only records with a
// written page can differ; they are compared with the file. nullopt: rewrite the file.
// Bytes changed under the same name would show in another process's mapping of the file
// (a rename leaves it the old pages), so a file is patched only while no other process of the
// program can have it mapped: writers hold the data root's lock exclusively, and every list a
// process maps (a reading command may read beside the window unlocked) holds a shared flock on
// its file (ReaderHold); the writer patches only when it can make its own lock on the file
// exclusive at once (held in *hold until the commit is done), else it rewrites the file as ever.
template <typename T>
std::optional<std::vector<TermCommit::Range>> ChangedRanges(const RecordList<T>& list, const fs::path& path,
                                                            std::shared_ptr<void>* hold) {
  const RecordMapping* m = list.FileMapping();
  if (!m || !list.InFileOrder()) return std::nullopt;
  std::error_code ec;
  const auto stamp = StampOf(path);
  if (!stamp || *stamp != m->stamp || stamp->links != 1 || !fs::is_regular_file(fs::symlink_status(path, ec)))
    return std::nullopt;
  if (m->holdFd >= 0) {
    // The list's own shared lock made exclusive for the patch, shared again after it. A
    // refused conversion may have let the shared lock go: it is taken again.
    const int fd = m->holdFd;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::flock(fd, LOCK_SH | LOCK_NB);
      return std::nullopt;
    }
    *hold = std::shared_ptr<void>(new int(fd), [](int* p) {
      ::flock(*p, LOCK_SH);
      delete p;
    });
  } else {
    // Opened for writing: on a network share an exclusive flock needs it.
    const int lockFd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (lockFd < 0) return std::nullopt;
    *hold = std::shared_ptr<void>(new int(lockFd), [](int* p) {
      ::close(*p);
      delete p;
    });
    struct stat st {};
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0 || ::fstat(lockFd, &st) != 0 ||
        static_cast<unsigned long long>(st.st_ino) != m->stamp.ino)
      return std::nullopt;
  }
  const auto written = WrittenPages(m->base, m->Length());
  if (!written) return std::nullopt;
  const size_t page = PageSize(), rs = m->recordSize;
  const int fd = OpenRegularForReading(path);
  if (fd < 0) return std::nullopt;
  std::vector<TermCommit::Range> ranges;
  size_t patched = 0;
  std::string file(rs, '\0');
  try {
    for (size_t i = 0; i < m->count; ++i) {
      const size_t first = i * rs / page, last = ((i + 1) * rs - 1) / page;
      bool touched = false;
      for (size_t p = first; p <= last && !touched; ++p) touched = (*written)[p];
      if (!touched) continue;
      if (ReadSome(fd, file.data(), rs, path, static_cast<long long>(i * rs)) != rs) {
        ::close(fd);
        return std::nullopt;
      }
      const char* mem = m->base + i * rs;
      if (std::memcmp(mem, file.data(), rs) == 0) continue;  // written with the same bytes
      // Runs of differing bytes, joined across short equal gaps so the ranges stay few.
      constexpr size_t kJoin = 64;
      for (size_t at = 0; at < rs;) {
        if (at % kJoin == 0 && rs - at >= kJoin && std::memcmp(mem + at, file.data() + at, kJoin) == 0) {
          at += kJoin;
          continue;
        }
        if (mem[at] == file[at]) {
          ++at;
          continue;
        }
        size_t end = at + 1, same = 0;
        for (size_t k = end; k < rs && same < kJoin; ++k) {
          if (mem[k] == file[k]) {
            ++same;
          } else {
            same = 0;
            end = k + 1;
          }
        }
        ranges.push_back({static_cast<long long>(i * rs + at), file.substr(at, end - at), std::string(mem + at, end - at)});
        patched += end - at;
        at = end;
      }
      // Much of the file changed: the patch writes its bytes three times (old and new into the
      // patch, new into the file) and holds them in memory; a rewrite is then cheaper.
      if (patched > m->Length() / 8) {
        ::close(fd);
        return std::nullopt;
      }
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return ranges;
}

// Puts a list file into the commit: its changed ranges in place when it can be patched
// (none when nothing changed), else the whole file.
template <typename T>
void AddList(TermCommit& commit, const RecordList<T>& list, const fs::path& path, bool whole,
             std::vector<std::shared_ptr<void>>& holds) {
  holds.emplace_back();
  if (!whole)
    if (const auto ranges = ChangedRanges(list, path, &holds.back())) {
      if (!ranges->empty()) commit.Patch(path, list.FileMapping()->stamp, *ranges);
      return;
    }
  commit.Add(path, ListWriter(list));
}

// Reads the first record of a single-record file. Returns the file's size (-1 when
// missing); the record is taken only when the file holds at least one whole record.
long long LoadFirstRecord(const fs::path& path, void* record, size_t size) {
  bool got = false;
  std::string buf(size, '\0');
  if (!ReadRecords(
          path, size, [&]() -> void* { return buf.data(); },
          [&]() {
            if (!got) std::memcpy(record, buf.data(), size);
            got = true;
          }))
    return -1;
  const long long fileSize = FileSize(path);
  return got ? std::max<long long>(fileSize, static_cast<long long>(size)) : std::max<long long>(fileSize, 0);
}

// The bytes SaveOptions/SaveGlobal write: the record over the file's first bytes, the
// rest of the file kept.
std::string FirstRecordBytes(const fs::path& path, const void* record, size_t size, bool* same = nullptr) {
  std::string old = ReadWholeFile(path);
  if (same) *same = old.size() >= size && std::memcmp(old.data(), record, size) == 0;
  if (old.size() < size) old.resize(size);
  std::memcpy(old.data(), record, size);
  return old;
}

// A single-record file goes into the commit only when its record changed (or for a whole save).
void AddFirstRecord(TermCommit& commit, const fs::path& path, const void* record, size_t size, bool whole) {
  bool same = false;
  std::string bytes = FirstRecordBytes(path, record, size, &same);
  if (whole || !same) commit.Add(path, bytes);
}

bool ValidEduYear(int year) { return InTermYearRange(year); }

// What a reading command says about a damaged file it leaves as it is.
std::string ReportedDamage(const fs::path& path, const std::string& what) {
  return "Hasarlı dosya bulundu: " + path.string() + " (" + what +
         "). Dosya değiştirilmedi; program penceresi açıldığında bir kopyası kenara alınıp onarılır.";
}

// The school years whose folders hold data: a term list that was lost is rebuilt from them.
std::vector<int> YearFoldersWithData(const fs::path& dataRoot) {
  std::vector<int> years;
  std::error_code ec;
  for (fs::directory_iterator it(dataRoot, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != 4 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const int year = std::stoi(name);
    std::error_code fec;
    if (ValidEduYear(year) && it->is_directory(fec) &&
        (FileSize(it->path() / "option.fr2") > 0 || FileSize(it->path() / "teacher.fr2") > 0))
      years.push_back(year);
  }
  std::sort(years.begin(), years.end());
  return years;
}

}  // namespace

// Reads a list file. A missing one is created empty (ReadOnly: an empty list); one with
// more records than a list holds is refused before it is read; a trailing partial record
// is damage: the whole file is kept aside and written back with its complete records
// (ReadOnly: reported, the file left as it is). Without records (ReadOnly only) the file is
// checked as above and the list left empty.
namespace {

// A shared flock on a list file the process maps, for as long as the list holds the mapping:
// another process (or another TIOObj of this one) then rewrites the file instead of patching
// it under the mapping. A lock held elsewhere longer than a save takes (not the program's) is
// not waited for beyond a few seconds: the file is then read unlocked, as readers beside the
// window always could. A writer opens it for writing, so that it can make the lock exclusive
// for its own patch (on a network share an exclusive flock needs that).
// Returns the holder (empty when the file cannot be opened or locked), its descriptor and inode.
std::shared_ptr<void> ReaderHold(const fs::path& path, bool writer, int* heldFd, unsigned long long* ino) {
  const int fd = writer ? ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW) : OpenRegularForReading(path);
  if (fd < 0) return {};
  *heldFd = fd;
  std::shared_ptr<void> hold(new int(fd), [](int* p) {
    ::close(*p);
    delete p;
  });
  for (int tries = 0; ::flock(fd, LOCK_SH | LOCK_NB) != 0; ++tries) {
    if (errno != EWOULDBLOCK || tries >= 500) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  *ino = static_cast<unsigned long long>(st.st_ino);
  return hold;
}

}  // namespace

template <typename T>
void TIOObj::LoadListFile(RecordList<T>& list, const fs::path& path, bool records) {
  list.Clear();
  const long long size = FileSize(path);
  if (size > static_cast<long long>(kMaxRecords) * static_cast<long long>(sizeof(T)))
    throw IoError("Dosyada " + std::to_string(kMaxRecords) + " kayıttan fazlası var, okunmadı: " + path.string() +
                  " (" + std::to_string(size / static_cast<long long>(sizeof(T))) + " kayıt)");
  bool opened;
  if (!records) {
    opened = size >= 0;
  } else if (MapsRecords()) {
    RecordMapping mapping;
    unsigned long long heldIno = 0;
    int heldFd = -1;
    std::shared_ptr<void> hold = ReaderHold(path, Writes(), &heldFd, &heldIno);
    opened = MapRecords(path, sizeof(T), mapping, [&](void* r) { list.AppendMapped(static_cast<T*>(r)); });
    if (opened) NoteFile(path, mapping.stamp);
    // Held on the file that was mapped (not one renamed into place in between).
    if (hold && mapping.base && mapping.stamp.ino == heldIno) {
      mapping.hold = std::move(hold);
      mapping.holdFd = heldFd;
    }
    if (mapping.base) list.KeepFileMapping(std::move(mapping));
  } else {
    typename RecordList<T>::Ptr pending;
    opened = ReadRecords(
        path, sizeof(T),
        [&]() -> void* {
          if (!pending) pending = list.TakeSpare();
          return pending.get();
        },
        [&]() { list.AppendLoaded(std::move(pending)); });
  }
  list.DropSpares();
  list.RebuildIndex();
  // The window stays open for hours: what the index read need not stay in its memory.
  if (Mode == OpenMode::Create && list.FileMapping()) ReleaseCleanPages(*list.FileMapping());
  if (!opened) {
    if (Writes()) {
      WriteFileAtomic(path, std::string_view());  // a missing list file is created empty
      NoteFile(path, StampOf(path));
    }
    return;
  }
  if (size >= 0 && size % static_cast<long long>(sizeof(T)) != 0) {
    if (!Writes()) {
      NoteDamage(path, ReportedDamage(path, "sonunda yarım kayıt var, yalnızca " +
                                                std::to_string(size / static_cast<long long>(sizeof(T))) +
                                                " tam kayıt okundu"));
      return;
    }
    const fs::path aside = KeepDamagedFile(path, loadDay_);
    SaveListFile(list, path);
    NoteDamage(path, DamagedNote(path, aside,
                                 "sonundaki yarım kayıt atıldı, " + std::to_string(list.Count()) +
                                     " tam kayıt korundu."));
  }
}

// option.fr2 and global.prg: returns what LoadFirstRecord does; below the record's size the
// record takes its defaults. A missing file is a first start; an empty or short one is
// damage: kept aside and reported (ReadOnly: only reported).
long long TIOObj::LoadSingleRecord(const fs::path& path, void* record, size_t size, const char* whatIsLost) {
  const std::optional<FileStamp> before = StampOf(path);
  const long long got = LoadFirstRecord(path, record, size);
  // Changed while it was read: never taken for what was read.
  NoteFile(path, before == StampOf(path) ? before : std::nullopt);
  if (got >= 0 && got < static_cast<long long>(size)) {
    const std::string what = got == 0 ? "boş" : "kısa: " + std::to_string(got) + " bayt";
    if (Writes())
      NoteDamage(path, DamagedNote(path, KeepDamagedFile(path, loadDay_ ? loadDay_ : TodayDate()), whatIsLost));
    else
      NoteDamage(path, ReportedDamage(path, what));
  }
  return got;
}

void TIOObj::NoteDamage(const fs::path& path, const std::string& note) {
  LoadNotes.push_back(note);
  const std::string name = path.filename().string();
  if (std::find(damaged_.begin(), damaged_.end(), name) == damaged_.end()) damaged_.push_back(name);
}

fs::path KeepDamagedFile(const fs::path& path, int today) {
  const std::string base = path.string() + ".hasarli-" + DateStamp(today);
  for (int n = 1;; ++n) {
    const fs::path aside = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    // link() and the exclusive create never replace an existing name.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      SyncFolder(aside.parent_path());
      return aside;
    }
    if (errno == EEXIST) continue;
    const std::string bytes = ReadWholeFile(path);
    const int fd = OpenPrivateFile(aside, O_WRONLY | O_EXCL);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw MakeIoError("Hasarlı dosya kenara alınamadı", path.string(), errno);
    }
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok) {
      ::unlink(aside.c_str());
      throw MakeIoError("Hasarlı dosya kenara alınamadı", path.string(), err);
    }
    return aside;
  }
}

int TIOObj::EduYear() const {
  const ProgType* p = CurrentTerm();
  return p ? p->EduYear : 0;
}

std::string TIOObj::InstitutionCode() const {
  const ProgType* p = Progs.Find(1);
  return p ? p->Kurum_Kodu.Get() : std::string();
}

fs::path TIOObj::PreviousTermFolder() const {
  if (CurrentProgNo < 2) return TermFolder;
  return DataRoot / std::to_string(EduYear() - 1);
}

void TIOObj::OpenTerm() { OpenTerm(TodayDate()); }

bool TIOObj::HoldsTermData() const {
  std::error_code ec;
  return fs::exists(fs::symlink_status(TermListFile(), ec)) || !YearFoldersWithData(DataRoot).empty();
}

void TIOObj::RequireWholeTerm() const {
  if (loadFailed_)
    throw IoError("Dönem dosyaları tam okunamadığı için hiçbir dosya yazılmadı, dosyalar olduğu gibi bırakıldı. " +
                  loadError_);
  // A page of a mapped list lost under the process (GuardMappedPages) reads as zeros.
  if (MappedPagesLost() != lostAtLoad_)
    throw IoError(
        "Bir veri dosyası program açıkken başka bir yerden kısaltıldı ya da okunamaz oldu; bellekteki dönem eksik "
        "olduğu için hiçbir dosya yazılmadı, dosyalar olduğu gibi bırakıldı. Dönem dosyalardan yeniden okunacak.");
}

void TIOObj::RequireUndamagedTerm() const {
  RequireWholeTerm();
  if (damaged_.empty()) return;
  std::string names;
  for (const std::string& n : damaged_) names += (names.empty() ? "" : ", ") + n;
  throw IoError("Yedek alınmadı: dönemin şu dosyası hasarlı bulundu: " + names +
                ". Önceki yedekler, hasarlı verinin yedeğiyle değiştirilmesin diye korunuyor; dosyayı bir yedekten "
                "geri yükleyin ya da durumu denetleyip programı yeniden açın.");
}

void TIOObj::NoteFile(const fs::path& path, const std::optional<FileStamp>& stamp) {
  for (auto& [p, st] : seenFiles_)
    if (p == path) {
      st = stamp;
      return;
    }
  seenFiles_.emplace_back(path, stamp);
}

void TIOObj::NoteSingleWritten(const fs::path& path) {
  NoteFile(path, StampOf(path));
  if (path == GlobalFile && seenGlobal_) *seenGlobal_ = GlobalData;
  if (path == TermFile("option.fr2") && seenOptions_) *seenOptions_ = Options;
}

// After a list file was written from the list: a list still in its file's order is mapped
// over the new file, so that its pages are the file's again (unwritten) and it counts as
// unchanged; any other list is read again at the next activation.
template <typename T>
void TIOObj::NoteListWritten(RecordList<T>& list, const fs::path& path) {
  RecordMapping* m = list.FileMapping();
  const unsigned long long oldIno = m ? m->stamp.ino : 0;
  if (m && list.InFileOrder() && RemapOver(*m, path)) {
    NoteFile(path, m->stamp);
    if (m->stamp.ino != oldIno || m->holdFd < 0) {
      // A new file took the old one's place: the lock goes with the mapping to it.
      unsigned long long ino = 0;
      int fd = -1;
      std::shared_ptr<void> hold = ReaderHold(path, Writes(), &fd, &ino);
      const bool same = hold && ino == m->stamp.ino;
      m->hold = same ? std::move(hold) : nullptr;
      m->holdFd = same ? fd : -1;
    }
    return;
  }
  NoteFile(path, list.Empty() ? StampOf(path) : std::nullopt);
}

// The file itself was compared with its stamp already (seenFiles_ holds the mapping's).
template <typename T>
bool TIOObj::ListUnchanged(const RecordList<T>& list) const {
  const RecordMapping* m = list.FileMapping();
  if (!m) return list.Empty();
  if (!list.InFileOrder()) return false;
  const auto written = WrittenPages(m->base, m->Length());
  return written && std::find(written->begin(), written->end(), true) == written->end();
}

bool TIOObj::TermUnchanged() const {
  if (loadFailed_ || !seenOptions_ || !seenGlobal_ || !damaged_.empty() || !LoadNotes.empty() ||
      !PendingHistory.empty() || MappedPagesLost() != lostAtLoad_)
    return false;
  if (CurrentProgNo != seenProgNo_ || TermFolder != seenFolder_ ||
      std::memcmp(&Options, seenOptions_.get(), sizeof Options) != 0 ||
      std::memcmp(&GlobalData, seenGlobal_.get(), sizeof GlobalData) != 0)
    return false;
  for (const auto& [path, stamp] : seenFiles_)
    if (!stamp || StampOf(path) != stamp) return false;
  return ListUnchanged(Progs) && ListUnchanged(Months) && ListUnchanged(Macros) && ListUnchanged(Teachers) &&
         ListUnchanged(Holidays);
}

void TIOObj::OpenTerm(int today) {
  seenFiles_.clear();
  seenOptions_.reset();
  seenGlobal_.reset();
  lostAtLoad_ = MappedPagesLost();
  LoadNotes.clear();
  PendingHistory.clear();  // what was not saved is gone with the lists it described
  loadDay_ = today;
  loadFailed_ = true;
  loadError_ = "Okunamayan dosya: bilinmiyor";
  const char* reading = "prog.fr2";
  try {
    // The data root is made on first use; a missing or read-only drive root then
    // fails on the first file operation with the path named.
    if (Mode == OpenMode::Create) {
      CreateFolderQuietly(DriveRoot / "Ordema");
      CreateFolderQuietly(DataRoot);
    }
    LoadTermList(today);
    TermFolder = DataRoot / std::to_string(EduYear());

    if (Writes()) {
      // The data root exists by now: these only make folders of an older version private.
      CreateFolderQuietly(DriveRoot / "Ordema");
      CreateFolderQuietly(DataRoot);
      CreateFolderQuietly(TermFolder);
      CreateFolderQuietly(BackupFolder());
      CreateFolderQuietly(TempFolder());
    }

    reading = "option.fr2";
    LoadOptions();
    reading = "global.prg";
    LoadGlobal();
    reading = "month.fr2";
    LoadListFile(Months, TermFile("month.fr2"));
    reading = "macro.fr2";
    LoadListFile(Macros, TermFile("macro.fr2"));
    reading = "teacher.fr2";
    LoadListFile(Teachers, TermFile("teacher.fr2"), Writes() || TeacherRecordsWanted);
    reading = "holiday.fr2";
    LoadListFile(Holidays, TermFile("holiday.fr2"));
    TermBaseDate = TermBaseDateOf(EduYear());
  } catch (const std::bad_alloc&) {
    loadError_ = std::string("Okunamayan dosya: ") + reading + " (bellek yetersiz)";
    throw IoError("Dönem yüklenemedi: " + std::string(reading) + " okunurken bellek yetmedi.");
  } catch (const std::exception& e) {
    loadError_ = std::string("Okunamayan dosya: ") + reading + " (" + e.what() + ")";
    throw;
  }
  loadFailed_ = false;
  loadError_.clear();
  seenOptions_ = std::make_unique<OptionRecord>(Options);
  seenGlobal_ = std::make_unique<GlobalRecord>(GlobalData);
  seenProgNo_ = CurrentProgNo;
  seenFolder_ = TermFolder;
}

void TIOObj::LoadTermList(int today) {
  const fs::path progFile = TermListFile();
  std::error_code ec;
  const bool present = fs::exists(fs::symlink_status(progFile, ec));
  const bool lost = !present && !YearFoldersWithData(DataRoot).empty();
  // A command never takes a folder without data (an unmounted share, a typo) for a new school.
  if (!present && !lost && Mode != OpenMode::Create)
    throw IoError("Bu klasörde Dersova verisi yok: " + progFile.string() +
                  " bulunamadı. Klasörün adını ve bağlı olduğunu denetleyin; yeni bir okulun veri klasörünü "
                  "\"dersova-cli --drive KLASÖR init\" ya da program penceresi oluşturur.");
  if (lost && !Writes())
    throw IoError(ReportedDamage(progFile, "dönem listesi yok, yıl klasörlerinde veri var"));
  LoadListFile(Progs, progFile);
  bool anyValid = false;
  for (const auto& p : Progs) anyValid = anyValid || ValidEduYear(p->EduYear);
  // A term list is never empty once the program has run: empty, or without a year that can
  // be, it is damage.
  if (present && !anyValid) {
    if (!Writes())
      throw IoError(ReportedDamage(progFile, Progs.Empty() ? "dönem listesi boş" : "geçerli yılı olan dönem yok"));
    const fs::path aside = KeepDamagedFile(progFile, today);
    Progs.Clear();
    RebuildTermList(progFile, today);
    NoteDamage(progFile, DamagedNote(progFile, aside,
                                     "dönem listesi yıl klasörlerinden yeniden oluşturuldu, " +
                                         EduYearText(Progs.Find(1) ? Progs.Find(1)->EduYear : 0) +
                                         " ile başlayan " + std::to_string(Progs.Count()) + " dönem var."));
  } else if (Progs.Empty()) {
    RebuildTermList(progFile, today);  // a first start, or a term list that was lost
    if (lost)
      NoteDamage(progFile, "Dönem listesi bulunamadı: " + progFile.string() + ". Yıl klasörlerinden yeniden "
                           "oluşturuldu; " + std::to_string(Progs.Count()) + " dönem var.");
  }

  // Exactly one term is expected to be marked; when none is, the first one is opened.
  // A term whose year cannot be (a damaged record) is never opened: no folder is made for it.
  const ProgType* chosen = nullptr;
  for (const auto& p : Progs)
    if (p->Current == 1) {
      chosen = p.get();
      break;
    }
  if (!chosen) chosen = &Progs[0];
  if (!ValidEduYear(chosen->EduYear)) {
    const int bad = chosen->EduYear;
    for (const auto& p : Progs)
      if (ValidEduYear(p->EduYear)) {
        chosen = p.get();
        break;
      }
    LoadNotes.push_back("Dönem listesinde geçersiz bir yıl var (" + std::to_string(bad) + "): " +
                        progFile.string() + ". Bunun yerine " + EduYearText(chosen->EduYear) + " dönemi açıldı.");
  }
  CurrentProgNo = chosen->No;
}

// A term for every year folder that holds data, else one for today's school year; today's
// year (or the latest before it) is opened, and term 1 takes that folder's institution code.
void TIOObj::RebuildTermList(const fs::path& progFile, int today) {
  std::vector<int> years = YearFoldersWithData(DataRoot);
  const int thisYear = SchoolYearOf(today);
  if (years.empty()) years.push_back(thisYear);
  int open = years.front();
  for (int y : years)
    if (y <= thisYear) open = y;
  OptionRecord options{};
  const bool haveCode = LoadFirstRecord(DataRoot / std::to_string(open) / "option.fr2", &options, sizeof options) >=
                        static_cast<long long>(sizeof options);
  for (int y : years) {
    ProgType term;
    NewRecord(Progs, term);
    term.EduYear = y;
    term.Current = y == open ? 1 : 0;
    if (Progs.Empty() && haveCode) term.Kurum_Kodu.Set(options.InstitutionCode.Get());
    Progs.AddRecord(term);
  }
  SaveListFile(Progs, progFile);
  LoadListFile(Progs, progFile);
}

std::vector<std::string> TIOObj::RecoverAtStart() {
  std::vector<std::string> lines;
  std::error_code ec;
  if (!fs::is_directory(DriveRoot / "Ordema", ec)) return lines;
  for (const RecoveryNote& n : RecoverCommits(DriveRoot / "Ordema")) lines.push_back(n.text);
  // The scratch folder holds working files of one run only.
  for (fs::directory_iterator it(TempFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    if (it->is_regular_file(fec) && !fs::is_symlink(it->symlink_status(fec))) fs::remove(it->path(), fec);
  }
  // So do net backup's files in the term folders.
  ec.clear();
  for (fs::directory_iterator it(DataRoot, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    if (!it->is_directory(fec) || fs::is_symlink(it->symlink_status(fec))) continue;
    for (const char* name : {kNetTempZipName, kNetTempTxtName, kNetTempSealedName}) {
      const fs::path p = it->path() / name;
      if (fs::is_regular_file(fs::symlink_status(p, fec)) && fs::remove(p, fec))
        lines.push_back("Yarıda kalmış net yedeklemenin geçici dosyası silindi: " + p.string());
    }
  }
  return lines;
}

void TIOObj::LoadOptions() {
  const fs::path path = TermFile("option.fr2");
  if (LoadSingleRecord(path, &Options, sizeof Options,
                       "ayarlar (ücret tanımları, kodlar, başlıklar) varsayılan değerlerle yeniden oluşturuldu.") <
      static_cast<long long>(sizeof Options)) {
    SetOptionDefaults(Options);
    if (Writes())
      WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(&Options), sizeof Options));
  }
}

void TIOObj::LoadGlobal() {
  if (LoadSingleRecord(GlobalFile, &GlobalData, sizeof GlobalData,
                       "genel dosya (kullanıcı şifresi) boş olarak yeniden oluşturuldu.") <
      static_cast<long long>(sizeof GlobalData)) {
    std::memset(&GlobalData, 0, sizeof GlobalData);
    if (!Writes()) return;
    CreateFolderQuietly(GlobalFile.parent_path());
    WriteFileAtomic(GlobalFile, std::string_view(reinterpret_cast<const char*>(&GlobalData), sizeof GlobalData));
  }
}

// Overwrites the first record and keeps whatever the file holds after it.
// A file that is gone at save time is an error, as the record was read from it.
void TIOObj::SaveFirstRecord(const fs::path& path, const void* record, size_t size) {
  RequireWholeTerm();
  WriteFileAtomic(path, FirstRecordBytes(path, record, size));
  NoteSingleWritten(path);
}

void TIOObj::SaveOptions() { SaveFirstRecord(TermFile("option.fr2"), &Options, sizeof Options); }
void TIOObj::SaveGlobal() { SaveFirstRecord(GlobalFile, &GlobalData, sizeof GlobalData); }
// One list file: patched in place (a commit of its own) when only some records changed,
// else written anew and renamed into place.
template <typename T>
void TIOObj::SaveList(RecordList<T>& list, const fs::path& path) {
  RequireWholeTerm();
  std::shared_ptr<void> hold;
  if (const auto ranges = ChangedRanges(list, path, &hold)) {
    if (!ranges->empty()) {
      TermCommit commit(DriveRoot / "Ordema");
      commit.Patch(path, list.FileMapping()->stamp, *ranges);
      RequireWholeTerm();  // no page was lost while the ranges were read
      commit.Commit();
    }
  } else {
    WriteFileAtomic(path, ListWriter(list), [this](const fs::path&) { RequireWholeTerm(); });
  }
  NoteListWritten(list, path);
}

void TIOObj::SaveProgs() { SaveList(Progs, DataRoot / "prog.fr2"); }
void TIOObj::SaveMonths() { SaveList(Months, TermFile("month.fr2")); }
void TIOObj::SaveTeachers() { SaveList(Teachers, TermFile("teacher.fr2")); }
void TIOObj::SaveHolidays() { SaveList(Holidays, TermFile("holiday.fr2")); }
void TIOObj::SaveMacros() { SaveList(Macros, TermFile("macro.fr2")); }

void TIOObj::SaveAll() { SaveTerm(false); }
void TIOObj::RewriteAll() { SaveTerm(true); }

void TIOObj::SaveTerm(bool whole) {
  RequireWholeTerm();
  TermCommit commit(DriveRoot / "Ordema");
  std::vector<std::shared_ptr<void>> holds;  // the patched files' flocks, until the commit is done
  AddList(commit, Progs, DataRoot / "prog.fr2", whole, holds);
  AddFirstRecord(commit, TermFile("option.fr2"), &Options, sizeof Options, whole);
  AddList(commit, Months, TermFile("month.fr2"), whole, holds);
  AddList(commit, Teachers, TermFile("teacher.fr2"), whole, holds);
  AddList(commit, Macros, TermFile("macro.fr2"), whole, holds);
  AddList(commit, Holidays, TermFile("holiday.fr2"), whole, holds);
  AddFirstRecord(commit, GlobalFile, &GlobalData, sizeof GlobalData, whole);
  const std::string note = AddHistoryToCommit(commit, HistoryFile(), PendingHistory, loadDay_ ? loadDay_ : TodayDate());
  RequireWholeTerm();  // no page was lost while the new files were written
  commit.Commit();
  PendingHistory.clear();
  NoteListWritten(Progs, DataRoot / "prog.fr2");
  NoteSingleWritten(TermFile("option.fr2"));
  NoteListWritten(Months, TermFile("month.fr2"));
  NoteListWritten(Teachers, TermFile("teacher.fr2"));
  NoteListWritten(Macros, TermFile("macro.fr2"));
  NoteListWritten(Holidays, TermFile("holiday.fr2"));
  NoteSingleWritten(GlobalFile);
  if (!note.empty()) LoadNotes.push_back(note);
}

}  // namespace dersova
