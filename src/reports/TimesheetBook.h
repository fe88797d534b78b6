#pragma once
// "PUANTAJ YAZDIR": the monthly extra-lesson timesheet, in the monthly layout
// "EK DERS ÇİZELGESİ" or the weekly layout "EK DERS ÜCRET ÇİZELGESİ".
#include <string>
#include <string_view>
#include <vector>

#include "engine/DefLists.h"
#include "reports/ExportFrame.h"

namespace dersova {

struct TimesheetInput {
  std::vector<int> teachers;      // the view's teachers, in its order
  std::vector<DefList> rowLists;  // per teacher: its definition lines (monthly layout)
  DefList columns;                // the view's summary columns (monthly layout)
  int F = 0, L = 0;               // term days of the period
  bool weekly = false;            // "Haftalık Bazlı"
};

// Monday-to-Sunday weeks that F..L touch: the first starts on F, each closes on a
// Sunday, the last ends on L.
struct WeekSpan {
  int first, last;
};
std::vector<WeekSpan> PeriodWeeks(int F, int L);

// The workbook's title: "EK DERS ÇİZELGESİ", or "EK DERS ÜCRET ÇİZELGESİ" for the weekly layout.
const char* TimesheetTitle(bool weekly);
// The file name the save dialog proposes: the view's school text when one was typed, the
// current month's name, its budget year and the title, e.g. "ARALIK 2026 EK DERS ÇİZELGESİ.xlsx".
// Characters no file name may hold become "-".
std::string TimesheetFileName(const TIOObj& io, bool weekly, std::string_view school);

void BuildTimesheet(WorkbookWriter& w, Engine& e, const TimesheetInput& in, ExportProgress& progress);
ExportJob TimesheetJob(Engine& e, const TimesheetInput& in);

// What the timesheet view shows for the current month, without a window: every
// status ticked, no school filter (the command line's timesheet and KBS sheet);
// with a teacher's number that teacher alone, with or without hours. False when the
// current month has no period inside the term, or there is no such teacher.
bool ViewInputForMonth(Engine& e, TimesheetInput& in, int teacher = 0);

}  // namespace dersova
