#include "store/SaveFailure.h"

#include "store/IoError.h"

namespace dersova {

std::string SaveFailureMessage(const std::exception& ex, const std::filesystem::path& termFolder) {
  std::filesystem::path folder = termFolder;
  if (const auto* io = dynamic_cast<const IoError*>(&ex); io && !io->Path().empty())
    folder = std::filesystem::path(io->Path()).parent_path();
  const std::string text = SaveFailureText(ex);
  // A no-break space after "Klasör:": the "UYARI" box grows to hold the folder on its line.
  return folder.empty() ? text : text + "\nKlasör:\u00A0" + folder.string();
}

}  // namespace dersova
