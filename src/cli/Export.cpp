/*
 * Runs the export command, which dispatches to kinds other files register through static
 * ExportRegistrars. Export looks up the kind named in args[1] and checks each --out target's
 * extension, and whether an office program is found, before the term is read. It then runs the
 * kind with the arguments shifted so that the kind name is args[0]. The kinds shown here parse
 * their own options and finish in WriteExport, which runs the job and prints a one-line JSON
 * summary. The usage and help printers list the kinds from the same table.
 */
#include "cli/Export.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "sheets/Office.h"

namespace dersova::cli {

namespace {

// Like the command table, a function-local static, so it exists before the first registrar adds to
// it.
std::vector<ExportKind>& Kinds() {
  static std::vector<ExportKind> kinds;  // filled by static ExportRegistrars before main
  return kinds;
}

const ExportKind* FindKind(const std::string& kind) {
  for (const auto& k : Kinds())
    if (k.kind == kind) return &k;
  return nullptr;
}

int Export(TIOObj& io, const Args& args, std::ostream& out) {
  // "export" with no kind lists every kind and exits 2.
  if (args.size() < 2) return ExportUsage("");
  const ExportKind* k = FindKind(args[1]);
  if (!k) {
    std::fprintf(stderr, "Bilinmeyen aktarma türü: %s\n", args[1].c_str());
    return ExportUsage("");
  }
  // The target is checked before the term is read: a wrong name costs nothing.
  for (size_t i = 2; i < args.size(); ++i) {
    std::string target;
    if (args[i] == "--out" && i + 1 < args.size()) target = args[i + 1];
    else if (args[i].rfind("--out=", 0) == 0) target = args[i].substr(6);
    else continue;
    if (const std::string problem = ExportTargetProblem(target); !target.empty() && !problem.empty()) {
      std::fprintf(stderr, "Aktarma yapılamadı: %s\n", problem.c_str());
      return 1;
    }
  }
  // The kind sees the arguments from its own name on, so its ParseArgs skips the kind as it would
  // a command name.
  return k->run(io, Args(args.begin() + 1, args.end()), out);
}

// "export --help" lists the kinds; "export KIND --help" that kind alone.
void KindsHelp(std::FILE* to, const Args& args) {
  std::fprintf(to, "\n");
  // A known kind after "export" narrows the list to that kind; anything else, or nothing, lists
  // them all.
  PrintExportKinds(to, args.size() > 1 && FindKind(args[1]) ? args[1] : "");
}

const Registrar kExport({"export", "TÜR ... --out DOSYA",
                         "resmî çalışma kitabını yazar (.xlsx, LibreOffice ile .xls ya da .pdf); türler: "
                         "dersova-cli export",
                         false, Export, true,
                         "DOSYA .xlsx, .xls ya da .pdf ile bitmelidir; başka bir uzantı reddedilir (çıkış 1).\n"
                         ".xls ve .pdf LibreOffice ile yazılır: LibreOffice yoksa (ya da DERSOVA_SOFFICE var\n"
                         "olmayan bir yolu gösteriyorsa) komut başarısız olur. .pdf, çalışma kitabının yazdırılan\n"
                         "sayfalarıdır. Geçerli ay, pencerede \"AY SEÇİMİ\" ile seçilen puantaj ayıdır; AA.YYYY\n"
                         "takvim ayıdır (10.2025 = Ekim 2025): o ayda başlayan puantaj ayı.",
                         KindsHelp});

}  // namespace

void RegisterExport(ExportKind k) { Kinds().push_back(std::move(k)); }

void PrintExportKinds(std::FILE* to, const std::string& kind) {
  std::vector<const ExportKind*> list;
  for (const auto& k : Kinds())
    if (kind.empty() || k.kind == kind) list.push_back(&k);
  // An unknown kind falls back to the full list rather than an empty one.
  if (list.empty())
    for (const auto& k : Kinds()) list.push_back(&k);
  std::sort(list.begin(), list.end(), [](const ExportKind* a, const ExportKind* b) { return a->kind < b->kind; });
  std::fprintf(to, "Kullanım:\n");
  for (const ExportKind* k : list) {
    const std::string line = "dersova-cli [--drive KLASÖR] export " + k->kind + (k->args.empty() ? "" : " " + k->args);
    std::fprintf(to, "  %s\n      %s\n", line.c_str(), k->help.c_str());
  }
}

int ExportUsage(const std::string& kind) {
  PrintExportKinds(stderr, kind);
  return 2;
}

std::string ExportTargetProblem(const std::string& path) {
  // Only ASCII letters are lowercased, so FILE.XLSX is accepted; a path without an extension gives
  // an empty string and is refused.
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (ext != ".xlsx" && ext != ".xls" && ext != ".pdf")
    return "Dosya uzantısı .xlsx, .xls ya da .pdf olmalı: " + path;
  // .pdf and .xls both need FindOffice to find a program, while .xlsx never does.
  if (ext == ".pdf" && FindOffice().empty()) return path + ": " + kPdfNeedsOffice;
  // Never Excel 2007 bytes under an .xls name, which the old Excel and KBS refuse.
  if (ext == ".xls" && FindOffice().empty())
    return "Excel 97-2003 (.xls) dosyası yazmak için LibreOffice gerekir ve kurulu değil. "
           "Dosyayı .xlsx olarak yazın ya da \"libreoffice-calc\" paketini kurun: " + path;
  return {};
}

int WriteExport(const std::string& path, const ExportJob& job, std::ostream& out) {
  // A default ExportProgress receives the job's progress, and nothing of it is shown.
  ExportProgress quiet;
  try {
    // Any std::exception from the job becomes exit 1 with its message on stderr, and then no JSON
    // reaches the output.
    RunExport(path, job, quiet);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Aktarma yapılamadı: %s\n", e.what());
    return 1;
  }
  out << "{\"file\": " << JsonString(path) << ", \"teachers\": " << job.max << "}\n";
  return 0;
}

}  // namespace dersova::cli
