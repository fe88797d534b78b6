/*
 * Imports teachers from a staff workbook's name and branch columns. All rows to import are
 * collected first and the whole batch is checked against kMaxRecords before any teacher is added,
 * so a full list throws with nothing changed. Names after kStaffLastRow are only counted into
 * leftOut, for the text StaffImportReport builds. The term is saved once, after all rows are
 * added.
 */
#include "refdata/StaffImport.h"

#include <set>
#include <vector>

#include "refdata/Teachers.h"
#include "sheets/WorkbookReader.h"

namespace dersova {

StaffImportResult ImportTeachersFromWorkbook(TIOObj& io, const fs::path& path) {
  // Rows after the last one read are looked at only to count the names left out.
  const Workbook wb = OpenWorkbook(path, WorkbookRange{65536, kStaffBranchColumn});
  struct Row {
    std::string name, branch;
  };
  std::vector<Row> rows;
  StaffImportResult r;
  for (int row = kStaffFirstRow; row <= kStaffLastRow; ++row) {
    std::string name = wb.ReadCell(row, kStaffNameColumn);
    // The loop always runs to kStaffLastRow, so a gap of empty rows is skipped rather than ending
    // the read.
    if (name.empty()) continue;  // empty rows in the middle do not end the list
    // rfind at position 0 is a prefix test: "Toplam 12" is skipped, while a name containing
    // "Toplam" further on is kept.
    if (name.rfind("Toplam", 0) == 0) {
      ++r.skippedTotals;
      continue;
    }
    rows.push_back({std::move(name), wb.ReadCell(row, kStaffBranchColumn)});
  }
  for (int row = kStaffLastRow + 1; row <= wb.LastRow(); ++row) {
    const std::string name = wb.ReadCell(row, kStaffNameColumn);
    // The same prefix rule applies here, so total rows past the limit are not reported as left
    // out.
    if (!name.empty() && name.rfind("Toplam", 0) != 0) ++r.leftOut;
  }
  r.leftOut += wb.RowsBeyond();
  if (io.Teachers.Count() + static_cast<int>(rows.size()) > kMaxRecords)
    throw ListFullError("Öğretmen listesi dolu: listede " + std::to_string(io.Teachers.Count()) +
                        " öğretmen var, dosyadaki " + std::to_string(rows.size()) +
                        " öğretmen eklenemez (en fazla " + std::to_string(kMaxRecords) +
                        "). Hiçbir öğretmen eklenmedi.");

  // The names are captured before any add, so two equal names inside the file count as already
  // listed only when the list held that name beforehand.
  std::set<std::string> before;
  for (const auto& t : io.Teachers) before.emplace(t->Name.Raw());
  for (const Row& row : rows) {
    const int no = AddTeacher(io.Teachers, row.name, row.branch);
    if (no == 0) break;  // cannot happen after the count check
    ++r.added;
    // The name is read back from the added record and compared in the form the record stores it.
    if (before.count(std::string(io.Teachers.Find(no)->Name.Raw()))) ++r.alreadyInList;
  }
  // This is reached only when nothing was thrown, so a failed import saves nothing.
  io.SaveAll();
  return r;
}

std::string StaffImportReport(const StaffImportResult& r) {
  std::string s = std::to_string(r.added) + " öğretmen eklendi.";
  if (r.alreadyInList)
    s += "\n" + std::to_string(r.alreadyInList) + " ad listede zaten vardı; bunlar ikinci kez eklendi.";
  if (r.leftOut)
    s += "\n" + std::to_string(kStaffLastRow) + ". satırdan sonraki " + std::to_string(r.leftOut) +
         " satır alınmadı: listeden yalnız 2. ile " + std::to_string(kStaffLastRow) + ". satırlar arası okunur.";
  return s;
}

}  // namespace dersova
