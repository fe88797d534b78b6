// dersova-cli: the term's data from a script, without a window.
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Usage.h"
#include "store/TermStore.h"

namespace {

int Usage() {
  dersova::cli::PrintUsage(stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int rc = dersova::cli::HelpOrVersion(argc, argv); rc >= 0) return rc;
  std::optional<std::string> drive;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--drive") {
      if (i + 1 >= argc) return Usage();
      drive = argv[++i];
    } else if (a.rfind("--drive=", 0) == 0) {
      drive = a.substr(8);
    } else {
      args.push_back(a);
    }
  }
  if (args.empty()) return Usage();
  try {
    dersova::TIOObj io(dersova::ResolveDriveRoot(drive));
    return dersova::cli::Run(io, args, std::cout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "HATA: %s\n", e.what());
    return 1;
  }
}
