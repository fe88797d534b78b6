#pragma once
// "KBS için Excel'e Aktar": the flat sheet uploaded to the state pay system, one
// row per teacher and pay code with hours, one column per day of the period.
#include <string>
#include <vector>

#include "reports/ExportFrame.h"

namespace dersova {

class Engine;

// Hours of teacher t under KBS code `code` on term day d: definitions 4..30 that
// are no totals, carry that code for t and have d inside their period of the month.
int KbsDayHours(Engine& e, int t, const std::string& code, int d);

void BuildKbsSheet(WorkbookWriter& w, Engine& e, const std::vector<int>& teachers, int F, int L,
                   ExportProgress& progress);
// Saved in the 97–2003 format when the path ends in .xls and LibreOffice converts
// it; otherwise (and when that fails) as .xlsx under the same path.
ExportJob KbsJob(Engine& e, const std::vector<int>& teachers, int F, int L);

}  // namespace dersova
