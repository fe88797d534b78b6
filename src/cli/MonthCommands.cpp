// add-months: the pay months of the school year in one step, as "Puantaj Ayları" adds them.
#include <vector>

#include "cli/Commands.h"
#include "refdata/Months.h"

namespace dersova::cli {

namespace {

int AddMonths(TIOObj& io, const Args& args, std::ostream& out) {
  if (!ParseArgs(args, 0, 0, {}, {}).ok) return UsageOf(args[0]);
  io.OpenTerm();
  // The call returns the numbers of the months it added. The vector is empty when every calendar
  // month of the school year already falls in a pay month.
  const std::vector<int> added = AddSchoolYearMonths(io.Months, io.EduYear(), io.TermBaseDate);
  // The term is saved only when something was added, so running the command again writes nothing.
  if (!added.empty()) io.SaveAll();
  out << "[";
  for (size_t i = 0; i < added.size(); ++i) {
    // Each number was just added, so Find is dereferenced without a check. Index 0 of pl_d1 and
    // pl_d2 gives the first pay definition's period.
    const MonthType& m = *io.Months.Find(added[i]);
    out << (i ? ",\n" : "\n") << "  {\"No\": " << m.No << ", \"Name\": " << JsonString(m.Name.Get())
        << ", \"start\": " << JsonDate(m.pl_d1[0]) << ", \"end\": " << JsonDate(m.pl_d2[0]) << "}";
  }
  out << (added.empty() ? "]\n" : "\n]\n");
  // The human-readable summary goes through Say, kept apart from the JSON that goes to out.
  Say() << AddedMonthsText(io.Months, added) << "\n";
  return 0;
}

const Registrar kAddMonths({"add-months", "",
                            "öğretim yılının henüz hiçbir puantaj ayında olmayan takvim aylarını puantaj ayı olarak "
                            "ekler",
                            true, AddMonths, false,
                            "Eylül'den Ağustos'a, hiçbir günü bir puantaj ayına girmeyen her takvim ayı, adı ayın\n"
                            "büyük harfle adı (\"EYLÜL\"), dönemi ayın ilk gününden son gününe eklenir (bütün ücret\n"
                            "tanımları aynı dönemle); var olan aylara dokunulmaz. Eklenen aylar JSON olarak yazılır:\n"
                            "[{\"No\", \"Name\", \"start\", \"end\"}] (tarihler YYYY-AA-GG), eksik ay yoksa []."});

}  // namespace

}  // namespace dersova::cli
