#include "store/TermCommit.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <optional>
#include <set>
#include <sstream>

namespace dersova {

namespace {

constexpr const char* kJournalMagic = "DERSOVA-COMMIT 1";

void WriteAllTo(int fd, const void* data, size_t size, const fs::path& path) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw MakeIoError("Dosyaya yazılamadı", path.string(), errno);
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
}

// Size of a regular file, -1 when missing or not a regular file.
long long RegularSize(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

// A copy of the old file under kept, for file systems without hard links.
void CopyFile(const fs::path& from, const fs::path& to) {
  const std::string bytes = ReadWholeFile(from);
  const int fd = OpenPrivateFile(to, O_WRONLY | O_EXCL);
  if (fd < 0) throw MakeIoError("Dosya oluşturulamadı", to.string(), errno);
  try {
    WriteAllTo(fd, bytes.data(), bytes.size(), to);
    if (::fsync(fd) != 0) throw MakeIoError("Dosya diske yazılamadı", to.string(), errno);
  } catch (...) {
    ::close(fd);
    ::unlink(to.c_str());
    throw;
  }
  ::close(fd);
}

fs::path RelativeTo(const fs::path& root, const fs::path& p) {
  const fs::path rel = p.lexically_normal().lexically_relative(root.lexically_normal());
  if (rel.empty() || *rel.begin() == "..")
    throw IoError("Dosya kayıt klasörünün dışında: " + p.string() + " (" + root.string() + ")");
  return rel;
}

struct JournalEntry {
  fs::path target, temp, kept;  // absolute
  bool existed = false;
  long long size = 0;
  bool append = false;  // the temporary file's bytes go after the first `base` bytes of target
  long long base = 0;
  bool patch = false;  // the temporary file holds ranges written in place; base is target's size
};

// Cuts target to base bytes and appends the temporary file's bytes, flushed.
void AppendFromTemp(const fs::path& target, const fs::path& temp, long long base) {
  const std::string bytes = ReadWholeFile(temp);
  const int fd = OpenPrivateFile(target, O_WRONLY | O_NOFOLLOW);
  if (fd < 0) throw MakeIoError("Dosyaya eklenemedi", target.string(), errno);
  try {
    if (::ftruncate(fd, base) != 0) throw MakeIoError("Dosyaya eklenemedi", target.string(), errno);
    WriteFaultPoint("cut", target);
    if (::lseek(fd, base, SEEK_SET) < 0) throw MakeIoError("Dosyaya eklenemedi", target.string(), errno);
    WriteAllTo(fd, bytes.data(), bytes.size(), target);
    if (::fsync(fd) != 0) throw MakeIoError("Dosya diske yazılamadı", target.string(), errno);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

// Takes an append back: the file as it was before it (a new one removed).
bool UndoAppend(const fs::path& target, long long base) {
  if (base == 0) return ::unlink(target.c_str()) == 0 || errno == ENOENT;
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT;
  const bool ok = ::ftruncate(fd, base) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// The temporary file of a patch: a header, then per range its offset, length, old and new
// bytes, then a check sum of all of it. Read back whole and checked before a byte of it is
// written into the target, so a torn or foreign file is never applied.
constexpr char kPatchMagic[16] = "DERSOVA-PATCH 1";

void PutU64(std::string& out, unsigned long long v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

unsigned long long GetU64(const char* p) {
  unsigned long long v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

// The history's check sum (zlib's CRC-32), in the last 8 bytes.
unsigned long long CheckSum(std::string_view bytes) {
  return crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
}

std::string PatchBytes(long long fileSize, const std::vector<TermCommit::Range>& ranges) {
  size_t total = sizeof kPatchMagic + 24;
  for (const auto& r : ranges) total += 16 + r.before.size() + r.after.size();
  std::string out;
  out.reserve(total);
  out.append(kPatchMagic, sizeof kPatchMagic);
  PutU64(out, static_cast<unsigned long long>(fileSize));
  PutU64(out, ranges.size());
  for (const auto& r : ranges) {
    PutU64(out, static_cast<unsigned long long>(r.offset));
    PutU64(out, r.after.size());
    out += r.before;
    out += r.after;
  }
  PutU64(out, CheckSum(out));
  return out;
}

struct ParsedPatch {
  std::string bytes;
  long long fileSize = 0;
  struct Range {
    long long offset;
    size_t at, length;  // before at bytes[at], after at bytes[at + length]
  };
  std::vector<Range> ranges;
};

// Reads a patch's temporary file; false when it is not whole (size, form, check sum).
bool ReadPatch(const fs::path& temp, long long size, ParsedPatch& p) {
  try {
    p.bytes = ReadWholeFile(temp);
  } catch (const IoError&) {
    return false;
  }
  const std::string& b = p.bytes;
  if (static_cast<long long>(b.size()) != size || b.size() < sizeof kPatchMagic + 24 ||
      b.compare(0, sizeof kPatchMagic, std::string_view(kPatchMagic, sizeof kPatchMagic)) != 0 ||
      GetU64(b.data() + b.size() - 8) != CheckSum(std::string_view(b).substr(0, b.size() - 8)))
    return false;
  size_t at = sizeof kPatchMagic;
  p.fileSize = static_cast<long long>(GetU64(b.data() + at));
  const unsigned long long count = GetU64(b.data() + at + 8);
  at += 16;
  const size_t end = b.size() - 8;
  for (unsigned long long i = 0; i < count; ++i) {
    if (end - at < 16) return false;
    const unsigned long long offset = GetU64(b.data() + at), length = GetU64(b.data() + at + 8);
    at += 16;
    if (length > (end - at) / 2 || offset > static_cast<unsigned long long>(p.fileSize) ||
        length > static_cast<unsigned long long>(p.fileSize) - offset)
      return false;
    p.ranges.push_back({static_cast<long long>(offset), at, static_cast<size_t>(length)});
    at += 2 * length;
  }
  return at == end;
}

// Writes a patch's new bytes (forward) or its old ones (back) into target and flushes it.
// Either may be done any number of times, after any part of the other.
void ApplyPatch(const fs::path& target, const fs::path& temp, long long size, bool forward, bool faultPoints) {
  ParsedPatch p;
  if (!ReadPatch(temp, size, p)) throw IoError("Kayıt yaması okunamadı: " + temp.string());
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) throw MakeIoError("Dosya yerinde güncellenemedi", target.string(), errno);
  try {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw MakeIoError("Dosya yerinde güncellenemedi", target.string(), errno);
    if (!S_ISREG(st.st_mode) || st.st_size != p.fileSize)
      throw IoError("Dosya kayıt sırasında değişti: " + target.string());
    for (const auto& r : p.ranges) {
      const char* data = p.bytes.data() + r.at + (forward ? r.length : 0);
      for (size_t done = 0; done < r.length;) {
        const ssize_t n = ::pwrite(fd, data + done, r.length - done, static_cast<off_t>(r.offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw MakeIoError("Dosya yerinde güncellenemedi", target.string(), n < 0 ? errno : EIO);
        done += static_cast<size_t>(n);
      }
      if (faultPoints) WriteFaultPoint("patch", target);
    }
    if (::fsync(fd) != 0) throw MakeIoError("Dosya diske yazılamadı", target.string(), errno);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

// The journal: a header, one tab-separated line per file, an end mark. Written through an
// atomic rename, so it is either whole or absent; anything else is refused.
std::string FormatJournal(const fs::path& root, const std::vector<JournalEntry>& entries) {
  std::ostringstream out;
  out << kJournalMagic << "\n" << entries.size() << "\n";
  for (const auto& e : entries)
    if (e.append || e.patch)
      out << (e.patch ? "P\t" : "A\t") << e.size << "\t" << RelativeTo(root, e.target).string() << "\t"
          << RelativeTo(root, e.temp).string() << "\t" << e.base << "\n";
    else
      out << (e.existed ? 1 : 0) << "\t" << e.size << "\t" << RelativeTo(root, e.target).string() << "\t"
        << RelativeTo(root, e.temp).string() << "\t" << (e.kept.empty() ? "-" : RelativeTo(root, e.kept).string())
        << "\n";
  out << "END\n";
  return out.str();
}

bool ParseJournal(const fs::path& root, const std::string& text, std::vector<JournalEntry>& entries) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kJournalMagic) return false;
  if (!std::getline(in, line)) return false;
  size_t count = 0;
  try {
    count = std::stoul(line);
  } catch (...) {
    return false;
  }
  if (count > 1000) return false;
  auto safe = [](const std::string& rel) {
    const fs::path p(rel);
    if (rel.empty() || p.is_absolute()) return false;
    for (const auto& part : p)
      if (part == "..") return false;
    return true;
  };
  for (size_t i = 0; i < count; ++i) {
    if (!std::getline(in, line)) return false;
    std::vector<std::string> f;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      f.push_back(line.substr(start, tab - start));
    f.push_back(line.substr(start));
    if (f.size() != 5 || (f[0] != "0" && f[0] != "1" && f[0] != "A" && f[0] != "P")) return false;
    JournalEntry e;
    e.existed = f[0] == "1";
    if (f[0] == "A" || f[0] == "P") {
      e.append = f[0] == "A";
      e.patch = f[0] == "P";
      try {
        e.size = std::stoll(f[1]);
        e.base = std::stoll(f[4]);
      } catch (...) {
        return false;
      }
      if (e.size < 0 || e.base < 0 || !safe(f[2]) || !safe(f[3])) return false;
      e.target = root / f[2];
      e.temp = root / f[3];
      entries.push_back(std::move(e));
      continue;
    }
    try {
      e.size = std::stoll(f[1]);
    } catch (...) {
      return false;
    }
    if (e.size < 0 || !safe(f[2]) || !safe(f[3]) || (f[4] != "-" && !safe(f[4]))) return false;
    e.target = root / f[2];
    e.temp = root / f[3];
    if (f[4] != "-") e.kept = root / f[4];
    entries.push_back(std::move(e));
  }
  return std::getline(in, line) && line == "END";
}

std::string FileList(const std::vector<JournalEntry>& entries) {
  std::string s;
  for (const auto& e : entries) s += (s.empty() ? "" : ", ") + e.target.filename().string();
  return s;
}

// Recovers one journal; throws IoError when a rename fails (the journal then stays).
RecoveryNote RecoverJournal(const fs::path& journal) {
  const fs::path root = journal.parent_path();
  RecoveryNote note;
  note.journal = journal;
  std::vector<JournalEntry> entries;
  if (!ParseJournal(root, ReadWholeFile(journal), entries)) {
    // Not written by this program as it is: kept aside, nothing is guessed from it.
    const fs::path aside = journal.string() + ".hasarli";
    if (::rename(journal.c_str(), aside.c_str()) != 0)
      throw MakeIoError("Kayıt günlüğü kenara alınamadı", journal.string(), errno);
    note.text = "Okunamayan kayıt günlüğü kenara alındı: " + aside.string();
    return note;
  }
  bool whole = true, patchesReadable = true;
  for (const auto& e : entries) {
    const long long temp = RegularSize(e.temp);
    if (e.patch) {
      ParsedPatch p;
      patchesReadable = patchesReadable && ReadPatch(e.temp, e.size, p);
    } else if (e.append)
      whole = whole && temp == e.size;  // its bytes stay in the temporary file until the commit is done
    else
      whole = whole && (temp >= 0 ? temp == e.size : RegularSize(e.target) == e.size);
  }
  whole = whole && patchesReadable;
  // A patched file's old bytes are only in its patch: without it the commit can go neither
  // way, and nothing is touched (the journal stays).
  if (!whole && !patchesReadable)
    throw IoError("Yarıda kalan kayıt geri alınamadı: yerinde güncellenen bir dosyanın yaması okunamıyor (" +
                  journal.string() + ")");
  std::set<fs::path> folders;
  for (const auto& e : entries) folders.insert(e.target.parent_path());
  for (const auto& e : entries) {
    const bool tempThere = RegularSize(e.temp) >= 0;
    if (e.patch) {
      ApplyPatch(e.target, e.temp, e.size, whole, false);
      continue;
    }
    if (e.append) {
      if (whole)
        AppendFromTemp(e.target, e.temp, e.base);
      else if (!UndoAppend(e.target, e.base))
        throw MakeIoError("Eklenen kayıt geri alınamadı", e.target.string(), errno);
      continue;
    }
    if (whole) {
      if (tempThere && ::rename(e.temp.c_str(), e.target.c_str()) != 0)
        throw MakeIoError("Dosya yerine konamadı", e.target.string(), errno);
    } else if (tempThere) {
      ::unlink(e.temp.c_str());
    } else if (!e.kept.empty() && RegularSize(e.kept) >= 0) {
      if (::rename(e.kept.c_str(), e.target.c_str()) != 0)
        throw MakeIoError("Eski dosya geri konamadı", e.target.string(), errno);
    } else if (!e.existed) {
      ::unlink(e.target.c_str());
    }
  }
  for (const auto& dir : folders) SyncFolder(dir);
  if (::unlink(journal.c_str()) != 0 && errno != ENOENT)
    throw MakeIoError("Kayıt günlüğü silinemedi", journal.string(), errno);
  SyncFolder(root);
  for (const auto& e : entries) {
    if (!e.kept.empty()) ::unlink(e.kept.c_str());
    if (e.append || e.patch) ::unlink(e.temp.c_str());
  }
  note.forward = whole;
  note.text = std::string(whole ? "Yarıda kalan kayıt tamamlandı: " : "Yarıda kalan kayıt geri alındı: ") +
              FileList(entries) + " (" + root.string() + ")";
  return note;
}

bool ProcessGone(long pid) {
  if (pid <= 0) return true;
  if (pid == ::getpid()) return true;  // nothing of ours is in flight while recovering
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Journals and leftovers are only ever made a few levels below the root.
void Walk(const fs::path& dir, int depth, std::vector<fs::path>& journals, std::vector<fs::path>& leftovers) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sec;
    const auto st = it->symlink_status(sec);
    if (sec) continue;
    const std::string name = it->path().filename().string();
    if (fs::is_directory(st)) {
      if (depth > 0) Walk(it->path(), depth - 1, journals, leftovers);
    } else if (fs::is_regular_file(st)) {
      long pid = 0;
      if (name == kCommitJournalName)
        journals.push_back(it->path());
      else if (IsLeftoverName(name, &pid) && ProcessGone(pid))
        leftovers.push_back(it->path());
    }
  }
}

}  // namespace

TermCommit::TermCommit(fs::path root) : root_(std::move(root)) {}

TermCommit::~TermCommit() {
  if (!done_) Discard();
}

void TermCommit::Add(const fs::path& target, std::string_view bytes) {
  Add(target, [&](const BlockSink& sink) {
    if (!bytes.empty()) sink(bytes.data(), bytes.size());
  });
}

void TermCommit::Add(const fs::path& target, const std::function<void(const BlockSink&)>& produce) {
  if (done_) throw IoError("Kayıt zaten tamamlandı");
  RelativeTo(root_, target);
  Entry e;
  e.target = target;
  e.temp = TempNameFor(target);
  const int fd = OpenPrivateFile(e.temp, O_WRONLY | O_EXCL);
  if (fd < 0) throw MakeIoError("Dosya oluşturulamadı", target.string(), errno);
  try {
    produce([&](const void* data, size_t size) {
      WriteAllTo(fd, data, size, target);
      e.size += static_cast<long long>(size);
      WriteFaultPoint("write", target);
    });
    if (::fsync(fd) != 0) throw MakeIoError("Dosya diske yazılamadı", target.string(), errno);
    WriteFaultPoint("flush", target);
    const int rc = ::close(fd);
    if (rc != 0) {
      const int err = errno;
      ::unlink(e.temp.c_str());
      throw MakeIoError("Dosya kapatılamadı", target.string(), err);
    }
  } catch (...) {
    ::close(fd);  // harmless when already closed: a closed fd gives EBADF
    ::unlink(e.temp.c_str());
    throw;
  }
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->target == target) {
      ::unlink(it->temp.c_str());
      entries_.erase(it);
      break;
    }
  entries_.push_back(std::move(e));
}

void TermCommit::Append(const fs::path& target, long long base, std::string_view bytes) {
  Add(target, bytes);
  Entry& e = entries_.back();
  e.append = true;
  e.base = base;
}

void TermCommit::Patch(const fs::path& target, const FileStamp& stamp, const std::vector<Range>& ranges) {
  for (const auto& r : ranges)
    if (r.before.size() != r.after.size() || r.offset < 0 ||
        r.offset + static_cast<long long>(r.after.size()) > stamp.size)
      throw IoError("Geçersiz yama: " + target.string());
  Add(target, PatchBytes(stamp.size, ranges));
  Entry& e = entries_.back();
  e.patch = true;
  e.base = stamp.size;
  e.stamp = stamp;
}

void TermCommit::Commit() {
  if (done_) return;
  const fs::path journal = root_ / kCommitJournalName;
  if (RegularSize(journal) >= 0)
    throw IoError("Yarıda kalmış bir kayıt var, önce programı yeniden başlatın: " + journal.string());
  std::vector<JournalEntry> listed;
  try {
    // A rename cannot replace a folder; found now, it fails before the first file changes.
    for (auto& e : entries_) {
      std::error_code ec;
      if (fs::is_directory(fs::symlink_status(e.target, ec)))
        throw MakeIoError("Dosya yerine konamadı", e.target.string(), EISDIR);
    }
    // The old files are kept (a second name for the same data) until the commit is done,
    // so that a failure half-way can put them back.
    for (auto& e : entries_) {
      e.existed = RegularSize(e.target) >= 0;
      if (e.patch) {
        // Patched in place: it must be the very file the ranges were taken from.
        if (StampOf(e.target) != std::optional<FileStamp>(e.stamp) || e.stamp.links != 1)
          throw IoError("Dosya kayıt sırasında değişti: " + e.target.string());
        continue;
      }
      if (e.append) {
        // The part kept must still be there: a file cut shorter meanwhile is not guessed at.
        if (e.base > 0 && RegularSize(e.target) < e.base)
          throw IoError("Dosya kayıt sırasında değişti: " + e.target.string());
        continue;
      }
      if (!e.existed) continue;
      e.kept = KeptNameFor(e.target);
      if (::link(e.target.c_str(), e.kept.c_str()) != 0) CopyFile(e.target, e.kept);
      WriteFaultPoint("keep", e.target);
    }
    for (const auto& e : entries_)
      listed.push_back({e.target, e.temp, e.kept, e.existed, e.size, e.append, e.base, e.patch});
    WriteFileAtomic(journal, FormatJournal(root_, listed));
  } catch (...) {
    ::unlink(journal.c_str());  // none was there before: any journal now is this one
    Discard();
    throw;
  }
  size_t renamed = 0;
  try {
    for (; renamed < entries_.size(); ++renamed) {
      const Entry& e = entries_[renamed];
      if (e.patch) {
        ApplyPatch(e.target, e.temp, e.size, true, true);
        WriteFaultPoint("patched", e.target);
        continue;
      }
      if (e.append) {
        AppendFromTemp(e.target, e.temp, e.base);
        WriteFaultPoint("append", e.target);
        continue;
      }
      if (::rename(e.temp.c_str(), e.target.c_str()) != 0)
        throw MakeIoError("Dosya yerine konamadı", e.target.string(), errno);
      WriteFaultPoint("rename", e.target);
    }
    std::set<fs::path> folders;
    for (const auto& e : entries_) folders.insert(e.target.parent_path());
    for (const auto& dir : folders) SyncFolder(dir);
  } catch (...) {
    RollBack(renamed + 1);  // the failing step may have renamed its file already
    throw;
  }
  // Done: from here on a crash leaves only leftovers, which the next start removes.
  done_ = true;
  ::unlink(journal.c_str());
  SyncFolder(root_);
  WriteFaultPoint("unlink", journal);
  for (const auto& e : entries_) {
    if (!e.kept.empty()) ::unlink(e.kept.c_str());
    if (e.append || e.patch) ::unlink(e.temp.c_str());
  }
}

void TermCommit::RollBack(size_t renamed) noexcept {
  bool ok = true;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.patch) {
      bool undone = true;
      if (i < renamed) {
        try {
          ApplyPatch(e.target, e.temp, e.size, false, false);
        } catch (const std::exception&) {
          undone = false;  // its patch stays for the next start, which holds the old bytes
        }
      }
      if (undone) ::unlink(e.temp.c_str());
      ok = undone && ok;
      continue;
    }
    if (e.append) {
      if (i < renamed) ok = UndoAppend(e.target, e.base) && ok;
      ::unlink(e.temp.c_str());
      continue;
    }
    if (RegularSize(e.temp) >= 0) {
      ::unlink(e.temp.c_str());
    } else if (i < renamed) {
      if (e.existed)
        ok = ::rename(e.kept.c_str(), e.target.c_str()) == 0 && ok;
      else
        ::unlink(e.target.c_str());
    }
  }
  std::set<fs::path> folders;
  for (const auto& e : entries_) folders.insert(e.target.parent_path());
  for (const auto& dir : folders) SyncFolder(dir);
  done_ = true;
  // When an old file could not be put back, the journal and the kept files stay: the
  // next start finishes the commit instead.
  if (!ok) return;
  ::unlink((root_ / kCommitJournalName).c_str());
  SyncFolder(root_);
  for (const auto& e : entries_)
    if (!e.kept.empty()) ::unlink(e.kept.c_str());
}

void TermCommit::Discard() noexcept {
  for (const auto& e : entries_) {
    ::unlink(e.temp.c_str());
    if (!e.kept.empty()) ::unlink(e.kept.c_str());
  }
  done_ = true;
}

std::vector<RecoveryNote> RecoverCommits(const fs::path& root) {
  std::vector<fs::path> journals, leftovers;
  Walk(root, 4, journals, leftovers);
  std::vector<RecoveryNote> notes;
  for (const auto& j : journals) notes.push_back(RecoverJournal(j));
  // Walked again: a recovery may have used or removed some of them.
  journals.clear();
  leftovers.clear();
  Walk(root, 4, journals, leftovers);
  for (const auto& f : leftovers) ::unlink(f.c_str());
  return notes;
}

}  // namespace dersova
