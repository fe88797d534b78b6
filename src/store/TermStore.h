#pragma once
// The data store of the open term: the five lists, the option and global records,
// the folders and the state every part of the program shares.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/History.h"
#include "store/Lists.h"
#include "store/Records.h"

namespace dersova {

namespace fs = std::filesystem;

// The drive root: --drive, else DERSOVA_DRIVE, else the home folder.
fs::path ResolveDriveRoot(const std::optional<std::string>& driveOption);

// How OpenTerm may touch the disk.
enum class OpenMode {
  Create,    // the window and `init`: a first start makes the data root and its first term
  Existing,  // commands that write: the data root must hold a term list; damage is recovered
  ReadOnly,  // commands that read: nothing is created or changed, damage is only reported
};

class TIOObj {
 public:
  explicit TIOObj(fs::path driveRoot);

  OpenMode Mode = OpenMode::Create;
  // false: a ReadOnly OpenTerm checks teacher.fr2 as ever (its size, whole records) but
  // leaves Teachers empty, for a command that copies the files as they are (backup).
  bool TeacherRecordsWanted = true;
  // The term list of the data root: its absence means "no Dersova data here".
  fs::path TermListFile() const { return DataRoot / "prog.fr2"; }
  // The data root holds a term list or a school year's folder with data.
  bool HoldsTermData() const;

  // Folders. DataRoot = <drive>/Ordema/Dersova, CompanionRoot = <drive>/Ordema/Planokart.
  fs::path DriveRoot;
  fs::path DataRoot;
  fs::path CompanionRoot;
  fs::path TermFolder;
  fs::path GlobalFile;
  fs::path BackupFolder() const { return TermFolder / "yedekler"; }
  fs::path TempFolder() const { return DataRoot / "tmp"; }
  fs::path TermFile(const char* name) const { return TermFolder / name; }

  ProgList Progs;
  TeacherList Teachers;
  MonthList Months;
  HolidayList Holidays;
  MacroList Macros;
  OptionRecord Options{};
  GlobalRecord GlobalData{};

  // Changes of the teachers' hours not saved yet; the next SaveAll writes them into the
  // term's history (gecmis.fr2) in the same commit as the data.
  std::vector<HistoryRecord> PendingHistory;
  fs::path HistoryFile() const { return TermFile(kHistoryFileName); }
  // "dersova-cli <command>" under the command line; empty in the window, whose operations
  // name themselves.
  std::string HistorySource;
  std::string SourceOr(const char* windowOperation) const {
    return HistorySource.empty() ? std::string(windowOperation) : HistorySource;
  }

  int CurrentProgNo = 0;
  int CurrentMonthNo = 0;
  int CurrentWeek = 0;
  int TermBaseDate = 0;

  // Loads the marked term; creates the data root, a first term and missing files
  // as needed. today decides the first term's year. A damaged file it recovers from is
  // first kept aside (<name>.hasarli-<date>) and named in LoadNotes.
  void OpenTerm(int today);
  void OpenTerm();
  // Turkish lines for the user about files the last OpenTerm found damaged and kept aside.
  std::vector<std::string> LoadNotes;
  // True while the last OpenTerm ended with an error: the lists hold only part of the
  // files, so every save and backup refuses instead of writing that part over them.
  bool LoadFailed() const { return loadFailed_; }
  // Throws IoError naming the file that could not be read when LoadFailed().
  void RequireWholeTerm() const;
  // Files an OpenTerm of this object found damaged (kept aside and recovered, or in
  // ReadOnly only reported); it stays set for the object's life, so that a backup of this
  // run never replaces a good one with what was left of them.
  const std::vector<std::string>& DamagedFiles() const { return damaged_; }
  // RequireWholeTerm, and throws IoError naming the damaged files when there were any.
  void RequireUndamagedTerm() const;

  // The term in memory is the one on disk: every file OpenTerm reads is as this object last
  // read or wrote it, and nothing of it was changed in memory since (no record's page
  // written, no record added, taken out or moved, the option and global records as read,
  // no history waiting). An activation of the window then need not read the term again.
  bool TermUnchanged() const;

