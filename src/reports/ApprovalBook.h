#pragma once
// "ÜCRET ONAYI": the table "DERS VE EKDERS SAATLERİ ÇİZELGESİ" of one week.
#include <optional>
#include <string>
#include <vector>

#include "reports/ExportFrame.h"

namespace dersova {

class Engine;

struct ApprovalWeek {
  int monday = 0;  // term day
  int week = 0;    // 1..60
};
// The week of the "Tarih" text: empty gives week 1; a text that is no date
// "dd.mm.yyyy" of the open term gives nothing.
std::optional<ApprovalWeek> ApprovalWeekOf(const Engine& e, const std::string& dateText);
inline constexpr const char* kApprovalDateRefused =
    "Tarih geçerli değil: öğretim yılı içinde bir tarihi gg.aa.yyyy biçiminde yazınız.";

// Hours of definition f for teacher t in the 7 days from monday (locked days give their locked values).
long long WeekHours(Engine& e, int t, int monday, int f);

void BuildApproval(WorkbookWriter& w, Engine& e, const std::vector<int>& teachers, const ApprovalWeek& week,
                   ExportProgress& progress);
ExportJob ApprovalJob(Engine& e, const std::vector<int>& teachers, const ApprovalWeek& week);

}  // namespace dersova
