#pragma once
// "Tamam" of "PROGRAM AL": one routine for the window and for dersova-cli.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "schedule/TransObj.h"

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

// What the window tells after a load: the teachers without a companion record and those
// left out because their key is shared; empty when both lists are empty.
std::string LoadReportMessage(const TIOObj& io, const LoadReport& r);

// The pay definitions offered for copying from the previous week: 7..30, not
// calculated, lesson fields, with hours of the selected teachers in that week.
std::vector<int> CopyCandidates(Engine& e, int f, int t);

}  // namespace dersova
