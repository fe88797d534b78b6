#pragma once
// Terms (school years): adding, changing the year of, deleting and opening a term,
// and the copy that starts a new term from an old one.
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "store/ProgCopy.h"
#include "store/TableView.h"
#include "store/TermStore.h"

namespace dersova {

namespace fs = std::filesystem;

// A term operation refused by the rules; the message is for the user.
class TermError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A year can be stored when it lies in 2011..2100, the years a term is opened with, and
// no term has it.
bool ValidTermYear(const ProgList& progs, int year);
// The same for the text of the year field: digits only, not empty.
bool ValidTermYearText(const ProgList& progs, std::string_view text);
// The second field of the entry panel: the year + 1, empty for an empty or non-numeric field.
std::string NextYearText(std::string_view text);

fs::path TermFolderOf(const TIOObj& io, const ProgType& term);
int FindTermByYear(const ProgList& progs, int year);  // its No, 0 when none
// Term no; throws TermError when there is none.
ProgType& TermOrThrow(TIOObj& io, int no);

// Each throws TermError when the rules refuse it; none saves (callers do).
int AddTerm(TIOObj& io, int year);  // the new term's No
void SetTermYear(TIOObj& io, int no, int year);
// The question asked before the year of term no becomes year: its data stay in the folder
// of the old year and the term would look empty. Empty when the term has no folder yet
// (never opened) or the year does not change.
std::string SetTermYearQuestion(const TIOObj& io, int no, int year);
// More than one term, not term 1 and not the open one.
bool CanDeleteTerm(const TIOObj& io, int no);
void DeleteTerm(TIOObj& io, int no);  // the folder and its files stay on disk
// Marks the term as the open one and saves; it is opened by the next OpenTerm.
void OpenTermNo(TIOObj& io, int no);

// The terms grid: every term in list order, or every term but exceptNo (the copy form).
void FillTermView(TViewObj& view, const ProgList& progs, int exceptNo = 0);
// Buttons of "EĞİTİM ÖĞRETİM YILI" for the selected term and the year field's text.
struct TermButtons {
  bool del, edit, save;
};
TermButtons TermButtonState(const TIOObj& io, int selectedNo, std::string_view yearText);

struct CopyTermResult {
  ImportTeachersResult teachers;
  ImportOptionsResult options = ImportOptionsResult::NoFile;
};
// Takes the teachers and the options of another term folder, empties every timesheet
// of the open term (also of the teachers that were there before) and saves.
CopyTermResult CopyTerm(TIOObj& io, const fs::path& sourceFolder);

// Teachers of the open term whose timesheet holds anything a copy would empty:
// hours, absences or holidays.
int TeachersWithEntries(const TIOObj& io);
// The question asked before a copy empties those timesheets.
std::string CopyTermQuestion(int teachersWithEntries);

// The name of the local backup made before a copy: "KOPYA-ONCESI-yyyymmdd-hhmmss".
std::string CopyBackupName(std::time_t now);

struct TermCopyOutcome {
  CopyTermResult result;
  fs::path backup;  // the local backup of the open term taken before the copy
  int sourceYear = 0;
};
// The copy itself, with the backup before it, is CopyTermFrom (backup/TermCopy.h).
// What the user is told afterwards.
std::string CopyTermReport(const TermCopyOutcome& o);

}  // namespace dersova
