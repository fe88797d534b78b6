#include "cli/EngineCommands.h"

#include <cstdio>

#include "engine/Engine.h"
#include "store/Calendar.h"
#include "store/TermCalendar.h"

namespace dersova::cli {

int Recalc(TIOObj& io, std::ostream& out) {
  io.OpenTerm();
  DetermineCurrentMonth(io);
  Engine engine(io);
  // As the timesheet workspace opens: periods ignored, the display period of
  // the current month, and its week count as the reach of a recalculation.
  engine.IgnorePeriods = true;
  const int base = io.TermBaseDate;
  const int first = EarliestPeriodStart(io.Options, base);
  const int last = LatestPeriodEnd(io.Options, base);
  const int weeks = WeeksBetween(last, first);
  const int p_d1 = first - (WeekdayOf(first) - 1);
  const int p_x1 = DateToTermDay(base, p_d1);
  if (p_x1 < 1 || p_x1 > kTermDays || weeks < 1 || last < first) {
    std::fprintf(stderr, "Hesaplanacak puantaj ayı yok: önce dönem içinde bir ay tanımlayın.\n");
    return 1;
  }
  engine.RecalcWeeks = weeks;
  engine.Calc.RecalculateAll(p_x1);
  io.SaveAll();
  out << "{\"month\": " << io.CurrentMonthNo << ", \"firstDay\": " << p_x1 << ", \"weeks\": " << weeks
      << ", \"teachers\": " << io.Teachers.Count() << "}\n";
  return 0;
}

}  // namespace dersova::cli
