#pragma once
// Teachers from a staff-list workbook exported by the state school information system.
#include <filesystem>
#include <string>

#include "store/TermStore.h"

namespace dersova {

namespace fs = std::filesystem;

constexpr int kStaffFirstRow = 2;  // row 1 is the header
constexpr int kStaffLastRow = 1000;
constexpr int kStaffNameColumn = 1;     // A
constexpr int kStaffBranchColumn = 11;  // K

struct StaffImportResult {
  int added = 0;
  int alreadyInList = 0;  // added although a teacher of that name was in the list before
  int skippedTotals = 0;  // "Toplam" rows
  int leftOut = 0;        // names after row kStaffLastRow: not read, but the user is told
};

// Reads sheet 1 of the workbook (rows 2..1000, name in column A, branch in column K)
// and appends a new teacher for every row with a name, except rows whose name begins
// with "Toplam". Names after row 1000 are counted in leftOut. Names are taken as written and are not compared with the list, so a
// second import adds the teachers again. Then saves the term's files. A file that is
// not a workbook or cannot be read throws WorkbookError, a list without room for all
// throws ListFullError; nothing is added then.
StaffImportResult ImportTeachersFromWorkbook(TIOObj& io, const fs::path& path);

// What the user is told afterwards.
std::string StaffImportReport(const StaffImportResult& r);

}  // namespace dersova
