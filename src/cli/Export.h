#pragma once
// "dersova-cli export KIND ...": one command whose kinds each area registers in
// its own file (a static ExportRegistrar), like the command table itself.
//
//   const ExportRegistrar kMine({"absence-month", "--out DOSYA", "aylık devamsızlık defteri", RunMine});
//
// RunMine gets args with args[0] = the kind, then the kind's own arguments, and
// returns the exit code: 0 written, 1 failed (message on stderr), 2 usage.
// WriteExport runs a job the way the window does and prints the outcome.
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "cli/Commands.h"
#include "reports/ExportFrame.h"

namespace dersova::cli {

struct ExportKind {
  std::string kind;
  std::string args;  // usage after the kind, e.g. "--out DOSYA"
  std::string help;  // one line in Turkish
  std::function<int(TIOObj&, const Args&, std::ostream&)> run;
};

void RegisterExport(ExportKind k);
struct ExportRegistrar {
  explicit ExportRegistrar(ExportKind k) { RegisterExport(std::move(k)); }
};

// Prints the usage of one kind (or every kind for an unknown one); returns 2.
int ExportUsage(const std::string& kind);
void PrintExportKinds(std::FILE* to, const std::string& kind);
// Why a workbook cannot be written to path: an extension other than .xlsx, .xls and
// .pdf, or .xls or .pdf without LibreOffice. Empty when it can.
std::string ExportTargetProblem(const std::string& path);

// Writes the job to path; prints {"file": ..., "teachers": n} on success, the
// Turkish message on stderr on failure. Returns 0 or 1.
int WriteExport(const std::string& path, const ExportJob& job, std::ostream& out);

}  // namespace dersova::cli
