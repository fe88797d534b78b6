// recalc: the weekly calculation as the timesheet window runs it.
#include <cstdio>

#include "cli/Commands.h"
#include "engine/Engine.h"
#include "store/Calendar.h"
#include "store/HourWatch.h"
#include "store/TermCalendar.h"
#include "workspace/Workspace.h"

namespace dersova::cli {

namespace {

int Recalc(TIOObj& io, const Args& args, std::ostream& out) {
  if (!ParseArgs(args, 0, 0, {}, {}).ok) return UsageOf("recalc");
  io.OpenTerm();
  DetermineCurrentMonth(io);
  Engine engine(io);
  // As the timesheet workspace opens: periods ignored, the display period of
  // the current month, and its week count as the reach of a recalculation.
  engine.IgnorePeriods = true;
  const DisplayPeriod period = ComputeDisplayPeriod(io);
  if (!period.Valid()) {
    std::fprintf(stderr, "Hesaplanacak puantaj ayı yok: önce dönem içinde bir ay tanımlayın.\n");
    return 1;
  }
  const int weeks = period.WC, p_x1 = period.p_x1;
  engine.RecalcWeeks = weeks;
  HourWatch watch(io);
  watch.AllTeachers(p_x1, p_x1 + 7 * weeks - 1);
  engine.Calc.RecalculateAll(p_x1);
  watch.Finish("dersova-cli recalc");
  io.SaveAll();
  out << "{\"month\": " << io.CurrentMonthNo << ", \"firstDay\": " << p_x1 << ", \"weeks\": " << weeks
      << ", \"teachers\": " << io.Teachers.Count()
      << ", \"monday\": " << JsonDate(TermDayToDate(io.TermBaseDate, p_x1)) << "}\n";
  return 0;
}

const Registrar kRecalc({"recalc", "",
                         "geçerli ayın haftalık hesabını bütün öğretmenler için yapar ve kaydeder", true, Recalc,
                         false,
                         "Geçerli ay, pencerede \"AY SEÇİMİ\" ile seçilen puantaj ayıdır. Çıktıdaki \"month\" ayın\n"
                         "No'su, \"firstDay\" ayın ilk haftasının pazartesisinin öğretim yılındaki gün numarası\n"
                         "(1 = 1 Eylül'ü içeren haftanın pazartesisi), \"monday\" o günün tarihi, \"weeks\" hafta sayısı."});

}  // namespace

}  // namespace dersova::cli