  // At start and before a command that writes: interrupted saves under <drive>/Ordema are
  // finished or undone, the program's leftover temporary files and the scratch folder's
  // files are removed. Returns lines for the log.
  std::vector<std::string> RecoverAtStart();

  // Writes every file of the term as one commit: all or nothing, also on a crash. A list
  // still mapped from its file (a command's) has only its changed records written in place;
  // a record file whose record did not change is left as it is. The bytes are those a whole
  // rewrite gives.
  void SaveAll();
  // As SaveAll, every file written anew (`resave`).
  void RewriteAll();
  void SaveOptions();
  void SaveGlobal();
  void SaveProgs();
  void SaveMonths();
  void SaveTeachers();
  void SaveHolidays();
  void SaveMacros();
  void LoadOptions();  // as OpenTerm does; call them only after OpenTerm
  void LoadGlobal();

  ProgType* CurrentTerm() { return Progs.Find(CurrentProgNo); }
  const ProgType* CurrentTerm() const { return Progs.Find(CurrentProgNo); }
  int EduYear() const;
  fs::path PreviousTermFolder() const;
  // Institution code kept in the term record No 1.
  std::string InstitutionCode() const;

 private:
  void SaveFirstRecord(const fs::path& path, const void* record, size_t size);
  void SaveTerm(bool whole);
  template <typename T>
  void SaveList(RecordList<T>& list, const fs::path& path);
  void LoadTermList(int today);
  template <typename T>
  void LoadListFile(RecordList<T>& list, const fs::path& path, bool records = true);
  long long LoadSingleRecord(const fs::path& path, void* record, size_t size, const char* whatIsLost);
  void RebuildTermList(const fs::path& progFile, int today);
  void NoteDamage(const fs::path& path, const std::string& note);
  bool Writes() const { return Mode != OpenMode::ReadOnly; }
  // A command's run reads the lists once and touches few of their pages, so they stay in the
  // files' pages (copy-on-write); the window reloads on every activation and keeps its memory.
  // Every process maps its lists copy-on-write: the window too, under the guard of
  // GuardMappedPages, so that its memory is the files' pages and an activation can see
  // whether anything changed (TermUnchanged).
  bool MapsRecords() const { return true; }
  // What TermUnchanged compares with: the files as last read or written by this object.
  void NoteFile(const fs::path& path, const std::optional<FileStamp>& stamp);
  template <typename T>
  void NoteListWritten(RecordList<T>& list, const fs::path& path);
  void NoteSingleWritten(const fs::path& path);
  template <typename T>
  bool ListUnchanged(const RecordList<T>& list) const;
  std::vector<std::pair<fs::path, std::optional<FileStamp>>> seenFiles_;
  std::unique_ptr<OptionRecord> seenOptions_;
  std::unique_ptr<GlobalRecord> seenGlobal_;
  int seenProgNo_ = 0;
  fs::path seenFolder_;
  unsigned long lostAtLoad_ = 0;
  std::vector<std::string> damaged_;
  bool loadFailed_ = false;
  int loadDay_ = 0;
  std::string loadError_;
};

// Working files net backup keeps in the term folder while it runs; a killed run leaves a
// full copy of the term's data there (plain or sealed), so every start removes them.
inline constexpr const char* kNetTempZipName = "tmpNetBackup.Zip";
inline constexpr const char* kNetTempTxtName = "tmpNetBackup.txt";
inline constexpr const char* kNetTempSealedName = "tmpNetBackup.enc";

// The years a term may have, for adding one and for opening one alike; a year outside
// them comes only from a damaged file.
inline constexpr int kFirstEduYear = 2011;
inline constexpr int kLastEduYear = 2100;
inline constexpr bool InTermYearRange(int year) { return year >= kFirstEduYear && year <= kLastEduYear; }

// Keeps a damaged file aside as <name>.hasarli-<yyyy-mm-dd> (a further -2, -3 ... when that
// exists: never overwritten) and returns the new name; the file itself stays in place.
fs::path KeepDamagedFile(const fs::path& path, int today);

}  // namespace dersova
