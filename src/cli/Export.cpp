#include "cli/Export.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace dersova::cli {

namespace {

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
  if (args.size() < 2) return ExportUsage("");
  const ExportKind* k = FindKind(args[1]);
  if (!k) {
    std::fprintf(stderr, "Bilinmeyen aktarma türü: %s\n", args[1].c_str());
    return ExportUsage("");
  }
  return k->run(io, Args(args.begin() + 1, args.end()), out);
}

const Registrar kExport({"export", "TÜR ... --out DOSYA",
                         "resmî çalışma kitabını yazar (.xlsx ya da LibreOffice ile .xls); türler: dersova-cli export",
                         false, Export});

}  // namespace

void RegisterExport(ExportKind k) { Kinds().push_back(std::move(k)); }

int ExportUsage(const std::string& kind) {
  std::vector<const ExportKind*> list;
  for (const auto& k : Kinds())
    if (kind.empty() || k.kind == kind) list.push_back(&k);
  if (list.empty())
    for (const auto& k : Kinds()) list.push_back(&k);
  std::sort(list.begin(), list.end(), [](const ExportKind* a, const ExportKind* b) { return a->kind < b->kind; });
  std::fprintf(stderr, "Kullanım:\n");
  for (const ExportKind* k : list) {
    const std::string line = "dersova-cli [--drive KLASÖR] export " + k->kind + (k->args.empty() ? "" : " " + k->args);
    std::fprintf(stderr, "  %s\n      %s\n", line.c_str(), k->help.c_str());
  }
  return 2;
}

int WriteExport(const std::string& path, const ExportJob& job, std::ostream& out) {
  ExportProgress quiet;
  try {
    RunExport(path, job, quiet);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Aktarma yapılamadı: %s\n", e.what());
    return 1;
  }
  out << "{\"file\": " << JsonString(path) << ", \"teachers\": " << job.max << "}\n";
  return 0;
}

}  // namespace dersova::cli
