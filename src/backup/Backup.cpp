#include "backup/Backup.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include "archive/BackObj.h"
#include "store/Calendar.h"
#include "store/FileIo.h"
#include "store/History.h"
#include "store/LogWriter.h"
#include "store/TermCommit.h"
#include "store/Text.h"

namespace dersova {

char32_t BackupNameKey(char32_t c) {
  if (c == kBackspace || c == U'-' || (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z')) return c;
  if (c >= U'a' && c <= U'z') return c - U'a' + U'A';  // ASCII only, so "i" becomes "I"
  return 0;
}

std::string FilterBackupName(std::string_view utf8) {
  std::string out;
  // Every accepted key is ASCII, so any byte of a multi-byte character is refused as well.
  for (const char ch : utf8) {
    const char32_t k = BackupNameKey(static_cast<unsigned char>(ch));
    if (k == 0 || k == kBackspace) continue;
    if (out.size() >= static_cast<size_t>(kBackupNameMax)) break;
    out += static_cast<char>(k);
  }
  return out;
}

bool ValidBackupName(std::string_view name) {
  if (name.empty() || name.size() > static_cast<size_t>(kBackupNameMax)) return false;
  return std::all_of(name.begin(), name.end(), [](char ch) {
    const char32_t c = static_cast<unsigned char>(ch);
    return c != kBackspace && BackupNameKey(c) != 0;
  });
}

fs::path BackupPath(const fs::path& folder, std::string_view name) {
  return folder / (std::string(name) + ".zip");
}

std::string DailyBackupName(int date) {
  int y;
  unsigned m, d;
  SplitDate(date, y, m, d);
  return ZeroPad(y, 4) + "x" + ZeroPad(m, 2) + "x" + ZeroPad(d, 2) + ".zip";
}

fs::path DailyBackupPath(const TIOObj& io, int date) { return io.BackupFolder() / DailyBackupName(date); }

std::vector<std::string> ListBackupFiles(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    std::string name = it->path().filename().string();
    if (name.size() < 4) continue;
    std::string ext = name.substr(name.size() - 4);
    for (auto& c : ext)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (ext == ".zip") names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace {
// Without an open term the set's names would fall back to the working folder.
void RequireOpenTerm(const TIOObj& io) {
  if (io.TermFolder.empty()) throw IoError("Açık dönem yok: yedekleme yapılamaz");
}

bool Inside(const fs::path& path, const fs::path& folder) {
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(path, ec);
  const fs::path f = fs::weakly_canonical(folder, ec);
  auto pi = p.begin();
  for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
    if (fi->empty()) continue;  // a trailing separator
    if (pi == p.end() || *pi != *fi) return false;
  }
  return true;
}

}  // namespace

bool LooksLikeArchive(const fs::path& path) {
  SizeTable t{};
  return ReadArchiveSizeTable(path, t) && t.sizes[0] == static_cast<Integer>(sizeof t);
}

void CheckArchiveTarget(const TIOObj& io, const fs::path& archive) {
  const fs::path ordema = io.DriveRoot / "Ordema";
  if (!Inside(archive, ordema)) return;
  // Below the program's folders an archive takes only a new name, or the place of a backup
  // in a backup folder: never that of a data file, of an applied program or of the
  // companion program's archives, which are archives too.
  const std::string ext = LowerAscii(archive.extension().string());
  std::error_code ec;
  const bool exists = fs::exists(fs::symlink_status(archive, ec));
  const bool inBackupFolder = archive.parent_path().filename() == "yedekler";
  if (ext == ".fr2" || ext == ".prg" ||
      (exists && (!inBackupFolder || !fs::is_regular_file(fs::symlink_status(archive, ec)) || !LooksLikeArchive(archive))))
    throw IoError("Yedek, programın veri klasöründeki bir dosyanın yerine yazılamaz: " + archive.string() +
                  " (yalnızca yedekler klasöründeki bir yedeğin yerine yazılabilir; yedek için .zip uzantılı yeni bir ad "
                  "seçin)");
}

namespace {
// The files on disk as they are, also damaged or missing ones (a restore is what mends
// them), so the record shapes are not required of this copy.
void PackTermFilesAsTheyAre(const TIOObj& io, const fs::path& archive) {
  CheckArchiveTarget(io, archive);
  TBackObj b;
  b.SetDataFiles(io.TermFolder);
  b.Shapes = {};
  b.PackMeasured(archive, true);
}

// The pre-restore copies in the term's backup folder, oldest first: by the minute in their
// name, then by the -2, -3 ... of a second copy in the same minute.
std::vector<fs::path> PreRestoreBackups(const TIOObj& io) {
  const std::string prefix = PreRestoreBackupName(MakeDate(2000, 1, 1), 0, 0).substr(0, 15);
  std::vector<std::pair<std::pair<std::string, int>, fs::path>> found;
  for (const std::string& name : ListBackupFiles(io.BackupFolder())) {
    const std::string stem = name.substr(0, name.size() - 4);
    if (stem.rfind(prefix, 0) != 0 || stem.size() < 30) continue;
    const int n = stem.size() > 31 ? std::atoi(stem.c_str() + 31) : 1;
    found.push_back({{stem.substr(0, 30), n}, io.BackupFolder() / name});
  }
  std::sort(found.begin(), found.end());
  std::vector<fs::path> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

// The school year an archive belongs to (VerifyTermArchive); the archive is read whole
// and checked on the way.
int VerifiedArchiveYear(const TIOObj&, const fs::path& archive) { return VerifyTermArchive(archive).year; }
}  // namespace

std::string PreRestoreBackupName(int date, int hour, int minute) {
  int y;
  unsigned m, d;
  SplitDate(date, y, m, d);
  return "GERIALMAONCESI-" + ZeroPad(y, 4) + "-" + ZeroPad(m, 2) + "-" + ZeroPad(d, 2) + "-" + ZeroPad(hour, 2) +
         ZeroPad(minute, 2);
}

std::string RestoreQuestion(const fs::path& archive, std::string_view preRestoreName) {
  // The file's name only: the dialog is small, and the folder is the one shown in the form.
  return "\"" + archive.filename().string() + "\" yedeği geri yüklenecek!\n\nŞimdiki veriler önce \"" +
         std::string(preRestoreName) + "\" adıyla yedekler klasörüne alınacak.\n\nDevam etmek istiyormusunuz?";
}

std::string PreRestoreBackupNameNow() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return PreRestoreBackupName(TodayDate(), t.tm_hour, t.tm_min);
}

std::string OtherYearQuestion(int archiveYear, int termYear) {
  return "Bu yedek " + EduYearText(archiveYear) + " eğitim öğretim yılına ait; açık dönem " + EduYearText(termYear) +
         ".\nBaşka bir yılın verileri açık dönemin üzerine yazılırsa aylar ve puantajlar bu döneme uymaz.\n\n"
         "Yine de geri yüklemek istiyor musunuz?";
}

std::string BackupDoneText(const fs::path& archive) {
  // A no-break space after "Klasör:": the "UYARI" box grows to hold the folder on its line.
  return std::string(kBackupDoneText) + "\n\nYedek dosyası: " + archive.filename().string() + "\nKlasör:\u00A0" +
         archive.parent_path().string();
}

std::string KeptBeforeRestoreText(const fs::path& kept) {
  return "Geri yüklemeden önceki veriler \"" + kept.filename().string() + "\" adıyla " +
         kept.parent_path().string() + " klasörüne yedeklendi.";
}

fs::path RestoreTermKeepingCurrent(const TIOObj& io, const fs::path& archive, std::string_view preRestoreName,
                                   bool otherYearConfirmed) {
  RequireOpenTerm(io);
  // Nothing is written before the restore is certain to go ahead: the archive is read whole
  // and checked, and a school year other than the open one needs the user's yes.
  const int year = VerifiedArchiveYear(io, archive);
  if (year != 0 && year != io.EduYear() && !otherYearConfirmed) throw OtherYearError(year, io.EduYear());
  CreateFolderQuietly(io.BackupFolder());
  // A second copy in the same minute is -2, -3 ...: always one above the highest of that
  // minute still there, never a number an older copy had, so that the names keep the order
  // in which the copies were made even after the oldest were deleted.
  const std::string stem(preRestoreName);
  int highest = 0;  // 1 for the bare name
  for (const std::string& name : ListBackupFiles(io.BackupFolder())) {
    const std::string s = name.substr(0, name.size() - 4);
    if (s == stem) highest = std::max(highest, 1);
    else if (s.size() > stem.size() + 1 && s.compare(0, stem.size() + 1, stem + "-") == 0 &&
             s.find_first_not_of("0123456789", stem.size() + 1) == std::string::npos && s.size() - stem.size() < 9)
      highest = std::max(highest, std::atoi(s.c_str() + stem.size() + 1));
  }
  fs::path kept = BackupPath(io.BackupFolder(), preRestoreName);
  if (highest > 0 || fs::exists(fs::symlink_status(kept)))
    for (int n = std::max(highest + 1, 2);; ++n) {
      kept = io.BackupFolder() / (stem + "-" + std::to_string(n) + ".zip");
      if (!fs::exists(fs::symlink_status(kept))) break;
    }
  PackTermFilesAsTheyAre(io, kept);
  RestoreTerm(io, archive);
  // The last few by time stay, so that they do not pile up; the one just made is never deleted.
  std::vector<fs::path> all = PreRestoreBackups(io);
  size_t others = kPreRestoreBackupsKept - 1;
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (*it == kept) continue;
    if (others > 0) {
      --others;
      continue;
    }
    std::error_code ec;
    fs::remove(*it, ec);
  }
  return kept;
}

OtherYearError::OtherYearError(int archiveYear, int termYear)
    : IoError(OtherYearQuestion(archiveYear, termYear)), ArchiveYear(archiveYear) {}

void BackupTermTo(const TIOObj& io, const fs::path& archive) {
  RequireOpenTerm(io);
  // A term that was not read whole, or whose files were found damaged in this run, is not
  // backed up: the archive would replace a good backup with what was left of it.
  io.RequireUndamagedTerm();
  CheckArchiveTarget(io, archive);
  TBackObj b;
  b.SetDataFiles(io.TermFolder);
  b.PackMeasured(archive);
}

void BackupTerm(const TIOObj& io, const fs::path& folder, std::string_view name) {
  if (!ValidBackupName(name))
    throw IoError("Geçersiz yedek adı: \"" + std::string(name) +
                  "\" (yalnızca harf, rakam ve \"-\", en çok 30 karakter)");
  BackupTermTo(io, BackupPath(folder, name));
}

void RestoreTerm(const TIOObj& io, const fs::path& archive) {
  RequireOpenTerm(io);
  TBackObj b;
  b.SetDataFiles(io.TermFolder);
  // The difference the restore makes to the timesheets goes into the history in its commit.
  b.Unpack(archive, [&](TermCommit& commit) {
    const fs::path teachers = b.FileNames[3];
    auto changed = DiffTeacherFilesAt(teachers, commit.PendingFile(teachers));
    if (changed.empty()) return;
    const std::string note = AddHistoryToCommit(
        commit, io.HistoryFile(), {MakeHistoryRecord(io.SourceOr("Geri Yükle"), std::move(changed))}, TodayDate());
    if (!note.empty()) WriteLog("TIOObj", "History", note);
  });
}

ArchiveContents VerifyTermArchive(const fs::path& archive) {
  TBackObj b;
  b.SetDataFiles({});  // the names only: nothing is written
  std::string option, months;
  const ArchiveCheck check = VerifyArchive(b, archive, [&](int k, const char* data, size_t n) {
    if (k == 2 && option.size() < sizeof(OptionRecord)) option.append(data, n);
    if (k == 3 && months.size() < 2000 * sizeof(MonthType)) months.append(data, n);
  });
  ArchiveContents c;
  const SizeTable& table = check.Table;
  for (int k = 1; k <= b.FileCount; ++k)
    if (table.sizes[k - 1] >= 0) c.files.push_back({b.FileNames[k - 1].filename().string(), table.sizes[k - 1]});
  c.teachers = static_cast<int>(std::max<Integer>(table.sizes[3], 0) / static_cast<Integer>(sizeof(TeacherType)));
  // The year of the first month, else of the current period. A date is only read as one
  // when it can be (years 1900..2200).
  auto yearOf = [](int date) { return date > 0 && date < 110000 ? SchoolYearOf(date) : 0; };
  for (size_t at = 0; at + sizeof(MonthType) <= months.size() && c.year == 0; at += sizeof(MonthType)) {
    MonthType m;
    std::memcpy(&m, months.data() + at, sizeof m);
    if (m.pl_d1[0] > 0) c.year = yearOf(m.pl_d1[0]);
  }
  if (c.year == 0 && option.size() >= sizeof(OptionRecord)) {
    OptionRecord o;
    std::memcpy(&o, option.data(), sizeof o);
    c.year = yearOf(o.PeriodStart[0]);
  }
  return c;
}

void DeleteBackup(const fs::path& archive) {
  std::error_code ec;
  if (!fs::remove(archive, ec)) throw MakeIoError("Yedek silinemedi", archive.string(), ec ? ec.value() : ENOENT);
}

fs::path DailyBackup(const TIOObj& io, int today) {
  if (io.TermFolder.empty()) return {};  // the program closes before a term was opened
  CreateFolderQuietly(io.BackupFolder());
  const fs::path archive = DailyBackupPath(io, today);
  BackupTermTo(io, archive);
  return archive;
}

fs::path DailyBackup(const TIOObj& io) { return DailyBackup(io, TodayDate()); }

namespace {
std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }
}  // namespace

std::string BackupStartLogLine(const fs::path& archive) {
  return "Veriler " + Quoted(archive) + " konumuna yedeklenecek!";
}
std::string RestoreStartLogLine(const fs::path& archive) {
  return "Veriler " + Quoted(archive) + " konumundan geri yüklenecek!";
}
std::string DeleteBackupQuestion(const fs::path& archive) {
  return Quoted(archive) + " konumundaki yedek silinecek!\n\nDevam etmek istiyormusunuz?";
}
std::string DeleteBackupLogLine(const fs::path& archive) {
  return Quoted(archive) + " konumundaki yedek silinecek!";
}

BackupButtons BackupButtonsEnabled(std::string_view name, bool fileSelected) {
  return {!name.empty(), fileSelected, fileSelected};
}

}  // namespace dersova
