#include "refdata/forms/ConnectRefdata.h"

#include "refdata/forms/AbsenceKindsForm.h"
#include "refdata/forms/HolidayCalendarForm.h"
#include "refdata/forms/MonthForms.h"
#include "refdata/forms/PayCodeForms.h"
#include "refdata/forms/TeacherForms.h"
#include "widgets/FormHost.h"

namespace dersova {

RefdataForms ConnectRefdata(TFormHost& main) {
  TIOObj& io = main.Store();
  RefdataForms f{new TTeacherForm(io, &main), new TTeacherKbsForm(io, &main), new TMonthForm(io, &main),
                 new THolidayCalendarForm(io, &main), new TAbsenceKindsForm(io, &main)};
  // Each form saves the term when it closes; RunModal then re-activates the main
  // window, which reloads the term and determines the current month again.
  main.Actions["tileOgretmenler"] = [&main, t = f.teachers] { main.RunModal([t] { return t->exec(); }); };
  main.Actions["tilePuantajAylari"] = [&main, m = f.months] { main.RunModal([m] { return m->exec(); }); };
  main.Actions["tileTatiller"] = [&main, h = f.holidays] { main.RunModal([h] { return h->exec(); }); };
  main.Actions["tileDevamsizlikTanimlari"] = [&main, a = f.absences] { main.RunModal([a] { return a->exec(); }); };
  return f;
}

}  // namespace dersova
