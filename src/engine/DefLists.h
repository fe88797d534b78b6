#pragma once
// Which definitions the views show: per teacher, as summary columns, and in a
// teacher's week panel. Lists hold definition numbers in ascending order.
#include <vector>

#include "engine/Engine.h"

namespace dersova {

using DefList = std::vector<int>;

// Definitions marked "Satır" with hours in d1..d2.
DefList TeacherDefList(Engine& e, int t, int d1, int d2);
// TeacherDefList of every teacher of rows, in the same order.
std::vector<DefList> TeacherDefLists(Engine& e, const std::vector<int>& rows, int d1, int d2);
// Definitions with hours for some teacher of rows within their period; mode 0:
// those marked "Toplam"; 1: marked and not totals, plus 10 and 30; 2: marked
// totals except 10.
DefList SummaryDefList(Engine& e, const std::vector<int>& rows, int mode);
// SummaryDefList after only teacher t's hours changed: a definition t now holds is
// listed, one t no longer holds is checked against the other teachers, the rest stay.
DefList UpdateSummaryDefList(Engine& e, const std::vector<int>& rows, int mode, const DefList& old, int t);
// Definitions marked "Program" with hours in the week from monday.
DefList WeekDefList(Engine& e, int t, int monday);

// Teacher numbers of the teacher list in list order (the views' row list).
std::vector<int> AllTeacherNumbers(const TIOObj& io);

}  // namespace dersova
