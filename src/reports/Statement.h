#pragma once
// "ÖĞRETMEN EK DERS BİLDİRİMİ": one A4 page per teacher that he can check and sign.
// The month's days against his definition lines with the timesheet's own numbers
// (ReadTeacherMonth), the sums of the timesheet's columns, the weeks of the weekly
// calculation, his absences, and the signatures. The pages follow each other on one
// sheet, a page break between two teachers and never inside one.
#include <string>
#include <vector>

#include "reports/TimesheetBook.h"

namespace dersova {

// One Monday-to-Sunday week of the weekly calculation that the month's period touches.
struct StatementWeek {
  int monday = 0;         // term day
  int first = 0, last = 0;  // the week's days inside the period
  int lessons = 0;        // lessons the calculation counted ("Girdiği Ders")
  int salary = 0;         // the week's "Maaş Karşılığı"
  long long paid = 0;     // paid extra hours of the whole week
  long long inMonth = 0;  // of them, those on the days of the period: what this month pays
  int carried = 0;        // balance carried to the next week: > 0 "Fazla", < 0 "Eksik"
};
std::vector<StatementWeek> StatementWeeks(Engine& e, int t, int F, int L);

// A day's mark: the whole-day absence's short name, else the holiday's name, else the
// short name of an absence of some hours with their count ("İzin 2 sa."); "" for none.
std::string StatementDayMark(Engine& e, int t, int d);
// The absences of F..L by kind: "Rapor: 05.10, 06.10; İzin: 12.10 (2 saat)"; "" for none.
std::string StatementAbsences(Engine& e, int t, int F, int L);

// Fixed texts of the page.
inline constexpr const char* kStatementTitle = "ÖĞRETMEN EK DERS BİLDİRİMİ";
inline constexpr const char* kStatementTeacherSigns = "Öğretmen";
inline constexpr const char* kStatementApproverSigns = "Onaylayan";

// in: the teachers in order with their definition lines, the timesheet's summary
// columns and the period F..L (the timesheet's input; `weekly` is not read).
void BuildStatement(WorkbookWriter& w, Engine& e, const TimesheetInput& in, ExportProgress& progress);
ExportJob StatementJob(Engine& e, const TimesheetInput& in);

}  // namespace dersova
