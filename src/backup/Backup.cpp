#include "backup/Backup.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "archive/BackObj.h"
#include "store/Calendar.h"
#include "store/FileIo.h"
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

std::string LowerAscii(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
}  // namespace

bool LooksLikeArchive(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(65536, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  SizeTable t{};
  return InflatePrefix(head, &t, sizeof t) && t.sizes[0] == static_cast<Integer>(sizeof t);
}

void CheckArchiveTarget(const TIOObj& io, const fs::path& archive) {
  const fs::path ordema = io.DriveRoot / "Ordema";
  if (!Inside(archive, ordema)) return;
  // Below the program's folders an archive takes only a new name or the place of an
  // archive: never that of a data file, of any term or of the companion program.
  const std::string ext = LowerAscii(archive.extension().string());
  std::error_code ec;
  const bool exists = fs::exists(fs::symlink_status(archive, ec));
  if (ext == ".fr2" || ext == ".prg" || (exists && (!fs::is_regular_file(archive, ec) || !LooksLikeArchive(archive))))
    throw IoError("Yedek, programın veri klasöründeki bir veri dosyasının yerine yazılamaz: " + archive.string() +
                  " (yedek için .zip uzantılı yeni bir ad seçin)");
}

namespace {
void PackTermFiles(const TIOObj& io, const fs::path& archive) {
  CheckArchiveTarget(io, archive);
  TBackObj b;
  b.SetDataFiles(io.TermFolder);
  b.WriteSizeTable();
  b.Pack(archive);
}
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

fs::path RestoreTermKeepingCurrent(const TIOObj& io, const fs::path& archive, std::string_view preRestoreName) {
  RequireOpenTerm(io);
  CreateFolderQuietly(io.BackupFolder());
  fs::path kept = BackupPath(io.BackupFolder(), preRestoreName);
  for (int n = 2; fs::exists(kept); ++n)
    kept = io.BackupFolder() / (std::string(preRestoreName) + "-" + std::to_string(n) + ".zip");
  PackTermFiles(io, kept);
  RestoreTerm(io, archive);
  return kept;
}

void BackupTermTo(const TIOObj& io, const fs::path& archive) {
  RequireOpenTerm(io);
  // A term that was not read whole is not backed up: its files stay as they are.
  io.RequireWholeTerm();
  CheckArchiveTarget(io, archive);
  TBackObj b;
  b.SetDataFiles(io.TermFolder);
  b.WriteSizeTable();
  b.Pack(archive);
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
  b.Unpack(archive);
}

ArchiveContents VerifyTermArchive(const fs::path& archive) {
  TBackObj b;
  b.SetDataFiles({});  // the names only: nothing is written
  ArchiveContents c;
  MonthType firstMonth{};
  size_t monthBytes = 0;
  b.ReadChecked(
      archive,
      [&](const SizeTable& table) {
        for (int k = 1; k <= b.FileCount; ++k)
          if (table.sizes[k - 1] >= 0) c.files.push_back({b.FileNames[k - 1].filename().string(), table.sizes[k - 1]});
        c.teachers = static_cast<int>(std::max<Integer>(table.sizes[3], 0) / static_cast<Integer>(sizeof(TeacherType)));
      },
      [&](int k, const std::function<void(const BlockSink&)>& stream) {
        stream([&](const void* data, size_t size) {
          if (k != 3 || monthBytes >= sizeof firstMonth) return;  // month.fr2: its first record
          const size_t n = std::min(size, sizeof firstMonth - monthBytes);
          std::memcpy(reinterpret_cast<char*>(&firstMonth) + monthBytes, data, n);
          monthBytes += n;
        });
      });
  // A date from the archive is only read as a date when it can be one (years 1900..2200).
  if (monthBytes == sizeof firstMonth && firstMonth.pl_d1[0] > 0 && firstMonth.pl_d1[0] < 110000) c.year = SchoolYearOf(firstMonth.pl_d1[0]);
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
