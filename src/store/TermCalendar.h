#pragma once
// Rules of the open term that read the lists: current month, month span, holiday lookups.
#include "store/TermStore.h"

namespace dersova {

// Current month: the first month marked current (its periods copied into the
// options), else the first month; 0 when there is none.
void DetermineCurrentMonth(TIOObj& io);
int EarliestPeriodStart(const OptionRecord& o, int termBaseDate);
int LatestPeriodEnd(const OptionRecord& o, int termBaseDate);

int HolidayKindOfDay(const TeacherList& teachers, int d);
bool HolidayKindInUse(const TeacherList& teachers, int k);

}  // namespace dersova
