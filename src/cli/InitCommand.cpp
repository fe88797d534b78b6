// init: a new, empty data root from the command line, as the window makes one on its first start.
#include <cstdio>

#include "cli/Commands.h"
#include "store/Calendar.h"

namespace dersova::cli {

namespace {

int Init(TIOObj& io, const Args& args, std::ostream& out) {
  if (!ParseArgs(args, 0, 0, {}, {}).ok) return UsageOf(args[0]);
  if (io.HoldsTermData()) {
    std::fprintf(stderr,
                 "HATA: Bu klasörde zaten Dersova verisi var: %s. init yalnızca verisi olmayan bir klasörde yeni "
                 "bir veri klasörü oluşturur.\n",
                 io.DataRoot.c_str());
    return 1;
  }
  io.Mode = OpenMode::Create;
  io.OpenTerm();
  out << "Veri klasörü oluşturuldu: " << io.DataRoot.string() << " (açık dönem: " << EduYearText(io.EduYear())
      << ")\n";
  return 0;
}

const Registrar kInit({"init", "", "verisi olmayan kök klasörde yeni bir veri klasörü ve bu yılın dönemini oluşturur",
                       true, Init});

}  // namespace

}  // namespace dersova::cli
