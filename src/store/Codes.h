#pragma once
// KBS pay code names, status names and the rule for a teacher's KBS code.
#include <string>
#include <string_view>

#include "store/Lists.h"

namespace dersova {

std::string KbsCodeName(std::string_view code);  // "" for unknown codes
std::string StatusName(int status);              // "" outside 1..4

// Teacher t's own code for definition f when set, else the definition's code.
std::string TeacherKbsCode(const TeacherList& teachers, const OptionRecord& o, int t, int f);
bool HasOwnKbsCodes(const TeacherList& teachers, const OptionRecord& o, int t);
// Own codes survive only on definitions whose code is "101" or "110".
void PruneOwnKbsCodes(TeacherList& teachers, const OptionRecord& o);

}  // namespace dersova
