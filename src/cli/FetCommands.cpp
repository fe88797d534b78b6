// A FET timetable as an applied program of the open term.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "schedule/FetImport.h"
#include "schedule/ProgramArchive.h"

namespace dersova::cli {

namespace {

std::string FetNamesText(const std::vector<std::string>& names) {
  std::string s;
  // Builds a quoted, comma-separated list: {"Ali", "Can"} becomes "Ali", "Can" with each name in
  // double quotes. An empty vector gives an empty string.
  for (const std::string& n : names) s += (s.empty() ? "\"" : ", \"") + n + "\"";
  return s;
}

int ImportFet(TIOObj& io, const Args& args, std::ostream& out) {
  // One positional argument, the FET folder, is required; --name takes a value and --yes is a bare
  // flag, so a missing --name is a usage error.
  const ParsedArgs a = ParseArgs(args, 1, 1, {"--name"}, {"--yes"});
  if (!a.ok || !a.Value("--name")) return UsageOf("import-fet");
  const std::string& name = *a.Value("--name");
  io.OpenTerm();
  // The overwrite question is asked only for a name that ProgramNameError accepts (an empty reply
  // means accepted). With --yes it is skipped here, and the same --yes goes on to
  // ImportFetTimetable as its replace permission.
  if (!a.Has("--yes") && ProgramNameError(name).empty() && AppliedProgramExists(io, name)) {
    std::fprintf(stderr, "HATA: \"%s.rar\" adlı uygulanan program zaten var; değiştirmek için --yes verin.\n",
                 name.c_str());
    return 1;
  }
  // Everything below only reports on r. Unplaced hours, unmatched names and ambiguous names go to
  // stderr as warnings and do not change the exit code of 0.
  const FetImportResult r = ImportFetTimetable(io, a.positional[0], name, a.Has("--yes"));
  if (r.unplaced > 0)
    std::fprintf(stderr, "UYARI: FET çizelgesinde yerleşmemiş %d ders saati var; bunlar programa alınmadı.\n",
                 r.unplaced);
  if (!r.unmatched.empty())
    std::fprintf(stderr, "UYARI: Şu FET öğretmenleri dönemin öğretmenleri arasında yok; dersleri program alınırken "
                         "kimseye yazılmaz: %s.\n",
                 FetNamesText(r.unmatched).c_str());
  if (!r.ambiguous.empty())
    std::fprintf(stderr, "UYARI: Şu FET öğretmenleri dönemin birden çok öğretmenine uyuyor; programa FET'teki adlarıyla "
                         "yazıldı: %s.\n",
                 FetNamesText(r.ambiguous).c_str());
  // The JSON lists the unmatched names, while ambiguous names appear only in the stderr warning
  // above. "slots" carries r.teacherSlots.
  out << "{\"program\": " << JsonString(r.program) << ", \"teachers\": " << r.teachers << ", \"lessons\": " << r.lessons
      << ", \"slots\": " << r.teacherSlots << ", \"matched\": " << r.matched << ", \"unmatched\": [";
  for (size_t i = 0; i < r.unmatched.size(); ++i) out << (i ? ", " : "") << JsonString(r.unmatched[i]);
  out << "]}\n";
  return 0;
}

const char* kImportFetHelp =
    "FET öğretmenleri dönemin öğretmenleriyle adlarından eşleştirilir: büyük-küçük harf (Türkçe\n"
    "kurallarıyla), â î û ile a i u, Ş Ç İ Ü Ğ Ö ile S C I U G O, boşluklar ve noktalar fark etmez.\n"
    "Tek bir öğretmene uyan FET adı programa o öğretmenin dönemdeki adıyla yazılır. Çıktıdaki\n"
    "\"matched\" böyle eşleşen FET öğretmeni sayısı, \"unmatched\" hiçbir öğretmene uymayan FET\n"
    "adlarıdır. Aynı ada denk gelen iki FET öğretmeni varsa çizelge alınmaz (çıkış 1).";

const Registrar kImportFet({"import-fet", "KLASÖR --name AD [--yes]",
                            "FET'in ürettiği çizelgeyi AD.rar uygulanan programı olarak kaydeder", true, ImportFet,
                            false, kImportFetHelp});

}  // namespace

}  // namespace dersova::cli
