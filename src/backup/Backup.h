#pragma once
// Local backup and restore of the open term's data set, the daily backup written at
// close, and the texts and input rules of the backup form.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/IoError.h"
#include "store/TermStore.h"

namespace dersova {

namespace fs = std::filesystem;

constexpr int kBackupNameMax = 30;

// The key typed into the name field as it is kept: letters upper-cased, digits, "-"
// and backspace as they are; 0 for a refused key.
char32_t BackupNameKey(char32_t c);
// A whole text (pasted, or from a script) through the same rule, cut to 30 characters.
std::string FilterBackupName(std::string_view utf8);
// A name BackupTerm takes: 1..30 of A-Z, a-z, 0-9, "-" (nothing that leaves the folder).
bool ValidBackupName(std::string_view name);

fs::path BackupPath(const fs::path& folder, std::string_view name);  // folder/name.zip
std::string DailyBackupName(int date);                                // yyyyxmmxdd.zip
fs::path DailyBackupPath(const TIOObj& io, int date);

// The ".zip" files of a folder (any case of the extension), sorted by name.
std::vector<std::string> ListBackupFiles(const fs::path& folder);

// Packs the term's five data files into the archive (the size table written first).
// Refuses a term that failed to load, and a target below <drive>/Ordema that is not an
// archive already (CheckArchiveTarget).
void BackupTermTo(const TIOObj& io, const fs::path& archive);
// Throws IoError when an archive written to path would replace a file of the program's
// folders other than an archive: a .fr2 or .prg name, a folder, any other existing file.
void CheckArchiveTarget(const TIOObj& io, const fs::path& archive);
// The file starts as an archive does: a zlib stream whose content begins with a size table.
bool LooksLikeArchive(const fs::path& path);
// As above into folder/name.zip; a name that ValidBackupName refuses throws IoError.
void BackupTerm(const TIOObj& io, const fs::path& folder, std::string_view name);
// Replaces the term's five data files with those of the archive, all or none.
// The caller reloads the term afterwards.
void RestoreTerm(const TIOObj& io, const fs::path& archive);
void DeleteBackup(const fs::path& archive);

// What a term archive holds, read through the very checks RestoreTerm makes (size table,
// record shapes, the whole stream and its end) without writing anything.
struct ArchiveContents {
  struct File {
    std::string name;
    long long size = 0;
  };
  std::vector<File> files;  // the files the archive holds, in its order (a missing one is left out)
  int year = 0;             // school year of its first pay month, else of its period; 0 when neither
  int teachers = 0;
};
// Throws as RestoreTerm does (ArchiveError for a damaged archive, IoError when unreadable).
ArchiveContents VerifyTermArchive(const fs::path& archive);

// Every restore first keeps the term's files as a backup of their own, so that a wrong
// restore can be undone: "GERIALMAONCESI-yyyy-mm-dd-hhnn" in the term's "yedekler" folder
// (a further -2, -3 ... when that name exists); the last kPreRestoreBackupsKept stay.
inline constexpr size_t kPreRestoreBackupsKept = 5;
std::string PreRestoreBackupName(int date, int hour, int minute);
std::string PreRestoreBackupNameNow();
std::string RestoreQuestion(const fs::path& archive, std::string_view preRestoreName);
// The archive holds another school year than the open term; what() is the question to ask.
class OtherYearError : public IoError {
 public:
  OtherYearError(int archiveYear, int termYear);
  int ArchiveYear;
};
std::string KeptBeforeRestoreText(const fs::path& kept);
// The one restore of the program (the backup form, restore, net restore): reads the archive
// whole and checks it, refuses another school year (OtherYearError) unless confirmed, then
// keeps the files on disk as they are (also those of a term that failed to load) under the
// pre-restore name and restores. Nothing is written when it refuses. Returns the kept copy.
fs::path RestoreTermKeepingCurrent(const TIOObj& io, const fs::path& archive, std::string_view preRestoreName,
                                   bool otherYearConfirmed = false);
// The backup of the day into the term's "yedekler" folder; a second one the same day
// replaces the first. Returns the archive's path; nothing (and an empty path) before a
// term was opened.
fs::path DailyBackup(const TIOObj& io, int today);
fs::path DailyBackup(const TIOObj& io);

// Texts of the backup form; paths appear between quotation marks.
std::string BackupStartLogLine(const fs::path& archive);
std::string RestoreStartLogLine(const fs::path& archive);
std::string DeleteBackupQuestion(const fs::path& archive);
std::string DeleteBackupLogLine(const fs::path& archive);
inline constexpr const char* kBackupDoneLogLine = "Veriler yedeklendi.";
inline constexpr const char* kRestoreDoneLogLine = "Veriler geri yüklendi.";
inline constexpr const char* kDeleteDoneLogLine = "Yedek silindi.";
inline constexpr const char* kRestoreDoneText = "Geri alma işlemi tamamlanmıştır.";
inline constexpr const char* kBackupDoneText = "Yedekleme Tamamlandı";
// kBackupDoneText with the name the archive got (the name field keeps only letters, digits
// and "-", and adds ".zip") and its folder.
std::string BackupDoneText(const fs::path& archive);
inline constexpr const char* kBackupFormHint = "Yedekleme yapmak için dosya adını yazıp Kaydet'e tıklayın";

// Which buttons of the backup form are enabled.
struct BackupButtons {
  bool save, undo, del;
};
BackupButtons BackupButtonsEnabled(std::string_view name, bool fileSelected);

}  // namespace dersova
