#pragma once
// "Tamam" of "PROGRAM AL": one routine for the window and for dersova-cli.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "schedule/TransObj.h"
#include "workspace/Workspace.h"

namespace dersova {

namespace fs = std::filesystem;

// The ".rar" applied programs of the term folder, sorted by name.
std::vector<std::string> AppliedPrograms(const TIOObj& io);

// Unpacks the applied program into the term folder (a missing or damaged archive, or
// one that is not a companion set, throws and changes nothing), saves the term, loads
// week of first day f for teacher t (0 = all) and carries the chosen parts of the
// previous week over. The caller recalculates and saves, as the workspace does after
// the form closes. Returns which teachers got lessons and which did not.
// saveTerm false: the term in memory is the one just read from disk and the caller saves
// it after the load in any case (the command line), so a first save would only write
// the same bytes again.
LoadReport LoadProgramArchive(Engine& e, const fs::path& archive, int f, int t, bool saveTerm = true);

// The week of first day f for teacher t (0 = all) from the companion set already unpacked
// in the term folder, with the chosen parts of the previous week carried over.
LoadReport LoadProgramWeek(Engine& e, int f, int t);

// What a month load did: the weeks in the order they were loaded, and the teachers over
// the whole month, each once (one archive matches the same teachers in every week).
struct MonthLoadReport {
  struct Week {
    int week = 0;    // week of the school year
    int monday = 0;  // its Monday, a term day
  };
  std::vector<Week> weeks;
  LoadReport teachers;
  bool recalculated = false;
  bool saved = false;
};

// "Ayın bütün haftaları": every Monday-to-Sunday week of the month's display period,
// loaded in order from one unpack of the archive, then (recalc) the month's weekly
// calculation, then one save of the term. The result is the same as loading the weeks one
// by one, each followed by the calculation as the window and load-program do it: whether a
// week carries the previous week over depends on that week's calculated hours, so with
// recalc each loaded week is calculated before the next one is loaded.
// report is filled as the work goes: a throw with report.weeks empty changed nothing in
// memory (archive refused or damaged), a throw after that is the save that failed.
void LoadProgramMonth(Engine& e, const fs::path& archive, const DisplayPeriod& month, int t, bool recalc,
                      MonthLoadReport& report);

// The load form's heading: "7. Hafta  (13.10.2025)" for the week of first day f, and
// "14. - 18. Hafta  (01.12.2025 - 04.01.2026)" for the weeks of a month.
std::string WeekText(const TIOObj& io, int f);
std::string MonthWeeksText(const DisplayPeriod& month);

// What the window tells after a load: the teachers without a companion record and those
// left out because their key is shared; empty when both lists are empty.
std::string LoadReportMessage(const TIOObj& io, const LoadReport& r);
// The one message after a month load: the weeks, the teachers matched, and the unmatched
// and ambiguous teachers once for the month.
std::string MonthLoadReportMessage(const TIOObj& io, const MonthLoadReport& r);

// The pay definitions offered for copying from the previous week: 7..30, not
// calculated, lesson fields, with hours of the selected teachers in that week.
std::vector<int> CopyCandidates(Engine& e, int f, int t);
// The same over every week of a month load (each week copies from the week before it).
std::vector<int> CopyCandidates(Engine& e, const DisplayPeriod& month, int t);

}  // namespace dersova
