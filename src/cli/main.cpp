// dersova-cli: the term's data from a script, without a window.
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "store/TermStore.h"

namespace {

int Usage() {
  std::fprintf(stderr, "Kullanım: dersova-cli [--drive KLASÖR] KOMUT [ARGÜMANLAR]\nKomutlar:\n");
  for (const auto* c : dersova::cli::AllCommands()) {
    std::string line = c->name + (c->args.empty() ? "" : " " + c->args);
    std::fprintf(stderr, "  %-40s %s\n", line.c_str(), c->help.c_str());
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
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
