#pragma once
// The data store of the open term: the five lists, the option and global records,
// the folders and the state every part of the program shares.
#include <filesystem>
#include <optional>
#include <string>

#include "store/Lists.h"
#include "store/Records.h"

namespace dersova {

namespace fs = std::filesystem;

// The drive root: --drive, else DERSOVA_DRIVE, else the home folder.
fs::path ResolveDriveRoot(const std::optional<std::string>& driveOption);

class TIOObj {
 public:
  explicit TIOObj(fs::path driveRoot);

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

  int CurrentProgNo = 0;
  int CurrentMonthNo = 0;
  int CurrentWeek = 0;
  int TermBaseDate = 0;

  // Loads the marked term; creates the data root, a first term and missing files
  // as needed. today decides the first term's year.
  void OpenTerm(int today);
  void OpenTerm();
  void SaveAll();
  void SaveOptions();
  void SaveGlobal();
  void SaveProgs();
  void SaveMonths();
  void SaveTeachers();
  void SaveHolidays();
  void SaveMacros();
  void LoadOptions();
  void LoadGlobal();

  ProgType* CurrentTerm() { return Progs.Find(CurrentProgNo); }
  const ProgType* CurrentTerm() const { return Progs.Find(CurrentProgNo); }
  int EduYear() const;
  fs::path PreviousTermFolder() const;
  // Institution code kept in the term record No 1.
  std::string InstitutionCode() const;

 private:
  void SaveFirstRecord(const fs::path& path, const void* record, size_t size);
};

}  // namespace dersova
