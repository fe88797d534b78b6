// A FET timetable as an applied program of the open term.
#include <cstdio>
#include <string>

#include "cli/Commands.h"
#include "schedule/FetImport.h"
#include "schedule/ProgramArchive.h"

namespace dersova::cli {

namespace {

int ImportFet(TIOObj& io, const Args& args, std::ostream& out) {
  const ParsedArgs a = ParseArgs(args, 1, 1, {"--name"}, {"--yes"});
  if (!a.ok || !a.Value("--name")) return UsageOf("import-fet");
  const std::string& name = *a.Value("--name");
  io.OpenTerm();
  if (!a.Has("--yes") && ProgramNameError(name).empty() && AppliedProgramExists(io, name)) {
    std::fprintf(stderr, "HATA: \"%s.rar\" adlı uygulanan program zaten var; değiştirmek için --yes verin.\n",
                 name.c_str());
    return 1;
  }
  const FetImportResult r = ImportFetTimetable(io, a.positional[0], name, a.Has("--yes"));
  if (r.unplaced > 0)
    std::fprintf(stderr, "UYARI: FET çizelgesinde yerleşmemiş %d ders saati var; bunlar programa alınmadı.\n",
                 r.unplaced);
  out << "{\"program\": " << JsonString(r.program) << ", \"teachers\": " << r.teachers << ", \"lessons\": " << r.lessons
      << ", \"slots\": " << r.teacherSlots << "}\n";
  return 0;
}

const Registrar kImportFet({"import-fet", "KLASÖR --name AD [--yes]",
                            "FET'in ürettiği çizelgeyi AD.rar uygulanan programı olarak kaydeder", true, ImportFet});

}  // namespace

}  // namespace dersova::cli
