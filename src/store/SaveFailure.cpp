#include "store/SaveFailure.h"

#include "store/IoError.h"

namespace dersova {

std::string SaveFailureMessage(const std::exception& ex, const std::filesystem::path& termFolder) {
  std::filesystem::path folder = termFolder;
  if (const auto* io = dynamic_cast<const IoError*>(&ex); io && !io->Path().empty())
    folder = std::filesystem::path(io->Path()).parent_path();
  const std::string text = SaveFailureText(ex);
  return folder.empty() ? text : text + "\nKlasör: " + folder.string();
}

}  // namespace dersova
