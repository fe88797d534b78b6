// gen_companion: writes a companion timetable program under a drive root, and
// optionally prepares it as an applied program of the open term.
//
//   gen_companion --drive DIR [--program N] [--teachers N] [--classes N] [--seed S]
//                 [--from-term] [--applied NAME]
// --from-term takes the teacher names of the open term (so a load matches them);
// --applied packs the program, prepares it and stores it as NAME.rar in the term folder.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CompanionGen.h"
#include "schedule/ProgramArchive.h"
#include "store/TermStore.h"

using namespace dersova;

namespace {

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: gen_companion --drive DIR [--program N] [--teachers N] [--classes N] [--seed S] "
               "[--from-term] [--applied NAME]\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  std::string drive, applied;
  gen::CompanionPlan plan;
  bool fromTerm = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--from-term") {
      fromTerm = true;
      continue;
    }
    if (i + 1 >= argc) Usage();
    if (a == "--drive") drive = argv[++i];
    else if (a == "--program") plan.program = std::atoi(argv[++i]);
    else if (a == "--teachers") plan.teachers = std::atoi(argv[++i]);
    else if (a == "--classes") plan.classes = std::atoi(argv[++i]);
    else if (a == "--seed") plan.seed = static_cast<unsigned>(std::atoi(argv[++i]));
    else if (a == "--applied") applied = argv[++i];
    else Usage();
  }
  if (drive.empty() || plan.program < 1 || plan.teachers < 1 || plan.teachers > kMaxRecords) Usage();
  try {
    TIOObj io{fs::path(drive)};
    if (fromTerm || !applied.empty()) io.OpenTerm();
    if (fromTerm) {
      for (const auto& t : io.Teachers) plan.names.push_back(t->Name.Get());
      if (plan.teachers < static_cast<int>(plan.names.size())) plan.teachers = static_cast<int>(plan.names.size());
    }
    const fs::path folder = gen::GenerateCompanion(io.CompanionRoot, plan);
    std::printf("%s\n", folder.string().c_str());
    if (!applied.empty()) {
      if (!PackCompanionProgram(io, plan.program)) return 1;
      TPrmObj prm;
      PrepareProgram(io, prm, folder / "planokart.zip");
      std::printf("%s\n", SaveAppliedProgram(io, applied).string().c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_companion: %s\n", e.what());
    return 1;
  }
  return 0;
}
